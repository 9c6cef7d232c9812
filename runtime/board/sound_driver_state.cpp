// The sound driver's save-state section and its account of a channel for the sound check.
#include "runtime/board/sound_driver.h"
#include "runtime/diagnostics.h"

namespace velcor {

namespace {

// Saves and restores the driver's state, and prints one channel's fields for diagnosis. On
// loading, Serialize reads into a separate copy, and the range helpers check the pan, track, fade
// and start-up fields before that copy replaces the live state. Cycles spent but not yet written
// out are not part of the section.
bool PanInRange(const SoundDriver::Pan& p) { return p.mode <= 2 || (p.mode & 0x80); }

bool TrackInRange(const SoundDriver::Track& t) {
  return t.envelope <= SoundDriver::kOff && PanInRange(t.pan) &&
         (t.glideState == 0 || t.glideState == 1 || t.glideState == 0xFF) && t.startPending <= 1 &&
         t.endless <= 1;
}

bool FadeInRange(uint8_t mode) { return mode == 0 || mode == 1 || mode == 0xFF; }

// Values the driver itself never holds mark a state it did not write.
bool InRange(const SoundDriver::State& s) {
  if (s.startupCountdown > 2 || s.holdOff > 2 || s.started > 1 || !FadeInRange(s.fadeAMode) ||
      !FadeInRange(s.fadeBMode))
    return false;
  for (const SoundDriver::Track& t : s.effects)
    if (!TrackInRange(t)) return false;
  for (const SoundDriver::Track& t : s.music)
    if (!TrackInRange(t)) return false;
  for (const SoundDriver::Adpcm& a : s.adpcm)
    if (!PanInRange(a.pan) || (a.starting != 0 && a.starting != 0xFF)) return false;
  return true;
}

}  // namespace

void SoundDriver::Serialize(Archive& ar) {
  ar.Tag(MakeTag("SDRV"));
  if (ar.saving) {
    // The struct is written as it lies in memory, so its fields and their order are the save
    // format; changing them breaks existing states.
    ar.Raw(state);
    return;
  }
  // Loading into a local copy means a short or rejected section leaves the running state
  // untouched.
  State loaded;
  const uint64_t at = ar.position;
  ar.Raw(loaded);
  if (ar.position != at + sizeof loaded) return;  // short: ok is already cleared
  if (!InRange(loaded)) {
    ar.ok = false;
    return;
  }
  // Queue positions must be multiples of 16, or a 16-byte copy could run past the 256-byte queue;
  // 0xF8, for example, becomes 0xF0.
  loaded.queueWrite &= 0xF0;
  loaded.queueRead &= 0xF0;
  state = loaded;
}

// The channel number wraps to 0-15 for the two tracks, while all three ADPCM channels are printed
// whatever the number.
void SoundDriver::Describe(unsigned channel) const {
  const unsigned c = channel & 15;
  for (unsigned k = 0; k < 3; ++k) {
    const Adpcm& a = state.adpcm[k];
    Print(
        "  driver ADPCM %d: starting %02X repeats %02X priority %02X left %04X length %04X "
        "volume %04X bank %02X start %04X end %04X pan mode %02X at %04X step %02X target "
        "%02X speed %04X %04X delay %u",
        int(k), a.starting, a.repeats, a.priority, a.left, a.length, a.volume, a.bank, a.start,
        a.end, a.pan.mode, a.pan.at, uint8_t(a.pan.step), a.pan.target, a.pan.speed, a.pan.speed2,
        unsigned(a.pan.delay));
  }
  const struct {
    const char* kind;
    const Track& t;
  } tracks[] = {{"effect", state.effects[c]}, {"music", state.music[c]}};
  for (const auto& [kind, t] : tracks) {
    Print(
        "  driver %s %u: state %02X priority %02X time %08X gate %08X place %06X flags "
        "%02X pan mode %02X at %04X step %02X target %02X speed %04X %04X delay %u "
        "envelope %u level %04X volume %04X stereo %02X",
        kind, c, t.state, t.priority, t.time, t.gate, t.place, t.flags, t.pan.mode, t.pan.at,
        uint8_t(t.pan.step), t.pan.target, t.pan.speed, t.pan.speed2, unsigned(t.pan.delay),
        unsigned(t.envelope), t.level, t.volume, state.stereo);
  }
}

}  // namespace velcor
