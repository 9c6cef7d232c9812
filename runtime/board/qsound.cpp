#include "runtime/board/qsound.h"

#include <algorithm>
#include <cmath>

#include "runtime/diagnostics.h"

namespace velcor {
namespace {

static_assert(sizeof(QSound::Voice) == 16);

// Gain k of 32 steps from one side to the other: 16384 x sqrt((32 - k) / 32).
std::array<int16_t, 33> MakePanTable() {
  std::array<int16_t, 33> table{};
  for (int k = 0; k <= 32; ++k) table[k] = int16_t(std::lround(16384.0 * std::sqrt((32 - k) / 32.0)));
  return table;
}

const std::array<int16_t, 33> kPanTable = MakePanTable();

// Signed value of a 16-bit field, widened for unsigned (wrapping) arithmetic.
inline uint32_t Wide(uint16_t v) { return uint32_t(int32_t(int16_t(v))); }

inline int16_t FinishChannel(uint32_t sum) {
  int32_t v = std::clamp(int32_t(sum), -0x1FFFFFFF, 0x1FFFFFFF);
  v = (v + 0x1000) >> 13;
  return int16_t(std::clamp(v, -32767, 32767));
}

}  // namespace

void QSound::Clear(bool alternate) {
  voices.fill(Voice{0x8000, 0, 0, 0, 0, 0, 0, 0});
  pans.fill(0x120);
  echo_end_position = alternate ? 1346 : 1370;
  echo_feedback = 0;
  echo_length = 0;
  echo_last = 0;
  echo_line.fill(0);
  echo_position = 0;
  alternate_mode = alternate;
  ready = 0;
  silent_samples = 4;
  state = 0;
}

void QSound::Reset() {
  Clear(false);
  data_latch = 0;
  sample_counter = 0;
}

void QSound::Init(bool alternate) { Clear(alternate); }

void QSound::Write(unsigned port, uint8_t value) {
  switch (port) {
    case 0:
      data_latch = uint16_t((data_latch & 0x00FF) | value << 8);
      break;
    case 1:
      data_latch = uint16_t((data_latch & 0xFF00) | value);
      break;
    case 2:
      WriteRegister(value, data_latch);
      ready = 0;
      break;
    default:
      break;
  }
}

void QSound::WriteRegister(uint8_t reg, uint16_t value) {
  if (Debug().qsoundLog) [[unlikely]] Print("qs %02X %04X", reg, value);
  if (reg < 0x80) {
    Voice& v = voices[reg >> 3];
    switch (reg & 7) {
      case 0: voices[((reg >> 3) + 1) & 15].bank = value; break;
      case 1: v.address = value; break;
      case 2: v.rate = value; break;
      case 3: v.phase = value; break;
      case 4: v.loop_length = value; break;
      case 5: v.end_address = value; break;
      case 6: v.volume = value; break;
      default: break;
    }
  } else if (reg < 0x90) {
    pans[reg - 0x80] = value;
  } else if (reg == 0x93) {
    echo_feedback = int16_t(value);
  } else if (reg >= 0xBA && reg <= 0xC9) {
    voices[reg - 0xBA].echo_level = value;
  } else if (reg == 0xD9) {
    echo_end_position = value;
  } else if (reg == 0xE3) {
    state = value;
  }
}

void QSound::Step(int16_t* out) {
  if (silent_samples > 0) {
    --silent_samples;
    out[0] = out[1] = 0;
    return;
  }
  ready = 0x80;
  int32_t echo_size = int32_t(echo_end_position) - 1340 - (alternate_mode ? 0 : 24);
  echo_length = uint16_t(std::clamp(echo_size, 0, kEchoLineSize));

  // Sums wrap at 32 bits, so they are kept unsigned.
  uint32_t echo_in = 0, left = 0, right = 0;
  const uint8_t* rom = samples;
  const uint64_t rom_size = samples_size;
  for (int i = 0; i < 16; ++i) {
    Voice& v = voices[i];
    // A voice at volume 0 adds exactly 0 to every sum (its level is 0): only its step is made.
    if (const int16_t volume = int16_t(v.volume)) {
      uint64_t position = uint64_t(v.bank & 0x7FFF) << 16 | v.address;
      int64_t sample = position < rom_size ? int8_t(rom[position]) * 1024 : 0;
      // The product needs 33 bits; its 16-bit shift fits in 32.
      uint32_t level = uint32_t(int32_t((sample * volume) >> 16));
      echo_in += level * Wide(v.echo_level) * 4;
      int k = std::clamp(int(pans[i]), 0x110, 0x130) - 0x110;
      left += level * uint32_t(kPanTable[k]);
      right += level * uint32_t(kPanTable[32 - k]);
    }

    // With rate 0 and no bits below the phase's top 12, the step gives back the same address
    // and phase unless it reaches the end address with a loop length to go back by.
    if (v.rate == 0 && (v.phase & 0xF) == 0 &&
        (int16_t(v.address) < int16_t(v.end_address) || v.loop_length == 0))
      continue;
    int32_t next = int32_t(int16_t(v.address)) * 4096 + (v.phase >> 4) + v.rate;
    if ((next >> 12) >= int16_t(v.end_address)) next -= int32_t(int16_t(v.loop_length)) * 4096;
    next = std::clamp(next, -0x8000000, 0x7FFFFFF);
    v.address = uint16_t(next >> 12);
    v.phase = uint16_t(uint32_t(next) << 4);
  }

  uint32_t echo_out = 0;
  if (echo_size > 0) {
    int32_t x = echo_line[echo_position];
    int32_t average = (echo_last + x) >> 1;
    echo_last = int16_t(x);
    uint32_t fed = echo_in + uint32_t(average) * uint32_t(int32_t(echo_feedback)) * 4;
    echo_line[echo_position] = int16_t(fed >> 16);
    // The length may have been lowered below the position: wrap at or past it.
    if (++echo_position >= echo_length) echo_position = 0;
    echo_out = uint32_t(average * 16384);
  }

  out[0] = FinishChannel(left + echo_out);
  out[1] = FinishChannel(right + echo_out);

  if (sample_counter >= 5) {
    sample_counter = 0;
    if (state == 0x61A)
      Init(true);
    else if (state == 0x288)
      Init(false);
  } else {
    ++sample_counter;
  }
}

void QSound::Serialize(Archive& ar) {
  ar.Tag(MakeTag("QSND"));
  ar.Raw(voices);
  ar.Raw(pans);
  ar.Raw(echo_end_position);
  ar.Raw(echo_feedback);
  ar.Raw(echo_length);
  ar.Raw(echo_last);
  ar.Raw(echo_line);
  ar.Raw(echo_position);
  ar.Raw(data_latch);
  ar.Raw(state);
  ar.Raw(ready);
  ar.Raw(silent_samples);
  ar.Raw(sample_counter);
  uint8_t alternate = alternate_mode;
  ar.Raw(alternate);
  if (ar.saving) return;
  // A state file is outside input: keep the echo line index and the counters in range.
  alternate_mode = alternate != 0;
  if (echo_position < 0 || echo_position >= kEchoLineSize) echo_position = 0;
  echo_length = std::min<uint16_t>(echo_length, kEchoLineSize);
  if (sample_counter < 0 || sample_counter > 5) sample_counter = 0;
}

}  // namespace velcor
