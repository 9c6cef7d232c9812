// What attract mode and the stage viewer share: the mode record (saved byte for byte in
// section MODE), the viewer's buffers and the two frame parts of each mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velcor {

class Machine;

enum ModeKind : int32_t {
  kNoMode = 0,
  kAttract = 1,
  kStageViewer = 2,
};

// 48 bytes, little-endian, as they lie in memory.
struct ModeRecord {
  int32_t mode = kNoMode;
  uint8_t starting = 0;  // still bringing the board to what the mode shows
  uint8_t reserved1[3] = {};
  int32_t counter = 0;    // attract: frames while starting; viewer: the ToRound counter
  int32_t stage = 0;      // viewer: wanted form, 1-18
  int32_t position = 0;   // viewer: 1/256 pixel, kLeftEnd..kRightEnd
  int32_t direction = 1;  // automatic scroll: +1 or -1
  int32_t music = 0;      // the viewer_music value last played
  uint8_t infinite = 0;
  uint8_t reserved2[3] = {};
  int32_t next_stage = 0;  // Infinite, 1-18
  uint8_t next_ready = 0;  // the next stage's fight has reached a round
  uint8_t reserved3[3] = {};
  int32_t next_counter = 0;  // its ToRound counter
  int32_t progress = 0;      // how far it has scrolled in, 1/256 pixel, 0..kLastProgress
};
static_assert(sizeof(ModeRecord) == 48);

inline constexpr int32_t kStages = 18;
inline constexpr int32_t kInfinite = 18;  // the viewer_stage choice after the stages
inline constexpr int32_t kMusicChoices = 21;
inline constexpr int32_t kLeftEnd = 0x10000;
inline constexpr int32_t kMiddle = 0x1C000;
inline constexpr int32_t kRightEnd = 0x28000;
inline constexpr int32_t kLastProgress = 0x18000;
inline constexpr size_t kSilence = 32;  // values of 0 ahead of a loaded next stage's sound

// Process-wide state of the two modes.
struct Modes {
  ModeRecord record;
  int32_t chosen_stage = -1;           // the viewer_stage value the viewer started with
  std::vector<uint8_t> snapshot;       // the next stage's board state (Infinite)
  std::vector<int16_t> next_sound;     // its sound waiting to be mixed in
  std::vector<int16_t> pending_sound;  // left over when it became the shown stage
  std::vector<uint8_t> live;           // the live board while the next stage runs
  std::vector<uint32_t> picture;
  std::vector<int16_t> head;   // samples held before this frame's
  std::vector<int16_t> fresh;  // this frame's samples
  size_t samples_at_start = 0;
  bool fast_forward_set = false;
  bool filter_set = false;
  bool filter_due = false;  // a state was loaded: the filter as its last frame left it
};
Modes& TheModes();

// Switches fast-forward on or off for these modes, remembering who set it.
void ModesFastForward(bool on);

void AttractBeforeFrame(Machine& machine);
void AttractFrame(Machine& machine);
void ViewerBeforeFrame(Machine& machine);
void ViewerFrame(Machine& machine);
// The viewer's object filter, on while it shows and off once when it stops.
void ViewerFilter(Machine& machine);

}  // namespace velcor
