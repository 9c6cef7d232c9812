// The sound program as native code: it takes the 68000's commands from shared RAM, runs sixteen
// music and sixteen effect tracks and three ADPCM channels from the tables in the sound ROM, and
// hands each sound-chip write on with the Z80 cycles the program would have spent before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/state/archive.h"

namespace velcor {

class SoundDriver {
 public:
  enum Work : uint8_t { kCommand = 1, kSequenceTick = 2, kAdpcmPass = 3 };
  using WriteFunction = std::function<void(uint8_t reg, uint16_t value, uint32_t delay)>;

  // Stereo position movement: 12 bytes, the save-state layout.
  struct Pan {
    uint8_t mode = 0;  // 0 bounce, 1 move once, 2 move then sweep; bit 7: still
    uint8_t reserved0 = 0;
    uint16_t at = 0;      // position x 256, position 0..32, 16 the centre
    int8_t step = 0;      // bounce amplitude
    uint8_t target = 0;   // position
    uint16_t speed = 0;   // per tick, signed
    uint16_t speed2 = 0;  // the sweep's speed
    uint8_t delay = 0;    // ticks before a stereo copy starts
    uint8_t reserved1 = 0;
    uint8_t Position() const { return uint8_t(at >> 8); }
    bool Still() const { return mode & 0x80; }
  };

  // A music or effect track, or a sample effect: 112 bytes, the save-state layout.
  struct Track {
    uint8_t state = 0;  // 0 free, 1-0x7F sample effect, 0xFF sequence, 0x80 marked sequence
    uint8_t priority = 0;
    uint8_t reserved0[2] = {};
    uint32_t time = 0;  // 1/256 tempo units before the next read (ticks for sample effects)
    uint32_t gate = 0;  // time before the note's release, 0 = none
    uint32_t place = 0;
    uint32_t start = 0;
    uint8_t loopCounters[4] = {};
    uint32_t loopPoints[4] = {};
    uint16_t pitchOffset = 0;
    int8_t transpose = 0;
    int8_t relativeTranspose = 0;
    uint16_t detune = 0;
    uint8_t rootOffset = 0;
    int8_t fineTune = 0;
    uint8_t flags = 0;
    uint8_t glideState = 0;  // 0 none, 0xFF gliding, 1 arrived
    int16_t glideStep = 0;
    uint16_t pitch = 0;
    uint16_t targetPitch = 0;
    uint16_t volumeValue = 0;
    uint8_t volumeIndex = 0;
    int8_t volumeOffset = 0;
    int8_t relativeVolume = 0;
    uint8_t reserved1 = 0;
    uint16_t volume = 0;
    uint16_t instrumentTable = 0;
    uint8_t envelope = 0;  // Envelope
    uint8_t reserved2 = 0;
    uint16_t envelopeRate = 0;
    uint16_t level = 0;
    uint8_t attackIndex = 0;
    uint8_t decayIndex = 0;
    uint8_t sustainDecayIndex = 0;
    uint8_t releaseIndex = 0;
    uint16_t sustainLevel = 0;
    uint16_t velocityLevel = 0;
    uint16_t sample = 0;
    uint16_t sampleStart = 0;
    uint16_t echoLevel = 0;
    uint16_t tempo = 0;
    uint8_t startPending = 0;
    uint8_t endless = 0;
    Pan pan;
    uint16_t modulationSpeed = 0;
    uint16_t modulationPhase = 0;
    uint16_t pitchDepth = 0;
    uint16_t volumeDepth = 0;
    uint8_t reserved3[2] = {};
  };

  // One ADPCM channel: 28 bytes, the save-state layout.
  struct Adpcm {
    uint8_t starting = 0;  // 0xFF until the first ADPCM tick has started it
    uint8_t repeats = 0;   // 0x80 when the sound repeats
    uint8_t priority = 0;
    uint8_t reserved0 = 0;
    uint16_t left = 0;  // length still to play; 0 = free
    uint16_t length = 0;
    uint16_t volume = 0;
    uint8_t bank = 0;
    uint8_t reserved1 = 0;
    uint16_t start = 0;
    uint16_t end = 0;
    Pan pan;
  };

  // Everything Reset clears and a state holds: 3972 bytes, the save-state layout.
  struct State {
    uint8_t startupCountdown = 0;
    uint8_t holdOff = 0;
    uint8_t started = 0;
    uint8_t tickCount = 0;
    uint8_t commandPolls = 0;
    uint8_t sequenceTicks = 0;
    uint8_t adpcmTicks = 0;
    uint8_t queue[256] = {};
    uint8_t queueWrite = 0;
    uint8_t queueRead = 0;
    uint8_t stereo = 0;
    int8_t masterVolumeOffset = 0;
    int8_t musicVolumeOffset = 0;
    uint16_t commandCount = 0;
    uint8_t reserved0[2] = {};
    uint32_t commandTable = 0;
    uint32_t currentHeader = 0;
    uint16_t musicTempo = 0;
    int16_t tempoOffset = 0;
    int16_t pitchShift = 0;
    uint8_t fadeAMode = 0;
    uint8_t reserved1 = 0;
    uint16_t fadeAStep = 0;
    uint16_t fadeALevel = 0;
    uint8_t fadeBMode = 0;
    uint8_t reserved2 = 0;
    uint16_t fadeBStep = 0;
    uint16_t fadeBLevel = 0;
    uint16_t fadeBTarget = 0;
    uint16_t echoEnd = 0;
    uint8_t reserved3[2] = {};
    Track effects[16];
    Track music[16];
    Adpcm adpcm[3];
  };

  enum Envelope : uint8_t { kAttack = 0, kDecay = 1, kSustainDecay = 3, kRelease = 4, kOff = 5 };

  static bool Knows(const std::vector<uint8_t>& soundRom);

  SoundDriver(const std::vector<uint8_t>& soundRom, uint8_t* sharedRam, WriteFunction write);

  void Reset();
  void Interrupt();
  void TakeCommand();
  void Do(Work work);
  void Describe(unsigned channel) const;
  void Serialize(Archive& ar);

  // Set by the board in the sound check: the Z80's stores ask for each unit of work.
  bool paced = false;
  State state;
  uint8_t& stereo = state.stereo;

 private:
  // Sound ROM reads: 0xFF past the end, each byte of a word on its own.
  uint8_t Rom8(uint32_t at) const { return at < romSize_ ? rom_[at] : 0xFF; }
  uint16_t RomLe16(uint32_t at) const { return uint16_t(Rom8(at) | Rom8(at + 1) << 8); }
  uint16_t RomBe16(uint32_t at) const { return uint16_t(Rom8(at) << 8 | Rom8(at + 1)); }
  // Word k of the table at t, the index wrapping within 256 bytes.
  uint16_t Table(uint32_t t, unsigned k) const { return RomLe16(t + ((2 * k) & 0xFF)); }

  // Hands one write on with spent + extra as its delay; spent starts again at 0.
  void Emit(uint8_t reg, uint16_t value, uint32_t extra) {
    write_(reg, value, spent_ + extra);
    spent_ = 0;
  }
  void Spend(uint32_t cycles) { spent_ += cycles; }

  // Start-up, commands, fades and silence.
  void StartUp();
  void Command();
  void Special(const uint8_t* entry);
  void StartFade(uint8_t& mode, uint16_t& level, uint16_t& step, bool falling,
                 const uint8_t* entry);
  void Fades();
  void SilenceAll();
  void Silence(uint8_t voice);

  // Music and effect tracks.
  void StartTrack(Track& t, unsigned place);
  void StartMusic(unsigned place);
  void StartEffect(unsigned place, uint8_t priority, const uint8_t* command);
  void PlaceEffect(Track& t, const uint8_t* command);
  bool SetUpPan(Pan& pan, const uint8_t* command);
  void CopyPan(Pan& copy, const uint8_t* command);
  bool MovePan(Pan& pan);
  void PlacePan(Track& t);
  void WritePan(uint8_t position);
  void SequenceTick();
  void RunSequence(Track& t, uint16_t step);
  void ReadSequence(Track& t);
  bool RunCommand(Track& t, uint8_t op);
  void Note(Track& t, uint8_t velocity);
  void Update(Track& t);
  void UpdateVolume(Track& t, uint16_t phase, uint32_t base);
  void UpdatePitch(Track& t, uint16_t phase);
  void KeyOn(Track& t);
  void LetGo(Track& t);
  void SetVolume(Track& t);
  void SetPitchOffset(Track& t);
  void SetModulationFlags(Track& t);
  void SetSample(Track& t, uint16_t sample);
  void EndEffect(Track& t);
  void EndTrack(Track& t);

  // Sample effects and ADPCM.
  void StartSample(unsigned place, const uint8_t* command);
  void RunSample(Track& t);
  void StartAdpcm(unsigned place, const uint8_t* command);
  void RunAdpcm(Adpcm& a);
  void AdpcmTick();
  void StopAdpcm();
  void SilenceAdpcm(uint8_t channel);

  const uint8_t* rom_;
  size_t romSize_;
  uint8_t* sharedRam_;
  WriteFunction write_;
  uint32_t spent_ = 0;  // Z80 cycles since the last chip write; not saved
  uint8_t channel_ = 0;
  uint8_t musicPass_ = 0;
  uint8_t effectHolds_ = 0;
  uint8_t newPriority_ = 0;
};

static_assert(sizeof(SoundDriver::Pan) == 12);
static_assert(sizeof(SoundDriver::Track) == 112);
static_assert(sizeof(SoundDriver::Adpcm) == 28);
static_assert(sizeof(SoundDriver::State) == 3972);

}  // namespace velcor
