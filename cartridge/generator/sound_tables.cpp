#include "cartridge/generator/sound_tables.h"

#include <algorithm>
#include <cmath>

#include "cartridge/generator/samples.h"

namespace cartridge {
namespace {

// Tables at the places the driver reads them.
constexpr size_t kOctaveShift = 0x2183;  // byte per semitone 0-107: its octave
constexpr size_t kOctaveFirst = 0x21EF;  // byte per octave: its first semitone
constexpr size_t kBaseRates = 0x21F8;    // word per semitone
constexpr size_t kFineRates = 0x23A8;    // 12 x 256 bytes: rate steps within a semitone
constexpr size_t kVolumeValues = 0x3685;
constexpr size_t kLevels = 0x3785;
constexpr size_t kVolumeCurve = 0x3885;
constexpr size_t kAttackRates = 0x3985;
constexpr size_t kDecayRates = 0x3A05;
constexpr size_t kModulationSpeeds = 0x3A85;
constexpr size_t kPitchDepths = 0x3B85;
constexpr size_t kVolumeDepths = 0x3C85;
constexpr size_t kDetunes = 0x3D85;
constexpr size_t kCommandHeaderAt = 0x3FE0;
constexpr size_t kSampleTableAt = 0x3FE2;
constexpr size_t kInstrumentTables = 0x3FE4;

// Our own data after them, inside the fixed 32 KiB.
constexpr size_t kSampleTable = 0x4100;
constexpr size_t kInstruments = 0x4200;
constexpr size_t kCommandHeader = 0x4300;
constexpr size_t kHeaders = 0x4800;
// The 68000 puts the command in the high byte of the code: with 255 entries, whose count
// divides 256 - 1, the table's index is the command itself.
constexpr unsigned kCommands = 0xFF;

// Middle C (semitone 60 at root 60) for a 128-byte wave: 261.63 x 128 x 4096 / 24038.
constexpr double kMiddleCRate = 5706.0;

// Samples, instruments and commands of this program.
enum Sample : uint8_t { kSine, kSquare, kTriangle, kDrum, kHiss };
enum Instrument : uint8_t { kMelody, kBass, kBeat, kTone, kHissy };
constexpr uint8_t kToneFirst = 0x01, kToneLast = 0x24, kDrumCommand = 0x40, kHissCommand = 0x41,
                  kTuneCommand = 0x50;
constexpr int kMidiOfToneOne = 47;  // tone 1 is C3

void Le16(Bytes& b, size_t at, unsigned v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

void Be16(Bytes& b, size_t at, unsigned v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

double Rate(double semitone) { return kMiddleCRate * std::pow(2.0, (semitone - 60) / 12); }

void PitchTables(Bytes& b) {
  for (unsigned s = 0; s < 108; s++) {
    b[kOctaveShift + s] = uint8_t(s / 12);
    Le16(b, kBaseRates + 2 * s, unsigned(std::min(std::lround(Rate(s)), 0xFFFFl)));
  }
  for (unsigned o = 0; o < 9; o++) b[kOctaveFirst + o] = uint8_t(12 * o);
  // Steps in octave 0's units; the driver shifts them left by the octave.
  for (unsigned s = 0; s < 12; s++)
    for (unsigned f = 0; f < 256; f++)
      b[kFineRates + 256 * s + f] = uint8_t(std::lround(Rate(s + f / 256.0) - Rate(s)));
}

void WordTable(Bytes& b, size_t at, unsigned count, unsigned (*value)(unsigned)) {
  for (unsigned k = 0; k < count; k++) Le16(b, at + 2 * k, value(k));
}

void VolumeTables(Bytes& b) {
  WordTable(b, kVolumeValues, 128, [](unsigned k) { return 32 * k; });
  WordTable(b, kLevels, 128, [](unsigned k) { return (k + 1) * 512 - 1; });
  WordTable(b, kVolumeCurve, 128, [](unsigned k) { return 4 * k; });
  WordTable(b, kAttackRates, 64, [](unsigned k) { return 0xFFFF / (k + 1); });
  WordTable(b, kDecayRates, 64, [](unsigned k) { return 0x4000 / (k + 1); });
  WordTable(b, kModulationSpeeds, 128, [](unsigned k) { return 0x80 * k; });
  WordTable(b, kPitchDepths, 128, [](unsigned k) { return 8 * k; });
  WordTable(b, kVolumeDepths, 128, [](unsigned k) { return 0x200 * k; });
  WordTable(b, kDetunes, 129, [](unsigned k) { return 2 * k; });
}

// Sample entries: bank, start, loop start, end (little-endian words), root note.
void SampleTable(Bytes& b) {
  struct Entry {
    uint32_t at;
    unsigned loop, length;
    uint8_t root;
  };
  const Entry entries[] = {
      {kSineAt, 0, 128, 60},         {kSquareAt, 0, 128, 60},   {kTriangleAt, 0, 128, 60},
      {kDrumAt, 0x1000, 0x1040, 66}, {kNoiseAt, 0, 0x4000, 66},
  };
  Le16(b, kSampleTableAt, kSampleTable);
  for (size_t n = 0; n < std::size(entries); n++) {
    const Entry& e = entries[n];
    const size_t at = kSampleTable + 8 * n;
    b[at] = uint8_t(e.at >> 16);
    Le16(b, at + 1, e.at & 0xFFFF);
    Le16(b, at + 3, (e.at & 0xFFFF) + e.loop);
    Le16(b, at + 5, (e.at & 0xFFFF) + e.length);
    b[at + 7] = e.root;
  }
}

// Instruments: sample (little-endian), fine tune, attack, decay, sustain level, sustain decay
// and release indexes. Every instrument table points at the one table.
void Instruments(Bytes& b) {
  const uint8_t instruments[][8] = {
      {kTriangle, 0, 0, 0, 30, 100, 40, 8},  // melody: full at once, then a slow fade
      {kSquare, 0, 0, 1, 20, 90, 30, 8},     // bass
      {kDrum, 0, 0, 0, 0, 127, 63, 63},      // beat: the sample fades by itself
      {kSine, 0, 0, 2, 12, 0, 0, 4},         // tones: a short decay to nothing
      {kHiss, 0, 0, 0, 40, 127, 63, 6},      // hiss: held until its release
  };
  for (unsigned k = 0; k < 128; k++) Le16(b, kInstrumentTables + 2 * k, kInstruments);
  for (size_t i = 0; i < std::size(instruments); i++)
    std::copy(std::begin(instruments[i]), std::end(instruments[i]),
              b.begin() + ptrdiff_t(kInstruments + 8 * i));
}

// A sample effect on channel c: priority, time and gate in ticks, volume index, sample (bit 15:
// instrument k of table 0), note, fine pitch.
Bytes SampleEffect(uint8_t c, uint8_t priority, unsigned time, unsigned gate, uint8_t volume,
                   unsigned sample, uint8_t note) {
  return {uint8_t(0x80 + c),
          priority,
          uint8_t(time >> 8),
          uint8_t(time),
          uint8_t(gate >> 8),
          uint8_t(gate),
          volume,
          uint8_t(sample >> 8),
          uint8_t(sample),
          note,
          0};
}

// The tune's tracks, as the Z80 program's rows: melody, bass and beat, 30 of its ticks a row
// (a wait of 30 at a tempo of 4 waits a sequence tick).
constexpr uint8_t kRows[][4] = {
    {13, 1, 1, 30}, {17, 0, 0, 30}, {20, 0, 1, 30}, {25, 0, 0, 30}, {24, 8, 1, 30}, {20, 0, 0, 30},
    {17, 0, 1, 30}, {20, 0, 0, 30}, {22, 6, 1, 30}, {18, 0, 0, 30}, {13, 0, 1, 30}, {18, 0, 0, 30},
    {20, 8, 1, 30}, {0, 0, 0, 30},  {20, 0, 1, 30}, {25, 1, 1, 90},
};

// One track: set-up, then a note at each row whose column is not 0, held until the next.
Bytes TuneTrack(unsigned column, uint8_t instrument, uint8_t volume, uint8_t pan, bool echo) {
  Bytes t = {0xC1, 0x04, 0x00, 0xC2, 0x00, 0xC4, instrument, 0xC6, volume, 0xC8, 0x60, 0xC7, pan};
  if (echo) t.insert(t.end(), {0xE4, 0x06, 0x40, 0xE5, 0x20, 0x00, 0xE6, 48});
  unsigned wait = 0;
  auto flush = [&t, &wait] {
    while (wait) {
      const unsigned w = std::min(wait, 127u);
      t.push_back(uint8_t(w));
      wait -= w;
    }
  };
  for (const auto& row : kRows) {
    if (row[column]) {
      flush();
      const uint8_t note = column == 2 ? 60 : uint8_t(row[column] + kMidiOfToneOne);
      t.insert(t.end(), {0x80 + 32, note, uint8_t(row[3] - 2)});
    }
    wait += row[3];
  }
  flush();
  t.push_back(0xFF);
  return t;
}

Bytes Tune() {
  Bytes h(33, 0);  // music: 16 big-endian offsets from the header
  const Bytes tracks[] = {TuneTrack(0, kMelody, 73, 48, true), TuneTrack(1, kBass, 60, 80, false),
                          TuneTrack(2, kBeat, 67, 64, false)};
  for (size_t c = 0; c < std::size(tracks); c++) {
    Be16(h, 1 + 2 * c, unsigned(h.size()));
    h.insert(h.end(), tracks[c].begin(), tracks[c].end());
  }
  return h;
}

void Commands(Bytes& b) {
  Le16(b, kCommandHeaderAt, kCommandHeader);
  Be16(b, kCommandHeader, kCommands);
  b[kCommandHeader + 2] = 0;  // music volume offset
  b[kCommandHeader + 3] = 0;  // master volume offset
  b[kCommandHeader + 4] = 0;
  const size_t table = kCommandHeader + 5;
  std::fill(b.begin() + ptrdiff_t(table), b.begin() + ptrdiff_t(table + 4 * kCommands), 0);
  size_t at = kHeaders;
  auto add = [&](unsigned command, const Bytes& header) {
    b[table + 4 * command] = uint8_t(at >> 16);
    Be16(b, table + 4 * command + 1, unsigned(at & 0xFFFF));
    std::copy(header.begin(), header.end(), b.begin() + ptrdiff_t(at));
    at += header.size();
  };
  // Tones go round voices 4-11 as on the Z80.
  for (unsigned n = kToneFirst; n <= kToneLast; n++)
    add(n, SampleEffect(uint8_t(4 + (n - 1) % 8), 2, 40, 12, 100, 0x8000 | kTone,
                        uint8_t(n + kMidiOfToneOne)));
  add(kDrumCommand, SampleEffect(12, 3, 30, 0, 120, kDrum, 60));
  add(kHissCommand, SampleEffect(13, 3, 60, 30, 70, 0x8000 | kHissy, 60));
  add(kTuneCommand, Tune());
}

}  // namespace

void AddSoundTables(Bytes& sound) {
  PitchTables(sound);
  VolumeTables(sound);
  SampleTable(sound);
  Instruments(sound);
  Commands(sound);
}

}  // namespace cartridge
