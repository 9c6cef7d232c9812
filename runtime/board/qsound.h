// The board's sound chip: sixteen voices of signed 8-bit samples with pitch, loop, volume,
// stereo position and echo send, one shared echo line, and a stereo mixer. Only the PCM
// voices and the echo are modelled; ADPCM and other registers are accepted and ignored.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/state/archive.h"

namespace velcor {

class QSound {
 public:
  struct Voice {
    uint16_t bank;    // bit 15 ignored
    uint16_t address;  // integer sample position within the bank
    uint16_t phase;    // fraction in the top 12 bits
    uint16_t rate;     // step per sample in 1/4096
    uint16_t loop_length;
    uint16_t end_address;
    uint16_t volume;       // signed
    uint16_t echo_level;   // signed
  };
  static constexpr int kEchoLineSize = 1024;

  explicit QSound(const uint8_t* samples = nullptr, uint64_t samples_size = 0)
      : samples(samples), samples_size(samples_size) {
    Reset();
  }

  void Reset();
  void Init(bool alternate);
  // Port 0: latch high byte, 1: latch low byte, 2: register number that takes the latch.
  void Write(unsigned port, uint8_t value);
  void WriteRegister(uint8_t reg, uint16_t value);
  // Makes one stereo sample: out[0] left, out[1] right.
  void Step(int16_t* out);
  // Section QSND; the samples are not saved.
  void Serialize(Archive& ar);

  const uint8_t* samples;  // samples ROM, not owned
  uint64_t samples_size;
  std::array<Voice, 16> voices;
  std::array<uint16_t, 16> pans;  // 0x110 left, 0x120 centre, 0x130 right
  uint16_t echo_end_position;
  int16_t echo_feedback;
  uint16_t echo_length;
  int16_t echo_last;
  std::array<int16_t, kEchoLineSize> echo_line;
  int16_t echo_position;
  uint16_t data_latch;
  uint16_t state;  // 0x288 and 0x61A ask for a re-initialisation
  uint8_t ready;   // 0x80 once a sample was made, 0 after a register write
  int32_t silent_samples;
  int32_t sample_counter;
  bool alternate_mode;

 private:
  void Clear(bool alternate);
};

}  // namespace velcor
