// The stage viewer: one stage with nobody on it, scrolled by the stick or by itself; in
// Infinite every stage in turn, the next one prepared in a second board state and pushed in
// from the right while the shown one scrolls off.
#include <algorithm>
#include <cstring>

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/mode_record.h"
#include "game/player_input.h"
#include "game/spare_machines.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "runtime/board/machine.h"
#include "runtime/diagnostics.h"

namespace velcor {

namespace {

constexpr int32_t kMostStartingFrames = 9001;  // the ToRound counter that gives up
constexpr int32_t kNextGivesUp = 9000;
constexpr int kNextFramesPerFrame = 3;  // while the next stage boots
constexpr int32_t kStickStep = 384;
constexpr int32_t kScrollSpeeds[] = {0, 64, 128, 256};  // viewer_scroll, 1/256 pixel a frame
using input_bits::kLeft;
using input_bits::kRight;
constexpr uint32_t kPlayer1X = 0xFF8410, kPlayer2X = 0xFF8810;
constexpr int32_t kPlayer1Offset = 96, kPlayer2Offset = 288;  // around the view's left edge
constexpr uint16_t kLeftEndX1 = 0x0160, kLeftEndX2 = 0x0220;
constexpr uint16_t kStopTune = 0xFF05;
constexpr uint16_t kStageTunes[kStages] = {0x01, 0x02, 0x0B, 0x09, 0x03, 0x06, 0x05, 0x08, 0x07,
                                           0x0A, 0x0C, 0x04, 0x0D, 0x12, 0x11, 0x0E, 0x0F, 0x10};
constexpr uint16_t kCharacterSelectTune = 0x14, kVersusTune = 0x15;
constexpr int32_t kCharacterSelectChoice = 19;
constexpr size_t kLines = Machine::kPictureHeight;

// The sound code of a viewer_music value with the viewer on stage (1-18).
uint16_t Tune(int32_t music, int32_t stage) {
  if (music <= 0) return kStageTunes[std::clamp(stage - 1, 0, kStages - 1)];
  if (music <= kStages) return kStageTunes[music - 1];
  return music == kCharacterSelectChoice ? kCharacterSelectTune : kVersusTune;
}

void PlaceAt(int32_t position) {
  const int32_t x = position / 256;
  SetRamWord(kPlayer1X, uint16_t(x + kPlayer1Offset));
  SetRamWord(kPlayer2X, uint16_t(x + kPlayer2Offset));
}

void PlaceAtLeftEnd(Machine& machine) {
  machine.input1 = machine.input2 = 0;
  SetRamWord(kPlayer1X, kLeftEndX1);
  SetRamWord(kPlayer2X, kLeftEndX2);
}

void PlayChosenMusic() {
  ModeRecord& r = TheModes().record;
  const int32_t music = std::clamp(FeatureValue("viewer_music"), 0, kMusicChoices - 1);
  if (music == r.music) return;
  r.music = music;
  PlaySound(kStopTune);
  PlaySound(Tune(music, r.stage));
}

// Up to three frames of the next stage, in the machine loaded with it; answers the sample
// count before the last frame's sound.
size_t RunNextStage(Machine& machine) {
  ModeRecord& r = TheModes().record;
  size_t from = machine.samples.size();
  for (int i = 0; i < kNextFramesPerFrame; ++i) {
    from = machine.samples.size();
    if (r.next_ready) {
      PlaceAtLeftEnd(machine);
    } else {
      r.next_ready = ToRound(machine, r.next_counter, false);
      if (r.next_ready) PlaceAtLeftEnd(machine);
    }
    machine.RunFrame();
    if (r.next_ready || r.next_counter > kNextGivesUp) break;
    machine.samples.resize(from);
  }
  return std::min(from, machine.samples.size());
}

// Every row of the shown picture moves m pixels left; the next stage's rows push in.
void PushIn(std::vector<uint32_t>& shown, const std::vector<uint32_t>& next, size_t width,
            size_t m) {
  for (size_t y = 0; y < kLines && (y + 1) * width <= std::min(shown.size(), next.size()); ++y) {
    uint32_t* row = shown.data() + y * width;
    std::memmove(row, row + m, (width - m) * sizeof(uint32_t));
    std::memcpy(row + width - m, next.data() + y * width, m * sizeof(uint32_t));
  }
}

// This frame's sound faded out by t/256, the next stage's faded in.
void CrossFade(std::vector<int16_t>& fresh, std::vector<int16_t>& next, int32_t t, bool ready) {
  if (fresh.empty()) return;
  if (next.size() < fresh.size()) next.resize(fresh.size(), 0);
  for (size_t i = 0; i < fresh.size(); ++i) {
    const int32_t mixed = int32_t(fresh[i]) * (256 - t) + (ready ? int32_t(next[i]) * t : 0);
    fresh[i] = int16_t(std::clamp(mixed / 256, -32768, 32767));
  }
  next.erase(next.begin(), next.begin() + std::ptrdiff_t(fresh.size()));
}

void InfiniteStep(Machine& machine) {
  Modes& s = TheModes();
  ModeRecord& r = s.record;
  std::vector<int16_t>& samples = machine.samples;
  const size_t start = std::min(s.samples_at_start, samples.size());
  if (!s.pending_sound.empty()) {
    samples.insert(samples.begin() + std::ptrdiff_t(start), s.pending_sound.begin(),
                   s.pending_sound.end());
    s.pending_sound.clear();
  }

  const int32_t width = machine.rowWidth;
  const size_t pixels = FramePixels(machine);
  s.picture.assign(machine.picture.begin(), machine.picture.begin() + std::ptrdiff_t(pixels));
  // What the machine held before this frame stays ahead of it, even across a reset.
  s.head.assign(samples.begin(), samples.begin() + std::ptrdiff_t(start));
  s.fresh.assign(samples.begin() + std::ptrdiff_t(start), samples.end());
  samples.clear();

  const uint16_t input1 = machine.input1, input2 = machine.input2;
  SaveBoard(machine, s.live);
  if (s.snapshot.empty() || !LoadBoard(machine, s.snapshot)) {
    machine.Reset();
    r.next_ready = 0;
    r.next_counter = 0;
    s.next_sound.assign(kSilence, 0);
    samples.clear();
  }
  Wanted().stage = r.next_stage;

  const size_t from = RunNextStage(machine);
  if (r.next_ready)
    s.next_sound.insert(s.next_sound.end(), samples.begin() + std::ptrdiff_t(from), samples.end());
  samples.clear();

  const int32_t m = std::min(r.progress / 256, width);
  if (m > 0 && machine.rowWidth == width)
    PushIn(s.picture, machine.picture, size_t(width), size_t(m));
  CrossFade(s.fresh, s.next_sound, width > 0 ? m * 256 / width : 0, r.next_ready);

  if (r.progress < kLastProgress) {
    SaveBoard(machine, s.snapshot);
    LoadBoard(machine, s.live);
  } else {
    // The next stage becomes the shown one; its characters already stand at the left end.
    r.stage = r.next_stage;
    r.next_stage = r.stage % kStages + 1;
    r.position = kLeftEnd;
    r.next_ready = 0;
    r.next_counter = 0;
    r.progress = 0;
    s.snapshot.clear();
    s.pending_sound = std::move(s.next_sound);
    s.next_sound.clear();
  }

  Wanted().stage = r.stage;
  machine.input1 = input1;
  machine.input2 = input2;
  machine.rowWidth = width;
  std::copy(s.picture.begin(), s.picture.end(), machine.picture.begin());
  samples = s.head;
  samples.insert(samples.end(), s.fresh.begin(), s.fresh.end());
}

// The automatic or stick scroll of one frame.
void Scroll(Machine& machine) {
  ModeRecord& r = TheModes().record;
  const uint16_t stick = (machine.input1 | machine.input2) & (kRight | kLeft);
  const int32_t stickStep = stick == kRight ? kStickStep : stick == kLeft ? -kStickStep : 0;
  machine.input1 = machine.input2 = 0;
  const int32_t scroll = std::clamp(FeatureValue("viewer_scroll"), 0, 3);
  const int32_t speed = kScrollSpeeds[scroll];
  if (!r.infinite) {
    r.position += scroll != 0 ? speed * r.direction : stickStep;
    if (r.position >= kRightEnd) {
      r.position = kRightEnd;
      r.direction = -1;
    } else if (r.position <= kLeftEnd) {
      r.position = kLeftEnd;
      r.direction = 1;
    }
  } else {
    const int32_t step = scroll != 0 ? speed : stickStep;
    if (r.progress > 0 || (r.position + step >= kRightEnd && step > 0)) {
      // At the right end the next stage scrolls in once it is ready; left takes it back.
      const int32_t beyond = r.position + step - kRightEnd;
      r.position = kRightEnd;
      r.progress = r.next_ready ? std::clamp(r.progress + beyond, 0, kLastProgress) : 0;
    } else {
      r.position = std::max(r.position + step, kLeftEnd);
    }
  }
  PlaceAt(r.position);
}

}  // namespace

void ViewerBeforeFrame(Machine& machine) {
  Modes& s = TheModes();
  ModeRecord& r = s.record;
  s.samples_at_start = machine.samples.size();
  Wanted().stage = r.stage;
  if (r.starting) {
    ModesFastForward(true);
    if (ToRound(machine, r.counter, false)) {
      r.starting = 0;
      ModesFastForward(false);
    } else if (r.counter >= kMostStartingFrames) {
      EndModes();  // the game never got to a fight
    }
    if (r.starting || !StageViewer()) return;
  }
  Scroll(machine);
}

void ViewerFrame(Machine& machine) {
  Modes& s = TheModes();
  ModeRecord& r = s.record;
  if (r.starting) return;
  if (RamWord(kGameMode) == 0) {
    EndModes();  // the board was reset or went back to its start
    return;
  }
  const int32_t v = FeatureValue("viewer_stage");
  if (s.chosen_stage >= 0 && s.chosen_stage != v) {
    StartStageViewer(machine);
    return;
  }
  s.chosen_stage = v;
  if (r.infinite) InfiniteStep(machine);
  else PlayChosenMusic();
  SetHud({});
  SetBoxes({});
}

void ViewerFilter(Machine& machine) {
  Modes& s = TheModes();
  const bool showing = StageViewer() && !s.record.starting;
  if (showing) {
    machine.video.object_filter = NotTheStage;
    machine.video.layers = Debug().layers.value_or(0xF);
    s.filter_set = true;
  } else if (s.filter_set) {
    machine.video.object_filter = nullptr;
    machine.video.layers = Debug().layers.value_or(0xF);
    s.filter_set = false;
  }
}

}  // namespace velcor
