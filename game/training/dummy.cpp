/*
 * Rewrites both players' input words frame by frame from the chosen features, the view of the
 * fight and the state kept between calls. BeforeFrame first handles switches turned on or off,
 * then either records player 1 and stops there, or builds a word for player 2 that later stages
 * may replace. The order of the stages is therefore their priority, with getting up the last word.
 * Recordings are stored as if player 2 stood on the right and are turned to its actual side on
 * replay.
 */
#include "game/training/dummy.h"

#include <algorithm>
#include <cstdio>

#include "game/player_input.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/state/archive.h"
#include "shared/feature_list.h"

namespace velcor::fight {

namespace {

using namespace input_bits;

constexpr uint32_t kChoiceBit = 0x100;  // the generator's bit that decides a one-in-two choice
constexpr int32_t kPauseSteps = 60;     // neutral steps between two passes and after an answer
constexpr int32_t kGuardAfterHit = 90;  // "After a hit" guards while fewer steps than this passed

// Frame kinds of player 2 that the dummy acts on.
constexpr uint8_t kFree = 0;
constexpr uint8_t kHitReel = 4;
constexpr uint8_t kGuardReel = 5;
constexpr uint8_t kOtherReel = 7;

// dummy_guard
constexpr int32_t kGuardAlways = 1;
constexpr int32_t kGuardAfterAHit = 2;
constexpr int32_t kGuardAtRandom = 3;

DummyOptions& Options() {
  static DummyOptions options;
  return options;
}

int32_t SlotChosen() { return std::clamp(FeatureValue("dummy_slot"), 0, 2); }

// The value of a choice of "Nothing", n moves and "At random": the move (1 to n) or 0.
int32_t MoveChosen(int32_t value, int32_t pick, size_t n) {
  // With two moves the values are 0 for nothing, 1 and 2 for the moves and 3 for random, which
  // takes pick, itself 0 to 2. The check on return also covers a pick from a loaded state, which
  // InRange does not look at.
  if (value == int32_t(n) + 1) value = pick;
  return value >= 1 && value <= int32_t(n) ? value : 0;
}

uint16_t MoveInput(const DummyMove& move, uint16_t input, int step, uint16_t forward,
                   uint16_t back, bool mayAdd) {
  const uint16_t result = move.input(step, forward, back);
  return mayAdd && move.add ? uint16_t(input | result) : result;
}

// Trailing, then leading, neutral entries.
void Trim(std::vector<uint16_t>& slot) {
  while (!slot.empty() && slot.back() == 0) slot.pop_back();
  // Neutral entries inside the recording stay, since they are its timing: 0, 0, A, 0, B, 0 becomes
  // A, 0, B. An all-neutral slot ends up empty.
  const auto first = std::find_if(slot.begin(), slot.end(), [](uint16_t v) { return v != 0; });
  slot.erase(slot.begin(), first);
}

// A slot as saved: a count, then the words; no more than a slot takes.
bool ReadSlot(Archive& ar, std::vector<uint16_t>& slot) {
  uint64_t count = 0;
  ar.Raw(count);
  if (!ar.ok || count > Dummy::kSlotEntries || count > ar.Remaining() / 2) return false;
  slot.assign(count, 0);
  if (count) ar.Bytes(slot.data(), count * 2);
  return ar.ok;
}

bool InRange(const DummyState& s, const std::array<std::vector<uint16_t>, Dummy::kSlots>& slots) {
  auto slotOk = [](int32_t slot) { return slot >= 0 && slot < int32_t(Dummy::kSlots); };
  // The position may equal the slot's size, as 0 does in an empty slot; BeforeFrame compares the
  // two before it reads an entry.
  return slotOk(s.record_slot) && slotOk(s.play_slot) && s.position >= 0 &&
         size_t(s.position) <= slots[size_t(s.play_slot)].size() && s.wait >= 0 &&
         s.wait <= kPauseSteps;
}

std::string Seconds(size_t entries) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", double(entries) / 60.0);
  return text;
}

}  // namespace

Dummy& TheDummy() {
  static Dummy dummy;
  return dummy;
}

const DummyOptions& TheDummyOptions() { return Options(); }

uint32_t Dummy::Random() {
  // A state of 0 would give 0 for ever, so the starting value must not be 0. A draw changes the
  // saved state, so adding or dropping one shifts the random choices after it.
  uint32_t x = state.random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state.random = x;
  return x;
}

std::vector<uint16_t>& Dummy::Slot() { return slots[size_t(SlotChosen())]; }

uint16_t Dummy::Turned(uint16_t input, bool player2Right) const {
  // With exactly one side held, flipping both bits swaps left and right. The swap undoes itself,
  // so it serves recording and replay alike: left held while player 2 is on the left is stored as
  // right and played there as left.
  const uint16_t sides = input & (kLeft | kRight);
  if (player2Right || sides == 0 || sides == (kLeft | kRight)) return input;
  return uint16_t((input & ~(kLeft | kRight)) | (sides ^ (kLeft | kRight)));
}

bool Dummy::StartReplay(bool random) {
  state.play_slot = SlotChosen();
  // Only filled slots are drawn from: with slots 0 and 2 filled, count is 2 and filled holds 0 and
  // 2. With none filled no number is drawn and the chosen slot stays.
  if (random) {
    int32_t filled[kSlots];
    uint32_t count = 0;
    for (size_t i = 0; i < kSlots; ++i)
      if (!slots[i].empty()) filled[count++] = int32_t(i);
    if (count) state.play_slot = filled[Random() % count];
  }
  state.position = 0;
  return !Played().empty();
}

void Dummy::Afresh() {
  // The switches' last values are left alone: clearing recording here would make the next frame
  // take Record for newly switched on and empty the slot.
  state.position = 0;
  state.wait = 0;
  state.answering = 0;
  state.last_kind = 0;
  state.reel_step = 0;
  state.guard_decided = 0;
  state.guard = 0;
  state.getup_decided = 0;
}

// The entry at the replay position, turned to player 2's side; the position moves on.
uint16_t Dummy::Play(bool player2Right) {
  const std::vector<uint16_t>& slot = Played();
  const uint16_t entry = slot[size_t(state.position)];
  ++state.position;
  return Turned(entry, player2Right);
}

void Dummy::BeforeFrame(uint16_t& player1, uint16_t& player2, const DummyView& view) {
  const bool record = FeatureOn("dummy_record");
  const bool replayAny = FeatureOn("dummy_replay_any");
  const bool replay = FeatureOn("dummy_replay") || replayAny;

  // 1. The switches' edges.
  if (record && !state.recording) Slot().clear();
  // Trims the slot last recorded into, as the chosen slot may have changed since. The edges come
  // before the early returns, so they are handled with no fight on too.
  if (!record && state.recording) Trim(slots[size_t(state.record_slot)]);
  if (replay && !state.replaying) {
    StartReplay(replayAny);
    state.wait = 0;
  }
  state.recording = record;
  state.replaying = replay;

  // 2. Recording: player 1 works player 2.
  if (record) {
    state.record_slot = SlotChosen();
    if (!view.fight_on) return;
    std::vector<uint16_t>& slot = slots[size_t(state.record_slot)];
    if (slot.size() < kSlotEntries) slot.push_back(Turned(player1 & kGameBits, view.player2_right));
    player2 = uint16_t((player2 & kStartAndCoin) | (player1 & kGameBits));
    player1 &= kStartAndCoin;
    return;
  }
  if (!view.fight_on) return;

  // 4.-7. The reel, the answer after it and the kind kept.
  const DummyOptions& options = Options();
  const uint8_t kind = view.kind;
  // Player 2 on the right has player 1 to its left, so forward is left.
  const uint16_t forward = view.player2_right ? kLeft : kRight;
  const uint16_t back = view.player2_right ? kRight : kLeft;
  const uint16_t own = player2;
  const bool reeling = kind == kHitReel || kind == kGuardReel || kind == kOtherReel;
  // Counts 1 on the reel's first step and runs on when one reel kind follows another; a step
  // outside a reel puts it back to 0.
  state.reel_step = reeling ? state.reel_step + 1 : 0;
  const int step = state.reel_step;
  // The answer starts on the very step player 2 becomes free, judged by the kind of the step
  // before. Leaving a guard reel needs setting 1 or 3, a hit or other reel 2 or 3. Any other kind
  // in between means no answer.
  if (kind == kFree && state.last_kind != kFree && !state.answering) {
    const uint8_t last = state.last_kind;
    const int32_t v = FeatureValue("dummy_reversal");
    const bool wanted = (last == kGuardReel && (v == 1 || v == 3)) ||
                        ((last == kHitReel || last == kOtherReel) && (v == 2 || v == 3));
    if (wanted) {
      const bool random = FeatureOn("dummy_reversal_random");
      const bool given = !random || (Random() & kChoiceBit);
      if (given && StartReplay(random || replayAny)) state.answering = 1;
    }
  }
  state.last_kind = kind;

  // 8. The input: an answer, the replay or the stance.
  uint16_t input = 0;
  bool played = false;
  // An answer goes ahead of the replay and ignores wait. Its last entry sets the pause, so a
  // replay that is also on starts again from the first entry after 60 neutral steps.
  if (state.answering && size_t(state.position) < Played().size()) {
    input = Play(view.player2_right);
    played = true;
    if (size_t(state.position) >= Played().size()) {
      state.answering = 0;
      state.position = 0;
      state.wait = kPauseSteps;
    }
  } else if (state.answering) {  // its recording went away under it
    state.answering = 0;
    state.position = 0;
    state.wait = kPauseSteps;
  } else if (replay) {
    if (size_t(state.position) >= Played().size()) state.position = 0;
    if (Played().empty()) {
      StartReplay(replayAny);
    } else if (state.wait > 0) {
      --state.wait;
    } else {
      input = Play(view.player2_right);
      played = true;
      if (size_t(state.position) >= Played().size()) {
        // The next slot is chosen at the end of a pass, before the pause. A recording of 120
        // entries played alone comes round every 180 steps.
        StartReplay(replayAny);
        state.wait = kPauseSteps;
      }
    }
  } else if (FeatureOn("dummy_crouch")) {
    input = kDown;
  } else if (FeatureOn("dummy_jump")) {
    input = kUp;
  } else if (!FeatureOn("dummy_stand")) {
    input = own & kGameBits;
  }

  // 9., 10. Guarding, decided once per attack; a played entry is never overruled.
  const int32_t guard = FeatureValue("dummy_guard");
  if (played || guard == 0 || !view.in_range) {
    state.guard_decided = 0;
  } else {
    // The decision holds while the attack stays in range, so a random guard does not flicker
    // within one attack. "After a hit" is likewise judged once: 89 steps since the hit guards, 90
    // does not.
    if (!state.guard_decided) {
      bool decision = guard == kGuardAlways;
      if (guard == kGuardAfterAHit) decision = view.steps_since_hit < kGuardAfterHit;
      if (guard == kGuardAtRandom) decision = (Random() & kChoiceBit) != 0;
      state.guard = decision;
      state.guard_decided = 1;
    }
    // In a guard reel the dummy goes on guarding whatever was decided. Guarding replaces the whole
    // word, so a chosen crouch or jump gives way.
    if (state.guard || kind == kGuardReel) input = uint16_t(back | (view.standing ? 0 : kDown));
  }

  // 11. While guarding a hit.
  if (kind == kGuardReel) {
    // This stage and the two after it do not look at played, so they can replace a recorded entry.
    // The pick is drawn on the reel's first step, from 0 for nothing up to n.
    const size_t n = options.guard_actions.size();
    if (FeatureValue("dummy_guard_action") == int32_t(n) + 1 && step == 1)
      state.guard_pick = int32_t(Random() % uint32_t(n + 1));
    if (const int32_t v = MoveChosen(FeatureValue("dummy_guard_action"), state.guard_pick, n))
      input = MoveInput(options.guard_actions[size_t(v - 1)], input, step, forward, back, true);
  }

  // 12. Being thrown.
  if (kind == kOtherReel) {
    // Drawn on the reel's first step and kept, so the choice does not change halfway through. The
    // draw is made whatever dummy_tech says.
    if (step == 1) state.tech_pick = (Random() & kChoiceBit) != 0;
    const int32_t tech = FeatureValue("dummy_tech");
    if (options.throw_tech && (tech == 1 || (tech == 2 && state.tech_pick)))
      input = options.throw_tech(step, forward, back);
  }

  // 13. Getting up.
  const bool down = view.knockdown_known ? view.knocked_down
                                         : kind == kHitReel && step > options.knockdown_steps;
  // Where the view cannot tell, only a hit reel past knockdown_steps counts: with 34, step 35 is
  // the first one down. The pick is drawn once per knockdown, whatever dummy_getup says.
  if (down) {
    const size_t n = options.getups.size();
    if (!state.getup_decided) {
      state.getup_decided = 1;
      state.getup_pick = int32_t(Random() % uint32_t(n + 1));
    }
    if (const int32_t v = MoveChosen(FeatureValue("dummy_getup"), state.getup_pick, n))
      input = MoveInput(options.getups[size_t(v - 1)], input, step, forward, back, false);
  } else {
    state.getup_decided = 0;
  }

  // 14.
  player2 = uint16_t((input & kGameBits) | (own & kStartAndCoin));
}

void Dummy::Serialize(Archive& ar) {
  ar.Tag(MakeTag("DUMY"));
  if (ar.saving) {
    ar.Raw(state);
    for (std::vector<uint16_t>& slot : slots) ar.Vector(slot);
    return;
  }
  // Loads into copies and puts them in place at the end, so a refused load leaves the live state
  // and recordings as they were. State and slots are checked together because a position is only
  // valid for its own slot.
  DummyState read;
  std::array<std::vector<uint16_t>, kSlots> readSlots;
  ar.Raw(read);
  for (std::vector<uint16_t>& slot : readSlots)
    if (!ReadSlot(ar, slot)) ar.ok = false;
  if (!ar.ok || !InRange(read, readSlots)) {
    ar.ok = false;
    return;
  }
  read.pad0[0] = read.pad0[1] = read.pad1[0] = read.pad1[1] = 0;
  read.pad2[0] = read.pad2[1] = read.pad3[0] = read.pad3[1] = 0;
  state = read;
  slots = std::move(readSlots);
}

void Dummy::Hud(std::vector<HudLine>& lines, float y) const {
  std::string text;
  if (state.recording) {
    const std::vector<uint16_t>& slot = slots[size_t(state.record_slot)];
    text = "REC " + std::to_string(state.record_slot + 1) + "  " + Seconds(slot.size()) + " s";
  } else if (state.replaying) {
    const std::vector<uint16_t>& slot = slots[size_t(state.play_slot)];
    if (slot.empty())
      text = "nothing recorded";
    else
      text = "PLAY " + std::to_string(state.play_slot + 1) + "  " +
             Seconds(size_t(state.position)) + " / " + Seconds(slot.size()) + " s";
  }
  if (!text.empty()) lines.push_back({0.5f, y, 0, text});
}

void RegisterDummy(const DummyOptions& options) {
  Options() = options;
  const DummyOptions& kept = Options();
  std::vector<GameFeature>& features = TheGame().features;
  const size_t first = features.size();
  constexpr int32_t kOneOf = recomp::kFeatureOneOf;
  features.push_back({"dummy_stand", "Dummy", "Stands",
                      "Player 2 stands still, whatever its controls do.", kOneOf});
  features.push_back({"dummy_crouch", "Dummy", "Crouches", "Player 2 crouches.", kOneOf});
  features.push_back({"dummy_jump", "Dummy", "Jumps",
                      "Player 2 jumps on the spot, again and again.", kOneOf});
  features.push_back({"dummy_record", "Dummy", "Record",
                      "Player 1's controls work player 2, and what they do is recorded in the "
                      "slot chosen (20 seconds at most). Switch to Replay when done.",
                      kOneOf});
  features.push_back({"dummy_replay", "Dummy", "Replay",
                      "Player 2 does what was recorded in the slot chosen, over and over.",
                      kOneOf});
  features.push_back({"dummy_replay_any", "Dummy", "Replay any slot",
                      "Player 2 does what was recorded, over and over, each time from a slot "
                      "picked at random.",
                      kOneOf});
  features.push_back({"dummy_slot", "Dummy", "Recording slot",
                      "Which of three recordings Record makes and Replay plays.", 0,
                      {"1", "2", "3"}});
  features.push_back({"dummy_guard", "Dummy", "Guards",
                      "Player 2 guards player 1's attacks, standing or crouching as each needs: "
                      "always; only for a moment after being hit (to see whether a combo really "
                      "is one); or one attack in two, at random.",
                      0,
                      {"Off", "Always", "After a hit", "At random"}});
  auto moveChoices = [](const std::vector<DummyMove>& moves, const char* none) {
    // The order must match MoveChosen: nothing first, the moves from 1, random last.
    std::vector<const char*> choices = {none};
    for (const DummyMove& move : moves) choices.push_back(move.label);
    choices.push_back("At random");
    return choices;
  };
  if (!kept.guard_actions.empty())
    features.push_back({"dummy_guard_action", "Dummy", "While guarding", kept.guard_help, 0,
                        moveChoices(kept.guard_actions, "Nothing")});
  features.push_back({"dummy_reversal", "Dummy", "Answers with the recording",
                      "Player 2 plays the recording once as soon as it can act after guarding, "
                      "after being hit (or knocked down, or thrown), or both.",
                      0,
                      {"Off", "After guarding", "After being hit", "After either"}});
  features.push_back({"dummy_reversal_random", "Dummy", "Answers now and then",
                      "With an answer chosen: player 2 answers only one time in two, with any "
                      "slot that has a recording, so you cannot learn when or how it will."});
  if (kept.throw_tech)
    features.push_back({"dummy_tech", "Dummy", kept.throw_tech_label, kept.throw_tech_help, 0,
                        {"Off", "Always", "At random"}});
  if (!kept.getups.empty())
    features.push_back({"dummy_getup", "Dummy", "Gets up", kept.getup_help, 0,
                        moveChoices(kept.getups, "Where it fell")});
  // Starts at first, so features registered earlier keep their flags.
  for (size_t i = first; i < features.size(); ++i) features[i].flags |= recomp::kFeatureTrainingAid;
}

}  // namespace velcor::fight
