// The training dummy: player 2's input word rewritten before each frame. It stands, crouches or
// jumps, records player 1 into one of three slots and plays them back, guards, answers with a
// recording, counters while guarding, softens throws and gets up as chosen. Its random choices
// come from its own generator, saved with it, so a loaded state replays the same way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velcor {

struct Archive;
struct HudLine;

namespace fight {

// An input word for step (1 on the reel's first) with the stick bits toward and away from
// player 1.
using DummyInput = uint16_t (*)(int step, uint16_t forward, uint16_t back);

struct DummyMove {
  const char* label;
  DummyInput input;
  bool add;  // the result is added to the input instead of replacing it
};

// The game's own parts of the dummy.
struct DummyOptions {
  std::vector<DummyMove> guard_actions;
  const char* guard_help = "";
  DummyInput throw_tech = nullptr;
  const char* throw_tech_label = "";
  const char* throw_tech_help = "";
  std::vector<DummyMove> getups;  // always replace the input
  const char* getup_help = "";
  int32_t knockdown_steps = 34;  // a reel from a hit this long is a knockdown, when the view cannot tell
};

// What the dummy is told before each frame.
struct DummyView {
  bool fight_on = false;
  uint8_t kind = 0;  // player 2's frame kind
  bool player2_right = false;
  bool in_range = false;
  bool standing = false;
  int32_t steps_since_hit = 0;
  bool knockdown_known = true;
  bool knocked_down = false;
};

// The 48 bytes saved with the recordings, as they lie.
struct DummyState {
  uint8_t recording = 0;  // dummy_record at the last frame
  uint8_t replaying = 0;  // dummy_replay or dummy_replay_any at the last frame
  uint8_t pad0[2] = {};
  int32_t position = 0;  // entries played
  int32_t wait = 0;      // neutral steps before the replay goes on
  int32_t record_slot = 0;
  int32_t play_slot = 0;
  uint8_t answering = 0;
  uint8_t last_kind = 0;
  uint8_t pad1[2] = {};
  int32_t reel_step = 0;
  uint8_t guard_decided = 0;
  uint8_t guard = 0;
  uint8_t pad2[2] = {};
  uint32_t random = 0x2545F491;
  int32_t guard_pick = 0;
  int32_t getup_pick = 0;
  uint8_t tech_pick = 0;
  uint8_t getup_decided = 0;
  uint8_t pad3[2] = {};
};
static_assert(sizeof(DummyState) == 48);

class Dummy {
 public:
  static constexpr std::size_t kSlots = 3;
  static constexpr std::size_t kSlotEntries = 1200;  // 20 seconds

  void BeforeFrame(uint16_t& player1, uint16_t& player2, const DummyView& view);
  // One xorshift32 step; the new state.
  uint32_t Random();
  // The slot dummy_slot names.
  std::vector<uint16_t>& Slot();
  // As if player 2 stood on the right: left and right swapped otherwise.
  uint16_t Turned(uint16_t input, bool player2Right) const;
  // Chooses the slot to play from the start; whether it holds anything.
  bool StartReplay(bool random);
  // Forgets what it was doing; keeps the recordings, the slots, the picks and the generator.
  void Afresh();
  void Serialize(Archive& archive);  // section DUMY
  void Hud(std::vector<HudLine>& lines, float y) const;

  DummyState state;
  std::array<std::vector<uint16_t>, kSlots> slots;

 private:
  std::vector<uint16_t>& Played() { return slots[std::size_t(state.play_slot)]; }
  uint16_t Play(bool player2Right);
};

// The one dummy of the program.
Dummy& TheDummy();

// Keeps the options and adds the "Dummy" page's features, each a training aid.
void RegisterDummy(const DummyOptions& options);
const DummyOptions& TheDummyOptions();

}  // namespace fight
}  // namespace velcor
