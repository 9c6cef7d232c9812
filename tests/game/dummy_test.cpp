// The training dummy: its stances, recording and replay, answers, guarding, the game's moves
// while reeling, its generator and section DUMY.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/training/dummy.h"
#include "game/training/dummy_moves.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "runtime/state/archive.h"
#include "tests/game/game_fixture.h"
#include "tests/game/section_bytes.h"

namespace velcor::fight {
namespace {

// Drives the training dummy frame by frame with hand-made views of the fight and checks the word
// it leaves for player 2. Features set by key choose what the dummy does; each Step hands both
// players' words and the current view to BeforeFrame, and the tests then read the returned word,
// the slots, the state or the HUD text. The dummy is a single global object, so the fixture
// forgets and registers the whole game layer before each of its tests. Expected directions depend
// on the side player 2 stands on: with player2_right set, back is kRight and forward is kLeft. The
// later tests save and load the dummy's section byte by byte and check the list of registered
// features.
constexpr uint16_t kRight = 0x01, kLeft = 0x02, kDown = 0x04, kUp = 0x08;
constexpr uint16_t kLP = 0x10, kMP = 0x20, kHP = 0x40, kMK = 0x100;
constexpr uint16_t kStartBit = 0x400, kCoinBit = 0x800;

class DummyTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::RegisterWith("training_mode"); }
  void TearDown() override { testing::ForgetGameLayer(); }

  // A reference to the global object. ForgetGameLayer assigns a new Dummy into that object instead
  // of replacing it, so the reference stays valid through resets.
  Dummy& dummy = TheDummy();
  DummyView view = Fighting();

  // A fight with nothing going on. The 1000 steps since a hit lie far beyond the 90 at which
  // guarding after a hit ends, so a test has to lower the count to see that guard.
  static DummyView Fighting(uint8_t kind = 0) {
    DummyView v;
    v.fight_on = true;
    v.kind = kind;
    v.player2_right = true;
    v.steps_since_hit = 1000;
    return v;
  }
  void Set(const char* key, int32_t value) { SetFeatureValue(key, value); }
  // Player 2's word after one frame.
  uint16_t Step(uint16_t player1 = 0, uint16_t player2 = 0) {
    // BeforeFrame may change both words, but they are this helper's own copies and only player 2's
    // comes back. A test that needs player 1's word afterwards calls BeforeFrame itself.
    dummy.BeforeFrame(player1, player2, view);
    return player2;
  }
  // Records into the chosen slot, replacing what it held. The last Step runs with the feature off,
  // so the dummy sees the recording end; after it the slot holds the trimmed entries.
  void Record(const std::vector<uint16_t>& inputs) {
    Set("dummy_record", 1);
    for (uint16_t input : inputs) Step(input);
    Set("dummy_record", 0);
    Step();
  }
  std::string HudText() {
    std::vector<HudLine> lines;
    dummy.Hud(lines, 0.17f);
    return lines.empty() ? "" : lines[0].text;
  }
};

TEST_F(DummyTest, StancesReplacePlayer2sGameBitsAndKeepItsStartAndCoin) {
  // No case switches its feature off again. Each stance has to release the one before it, or kDown
  // would still be there when kUp is expected. Player 1's kHP must not reach player 2 in any case.
  struct Case {
    const char* feature;
    uint16_t expected;
  } cases[] = {{nullptr, kLP | kLeft | kStartBit}, {"dummy_stand", kStartBit},
               {"dummy_crouch", kDown | kStartBit}, {"dummy_jump", kUp | kStartBit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature ? c.feature : "own");
    if (c.feature) Set(c.feature, 1);
    EXPECT_EQ(Step(kHP, kLP | kLeft | kStartBit), c.expected);
  }
  // Outside a fight the words pass untouched.
  view.fight_on = false;
  EXPECT_EQ(Step(0, kLP), kLP);
}

TEST_F(DummyTest, RecordingWorksPlayer2AndStoresAsIfPlayer2StoodOnTheRight) {
  Set("dummy_slot", 1);
  Set("dummy_record", 1);
  // On the left, kRight is forward. It is stored mirrored as kLeft, so 0x11 becomes 0x12, while
  // the next frame, made on the right, is stored as it is. The side is read at each step, not once
  // for the recording.
  view.player2_right = false;
  uint16_t player1 = kRight | kLP | kStartBit | kCoinBit, player2 = kStartBit;
  dummy.BeforeFrame(player1, player2, view);
  EXPECT_EQ(player2, kRight | kLP | kStartBit);  // player 1's game bits, player 2's start
  EXPECT_EQ(player1, kStartBit | kCoinBit);
  view.player2_right = true;
  Step(kLeft | kDown);
  ASSERT_EQ(dummy.slots[1], (std::vector<uint16_t>{kLeft | kLP, kLeft | kDown}));
  // Slots count from 0 in dummy_slot and from 1 on the HUD. Two entries at 60 a second are 0.03 s,
  // shown as 0.0.
  EXPECT_EQ(HudText(), "REC 2  0.0 s");

  // Played on the left, the forward dash stays forward.
  Set("dummy_replay", 1);
  view.player2_right = false;
  EXPECT_EQ(Step(), kRight | kLP);
  EXPECT_EQ(Step(), kRight | kDown);
}

TEST_F(DummyTest, ARecordingLosesItsNeutralEndsAndNothingButNeutralLeavesItEmpty) {
  // Only the outer zeros go: the 0 between kLP and kDown is timing within the sequence and has to
  // stay.
  Record({0, 0, kLP, 0, kDown, 0, 0});
  EXPECT_EQ(dummy.slots[0], (std::vector<uint16_t>{kLP, 0, kDown}));
  Record({0, 0, 0});
  EXPECT_TRUE(dummy.slots[0].empty());
  // Replaying an empty slot still takes player 2 over: the word is neutral and the kHP pressed
  // there is dropped.
  Set("dummy_replay", 1);
  EXPECT_EQ(Step(0, kHP), 0);
  EXPECT_EQ(HudText(), "nothing recorded");
}

TEST_F(DummyTest, ASlotTakesTwentySecondsAndRecordingStillWorksThePlayer) {
  Set("dummy_record", 1);
  // Twenty seconds at 60 steps a second are 1200 entries, so the last ten of these steps find the
  // slot full. They are not stored, yet player 1 goes on moving player 2.
  for (int i = 0; i < 1210; ++i) Step(kLP);
  EXPECT_EQ(dummy.slots[0].size(), 1200u);
  EXPECT_EQ(Step(kMP), kMP);
  EXPECT_EQ(HudText(), "REC 1  20.0 s");
  // A recording outside a fight keeps nothing and leaves the words alone.
  view.fight_on = false;
  EXPECT_EQ(Step(kHP, kLP), kLP);
}

TEST_F(DummyTest, AReplayPassIsFollowedBySixtyNeutralSteps) {
  Record({kLP, kMP});
  Set("dummy_replay", 1);
  std::vector<uint16_t> seen;
  // Two entries play at steps 0 and 1, the pause fills steps 2 to 61, and step 62 starts the next
  // pass. The loop runs to 64 to take in that restart.
  for (int i = 0; i < 64; ++i) seen.push_back(Step());
  EXPECT_EQ(seen[0], kLP);
  EXPECT_EQ(seen[1], kMP);
  for (int i = 2; i < 62; ++i) EXPECT_EQ(seen[size_t(i)], 0) << i;
  EXPECT_EQ(seen[62], kLP);
  EXPECT_EQ(HudText(), "PLAY 1  0.0 / 0.0 s");
}

// Answers: after the reel named, once the dummy is free, the recording plays once; then the wait
// is 60, which only a replay counts down.
TEST_F(DummyTest, AnAnswerFollowsTheChosenReelOnce) {
  // Kind 5 is the reel from a guarded hit, while 4 and 7 count as being hit. Reversal 1 therefore
  // answers 5 only, 2 answers 4 and 7, 3 answers either, and 0 answers nothing.
  struct Case {
    int32_t reversal;
    uint8_t reel;
    bool answers;
  } cases[] = {{1, 5, true},  {1, 4, false}, {2, 4, true}, {2, 7, true},
               {2, 5, false}, {3, 5, true},  {3, 7, true}, {0, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reversal) + " after kind " + std::to_string(c.reel));
    // Clears the slots, the wait and the last kind left by the case before. Feature values live
    // elsewhere and survive this, so the reversal is set again below.
    dummy = Dummy{};
    Record({kHP, kLP});
    Set("dummy_reversal", c.reversal);
    view = Fighting(c.reel);
    // The dummy has to see the reel for a step before it can notice its end. The answer starts in
    // the very step where kind is back at 0, and player 2's kDown shows through wherever there is
    // none.
    Step();
    view.kind = 0;
    EXPECT_EQ(Step(0, kDown), c.answers ? kHP : kDown);
    EXPECT_EQ(Step(0, kDown), c.answers ? kLP : kDown);
    EXPECT_EQ(dummy.state.answering, 0);
    EXPECT_EQ(dummy.state.wait, c.answers ? 60 : 0);
    EXPECT_EQ(Step(0, kDown), kDown);  // the wait holds no stance back
  }
}

// With nothing recorded the end of the reel starts no answer, so player 2's own input passes even
// though reversal 3 accepts kind 5.
TEST_F(DummyTest, AnswersNeedARecording) {
  Set("dummy_reversal", 3);
  view.kind = 5;
  Step();
  view.kind = 0;
  EXPECT_EQ(Step(0, kUp), kUp);
  EXPECT_EQ(dummy.state.answering, 0);
}

TEST_F(DummyTest, GuardingIsDecidedOncePerAttackAndNeedsTheAttackInRange) {
  Set("dummy_guard", 2);  // after a hit
  view.in_range = true;
  // The limit is tested from both sides: 89 steps after a hit still guards, 90 no longer does.
  view.steps_since_hit = 89;
  EXPECT_EQ(Step(0, kLP), kRight | kDown);  // back, crouching: player 2 on the right
  view.steps_since_hit = 90;
  view.standing = true;
  EXPECT_EQ(Step(0, kLP), kRight);  // the same attack: still guarded, now standing
  // Leaving range ends the attack and drops its decision. The next step in range decides anew,
  // this time with the count at 90.
  view.in_range = false;
  EXPECT_EQ(Step(0, kLP), kLP);
  view.in_range = true;
  EXPECT_EQ(Step(0, kLP), kLP);  // a new attack, 90 steps after the hit: not guarded
  // Reeling from a guarded hit goes on guarding whatever was decided.
  view.kind = 5;
  // The side and standing are read at every step, so back is now kLeft, and without kDown because
  // standing is still set.
  view.player2_right = false;
  EXPECT_EQ(Step(0, kLP), kLeft);
}

TEST_F(DummyTest, GuardAtRandomTakesBitEightOfOneGeneratorStep) {
  Set("dummy_guard", 3);
  view.in_range = true;
  // The copy shares the generator's state, so drawing from it foretells the dummy's choice. Equal
  // states afterwards prove that guarding took exactly one draw.
  Dummy copy = dummy;
  const bool guards = copy.Random() & 0x100;
  EXPECT_EQ(Step(0, kLP), guards ? kRight | kDown : kLP);
  EXPECT_EQ(dummy.state.random, copy.state.random);
}

TEST_F(DummyTest, TheGamesMovesFollowTheReelStep) {
  // Vesker counter while guarding, by reel step 1..8.
  Set("dummy_guard_action", 1);
  view.kind = 5;
  // Each part of the move lasts two steps, chosen by (step / 2) % 4. Counting starts at 1, so the
  // first part shows for one step only: step 1 gives part 0, steps 2 and 3 part 1, 4 and 5 part 2,
  // 6 and 7 part 3, and step 8 is part 0 again.
  std::vector<uint16_t> counter;
  for (int i = 0; i < 8; ++i) counter.push_back(Step());
  EXPECT_EQ(counter, (std::vector<uint16_t>{kRight, kRight | kDown, kRight | kDown, kDown | kMP,
                                            kDown | kMP, 0, 0, kRight}));
  Set("dummy_guard_action", 2);
  view.kind = 0;
  // A step outside the reel ends it, so the next reel counts from 1. The fourth step of that reel
  // is in part 2, the kick.
  Step();
  view.kind = 5;
  Step();
  Step();
  Step();
  EXPECT_EQ(Step(), kDown | kMK);

  // Throw tech: back with medium and hard punch on odd steps.
  Set("dummy_tech", 1);
  // dummy_guard_action is still on, so kind 7 has to select the throw tech by itself.
  view.kind = 7;
  EXPECT_EQ(Step(), kRight | kMP | kHP);
  EXPECT_EQ(Step(), kRight);

  // Quick rise while knocked down, from the reel's first step.
  Set("dummy_getup", 1);
  view.kind = 0;
  Step();
  view.kind = 4;
  view.knocked_down = true;
  // The same two-step parts as the counter: down at step 1, back and down at 2 and 3, back at 4
  // and 5, back with light punch at 6 and 7, then down again at 8.
  std::vector<uint16_t> rise;
  for (int i = 0; i < 8; ++i) rise.push_back(Step());
  EXPECT_EQ(rise, (std::vector<uint16_t>{kDown, kRight | kDown, kRight | kDown, kRight, kRight,
                                         kRight | kLP, kRight | kLP, kDown}));
}

TEST_F(DummyTest, TheMovesInputTable) {
  struct Case {
    uint16_t (*input)(int, uint16_t, uint16_t);
    // The move functions take the step, then forward, then back, so back is kLeft here. Step 5
    // gives 5 / 2 = 2, part 2: 0x24 is down with medium punch, 0x104 down with medium kick.
    // Sixteen steps cover the cycle of eight twice.
    uint16_t byPart[4];
  } cases[] = {{VeskerCounterPunch, {kLeft, kLeft | kDown, 0x24, 0}},
               {VeskerCounterKick, {kLeft, kLeft | kDown, 0x104, 0}},
               {QuickRise, {kDown, kLeft | kDown, kLeft, kLeft | kLP}}};
  for (const Case& c : cases)
    for (int step = 0; step < 16; ++step)
      EXPECT_EQ(c.input(step, kRight, kLeft), c.byPart[(step / 2) % 4]) << step;
  EXPECT_EQ(SoftenThrow(3, kRight, kLeft), kLeft | 0x60);
  EXPECT_EQ(SoftenThrow(4, kRight, kLeft), kLeft);
}

TEST_F(DummyTest, TheGeneratorIsXorshift32FromItsSeed) {
  // Worked out beside the dummy so that a changed seed, shift or order of shifts fails. The seed
  // must not be zero, because xorshift never leaves zero.
  uint32_t x = 0x2545F491;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  EXPECT_EQ(dummy.Random(), x);
}

TEST_F(DummyTest, ReplayAnySlotPicksAmongTheSlotsThatHoldEntries) {
  dummy.slots[0] = {kLP};
  dummy.slots[2] = {kHP};
  for (int i = 0; i < 20; ++i) {
    Dummy copy = dummy;
    // The draw indexes the filled slots, not all three: with slots 0 and 2 filled, 1 means slot 2
    // and the empty slot 1 is skipped.
    const uint32_t pick = copy.Random() % 2;
    EXPECT_TRUE(dummy.StartReplay(true));
    EXPECT_EQ(dummy.state.play_slot, pick ? 2 : 0);
  }
  dummy.slots[0].clear();
  dummy.slots[2].clear();
  // With no slot filled there is nothing to draw from: the replay is refused, the slot falls back
  // to dummy_slot, and the generator must not move.
  const uint32_t random = dummy.state.random;
  Set("dummy_slot", 1);
  EXPECT_FALSE(dummy.StartReplay(true));
  EXPECT_EQ(dummy.state.play_slot, 1);
  EXPECT_EQ(dummy.state.random, random);
}

TEST_F(DummyTest, ALoadedStateMakesTheSameRandomChoices) {
  Record({kLP, kMP, kHP});
  Set("dummy_guard", 3);
  Set("dummy_replay_any", 1);
  view.in_range = true;
  Step();
  std::vector<uint8_t> bytes;
  Archive saving = Archive::Saving(bytes);
  dummy.Serialize(saving);
  auto run = [&] {
    std::vector<uint16_t> out;
    for (int i = 0; i < 200; ++i) {
      // Three steps in range and four out bring a new attack every seven steps, each needing a new
      // guard decision. The view is not part of the section, so it is set from i alone and both
      // runs meet the same attacks.
      view.in_range = i % 7 < 3;
      out.push_back(Step());
    }
    return out;
  };
  const std::vector<uint16_t> first = run();
  Archive loading = Archive::Loading(bytes, 0);
  dummy.Serialize(loading);
  ASSERT_TRUE(loading.ok);
  EXPECT_EQ(run(), first);
}

TEST_F(DummyTest, SectionDummyLayoutAndRefusals) {
  dummy.slots[1] = {kLP, kMP};
  dummy.state.play_slot = 1;
  // Equal to the number of entries in slot 1, the highest position that loads; the cases below try
  // 3.
  dummy.state.position = 2;
  std::vector<uint8_t> good;
  Archive saving = Archive::Saving(good);
  dummy.Serialize(saving);
  // Tag, 48 bytes of state, an 8-byte count for each of three slots, and two entries of 2 bytes:
  // 80 in all.
  ASSERT_EQ(good.size(), 4u + 48u + 3 * 8u + 4u);
  EXPECT_EQ(std::string(good.begin(), good.begin() + 4), "YMUD");
  EXPECT_EQ(good[4 + 32], 0x91);  // the random state, little-endian

  // Offsets are 4 for the tag plus the field's place in the state. The slots begin at 4 + 48; the
  // empty slot 0 takes only its 8-byte count, so the next byte but one is the second of slot 1's
  // count, and 0x05 there makes 0x0502, or 1282. A keep above 0 cuts the data short instead of
  // changing a byte.
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    size_t keep;
  } cases[] = {
      {"wrong tag", 0, 'X', 0},
      {"recorded slot 3", 4 + 12, 3, 0},
      {"played slot 3", 4 + 16, 3, 0},
      {"position past the slot", 4 + 4, 3, 0},
      {"negative position", 4 + 7, 0x80, 0},
      {"slot count past 1200", 4 + 48 + 8 + 1, 0x05, 0},
      {"short data", 0, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    if (c.keep)
      bad.resize(c.keep);
    else
      bad[c.at] = c.value;
    Dummy before = dummy;
    // A mark that the saved data lacks. A load that filled the slots before finding the fault
    // would wipe it, so a refused load has to leave the dummy as it was.
    dummy.slots[0] = {kHP};
    Archive loading = Archive::Loading(bad, 0);
    dummy.Serialize(loading);
    EXPECT_FALSE(loading.ok);
    EXPECT_EQ(dummy.slots[0], std::vector<uint16_t>{kHP});
    EXPECT_EQ(dummy.state.position, 2);
    dummy = before;
  }
  Archive loading = Archive::Loading(good, 0);
  // Starting from an empty dummy proves that the values below come from the bytes.
  dummy = Dummy{};
  dummy.Serialize(loading);
  EXPECT_TRUE(loading.ok);
  EXPECT_EQ(dummy.slots[1], (std::vector<uint16_t>{kLP, kMP}));
  EXPECT_EQ(dummy.state.position, 2);
}

// Every field of the 48 bytes with a value of its own, at its own offset; then the three slots.
TEST_F(DummyTest, SectionDummyHoldsEachFieldAtItsOffset) {
  DummyState& s = dummy.state;
  s.recording = 1;
  s.replaying = 2;
  s.position = 0x101;
  s.wait = 0x202;
  s.record_slot = 1;
  s.play_slot = 2;
  s.answering = 3;
  s.last_kind = 4;
  s.reel_step = 0x303;
  s.guard_decided = 5;
  s.guard = 6;
  s.random = 0x12345678;
  s.guard_pick = 0x404;
  s.getup_pick = 0x505;
  s.tech_pick = 7;
  s.getup_decided = 8;
  dummy.slots[0] = {kLP};
  dummy.slots[2] = {kMP, kHP};
  std::vector<uint8_t> bytes;
  Archive saving = Archive::Saving(bytes);
  dummy.Serialize(saving);
  ASSERT_EQ(bytes.size(), 4u + 48u + 3 * 8u + 6u);
  // Each row is offset, width and value, counted from behind the tag. Slot 0 has its count at 48
  // and its entry at 56, the empty slot 1 only a count at 58, and slot 2 a count at 66 with
  // entries at 74 and 76.
  testing::ExpectFields(
      bytes, 4, {{0, 1, 1},    {1, 1, 2},           {4, 4, 0x101},  {8, 4, 0x202},  {12, 4, 1},
                 {16, 4, 2},   {20, 1, 3},          {21, 1, 4},     {24, 4, 0x303}, {28, 1, 5},
                 {29, 1, 6},   {32, 4, 0x12345678}, {36, 4, 0x404}, {40, 4, 0x505}, {44, 1, 7},
                 {45, 1, 8},   {48, 8, 1},          {56, 2, kLP},   {58, 8, 0},     {66, 8, 2},
                 {74, 2, kMP}, {76, 2, kHP}});
}

TEST_F(DummyTest, AfreshKeepsRecordingsPicksAndGenerator) {
  dummy.slots[2] = {kLP};
  // Filled by position, so it follows the order of DummyState's members, with {} for the gaps
  // between them. Adding or moving a member shifts the values after it.
  dummy.state = {1, 1, {}, 5, 9, 2, 2, 1, 4, {}, 3, 1, 1, {}, 77, 2, 1, 1, 1, {}};
  dummy.Afresh();
  EXPECT_EQ(dummy.slots[2], std::vector<uint16_t>{kLP});
  const DummyState& s = dummy.state;
  // All seven were set above zero, 24 in sum, so one that Afresh left alone would show.
  EXPECT_EQ(s.position + s.wait + s.answering + s.last_kind + s.reel_step + s.guard_decided +
                s.getup_decided,
            0);
  EXPECT_EQ(s.recording + s.replaying, 2);
  EXPECT_EQ(s.record_slot + s.play_slot, 4);
  EXPECT_EQ(s.random, 77u);
  EXPECT_EQ(s.guard_pick + s.getup_pick + s.tech_pick, 4);
}

TEST(DummyRegistration, TheDummyPageInOrderEveryFeatureATrainingAid) {
  // This test has no fixture, so it registers the layer itself and forgets it at its end.
  testing::RegisterWith("");
  struct Expected {
    const char* key;
    int32_t flags;
    std::vector<std::string> choices;
  } expected[] = {
      {"dummy_stand", 0x24, {}},
      {"dummy_crouch", 0x24, {}},
      {"dummy_jump", 0x24, {}},
      {"dummy_record", 0x24, {}},
      {"dummy_replay", 0x24, {}},
      {"dummy_replay_any", 0x24, {}},
      {"dummy_slot", 0x20, {"1", "2", "3"}},
      {"dummy_guard", 0x20, {"Off", "Always", "After a hit", "At random"}},
      {"dummy_guard_action",
       0x20,
       {"Nothing", "Vesker counter, punch", "Vesker counter, kick", "At random"}},
      {"dummy_reversal", 0x20, {"Off", "After guarding", "After being hit", "After either"}},
      {"dummy_reversal_random", 0x20, {}},
      {"dummy_tech", 0x20, {"Off", "Always", "At random"}},
      {"dummy_getup", 0x20, {"Where it fell", "Quick rise", "At random"}},
      {"dummy_stun_mash", 0x20, {}},
      {"dummy_computer", 0x24, {}},
  };
  std::vector<const GameFeature*> page;
  for (const GameFeature& f : TheGame().features)
    if (std::string(f.page) == "Dummy") page.push_back(&f);
  // The order counts as well as the number. Stopping here on a mismatch keeps the loop from
  // reading past the end of expected.
  ASSERT_EQ(page.size(), std::size(expected));
  for (size_t i = 0; i < page.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_STREQ(page[i]->key, expected[i].key);
    EXPECT_EQ(page[i]->flags, expected[i].flags);
    EXPECT_EQ(std::vector<std::string>(page[i]->choices.begin(), page[i]->choices.end()),
              expected[i].choices);
  }
  EXPECT_STREQ(page[11]->label, "Softens throws");
  // One of the group at a time, dummy_computer among them.
  SetFeature("dummy_record", true);
  SetFeature("dummy_computer", true);
  EXPECT_EQ(FeatureSetting("dummy_record"), 0);
  testing::ForgetGameLayer();
}

}  // namespace
}  // namespace velcor::fight
