// Survival, ring out and endless battle in the game program on the test cartridge, looked at as
// a player would: the fighters on the picture, the modes' lines, the next opponent coming in.
// The pictures that show each mode doing its job are kept under build/test-shots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/cartridge_run.h"

namespace {

using cartridgerun::Input;
using cartridgerun::kPlayer1;
using cartridgerun::kPlayer2;
using cartridgerun::CartridgeRun;
using cartridgerun::ShowsLine;

constexpr uint32_t kDown = 0xFF810C;  // who went down at the round's end: 1 player 2, 2 player 1
constexpr uint32_t kMode = 0xFF8000;
constexpr uint32_t kCharacter = 0x82;
constexpr uint32_t kColoursFrom = 0xCC;  // long: the colours a fighter was coloured from
constexpr int kShotEvery = 10;
constexpr int kSeen = 250;  // a fighter's body shows at least this many pixels
constexpr uint16_t kRight = 0x001, kLightPunch = 0x010;

bool Fought(const CartridgeRun& run, int f) {
  return run.Word(f, 0xFF8000) == 2 && run.Word(f, 0xFF8004) == 4 &&
         run.Word(f, 0xFF8008) == 4 && run.Word(f, 0xFF800C) == 2;
}

// The first frame from `from` on (on the pictures' grid) that passes the test, or 0.
template <typename Test>
int First(const CartridgeRun& run, int from, Test test) {
  for (int f = (from + kShotEvery - 1) / kShotEvery * kShotEvery; f <= run.Frames();
       f += kShotEvery)
    if (test(f)) return f;
  return 0;
}

// Light punch once at `frame` (the character choice), nothing else.
std::vector<Input> ChooseOnly(int frame) { return {{frame, kLightPunch, 0}, {frame + 1, 0, 0}}; }

// Light punch at `frame`, then walking right with a punch every `every` frames until `until`.
std::vector<Input> PunchOnwards(int frame, int every, int until) {
  std::vector<Input> inputs;
  for (int f = frame; f < until; f += every) {
    inputs.push_back({f, kRight | kLightPunch, 0});
    inputs.push_back({f + 4, kRight, 0});
  }
  inputs.push_back({until, 0, 0});
  return inputs;
}

class BattleModesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!run_.Ready(why)) GTEST_SKIP() << why;
  }
  void Start(const char* mode, const std::vector<Input>& inputs, int frames,
             const std::string& features = "") {
    const runprogram::Result r =
        run_.Go(features, cartridgerun::Movie(inputs), kShotEvery,
                {"--frames", std::to_string(frames), "--keys", std::string("30:c") + mode});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(run_.Frames(), frames);
  }
  void ExpectFightersShown(int f) {
    SCOPED_TRACE("after frame " + std::to_string(f));
    EXPECT_GE(run_.FighterPixels(f, kPlayer1), kSeen);
    EXPECT_GE(run_.FighterPixels(f, kPlayer2), kSeen);
  }
  bool Shows(int f, const std::string& text, float y) {
    return ShowsLine(run_.Shot(f), {0.5f, y, 0, text});
  }

  CartridgeRun run_;
};

TEST_F(BattleModesProgram, SurvivalAWinBringsTheNextOpponentOnTheHealthLeft) {
  Start("survival_start", PunchOnwards(300, 8, 1400), 1400);
  const int fight = First(run_, 1, [&](int f) { return Fought(run_, f); });
  ASSERT_GT(fight, 0) << "no fight";
  const int won = First(run_, fight, [&](int f) { return run_.Byte(f, kDown) != 0; });
  ASSERT_GT(won, 0) << "no fight was decided";
  EXPECT_EQ(run_.Byte(won, kDown), 1) << "player 2 went down";
  const int before = won - 10 * kShotEvery;
  ExpectFightersShown(before);
  EXPECT_TRUE(Shows(before, "Beaten: 0", 0.21f));
  run_.Keep(before, "first_fight.png");

  // The next fight, fought after a fade: "Beaten: 1", a new opponent at full health.
  const int next =
      First(run_, won, [&](int f) { return Fought(run_, f) && run_.Byte(f, kDown) == 0; });
  ASSERT_GT(next, 0) << "no next fight";
  const int shown = next + 5 * kShotEvery;
  EXPECT_TRUE(Shows(shown, "Beaten: 1", 0.21f));
  EXPECT_NE(run_.Byte(shown, kPlayer2 + kCharacter), run_.Byte(won, kPlayer2 + kCharacter));
  EXPECT_EQ(run_.Byte(shown, kPlayer1 + kCharacter), run_.Byte(won, kPlayer1 + kCharacter));
  EXPECT_EQ(run_.Long(shown, kPlayer1 + kColoursFrom), run_.Long(won, kPlayer1 + kColoursFrom))
      << "player 1 in other colours";
  ExpectFightersShown(shown);
  run_.Keep(shown, "next_opponent.png");
}

TEST_F(BattleModesProgram, SurvivalALossEndsTheMode) {
  Start("survival_start", ChooseOnly(300), 1900);
  const int lost = First(run_, 1, [&](int f) { return run_.Byte(f, kDown) != 0; });
  ASSERT_GT(lost, 0) << "no fight was decided";
  EXPECT_EQ(run_.Byte(lost, kDown), 2) << "player 1 went down";
  const int over = lost + 10 * kShotEvery;
  EXPECT_TRUE(Shows(over, "SURVIVAL OVER", 0.36f));
  EXPECT_TRUE(Shows(over, "Opponents beaten: 0", 0.46f));
  run_.Keep(over, "over.png");
  // The over screen ends with a reset of the board: the memory test again, and no mode.
  const int reset = First(run_, over, [&](int f) { return run_.Word(f, kMode) == 0; });
  ASSERT_GT(reset, 0) << "the board was not reset";
  EXPECT_GE(reset, lost + 480);
  EXPECT_FALSE(Shows(reset + kShotEvery, "SURVIVAL OVER", 0.36f));
}

TEST_F(BattleModesProgram, RingOutPlayer2KnockedOutComesBackPlayer1KnockedOutEndsIt) {
  // Player 1 punches player 2 over the stage's right end, then stands until knocked out.
  Start("ringout_start", PunchOnwards(300, 40, 1000), 2000);
  const int fight = First(run_, 1, [&](int f) { return Fought(run_, f); });
  ASSERT_GT(fight, 0) << "no fight";
  ExpectFightersShown(fight + 20 * kShotEvery);
  run_.Keep(fight + 20 * kShotEvery, "fight.png");

  // Player 2 past the right end: the next opponent comes in, at full health.
  const uint8_t first = run_.Byte(fight, kPlayer2 + kCharacter);
  const int next = First(run_, fight, [&](int f) {
    return Fought(run_, f) && run_.Byte(f, kPlayer2 + kCharacter) != first;
  });
  ASSERT_GT(next, 0) << "player 2 was never knocked out";
  EXPECT_EQ(int16_t(run_.Word(next, kPlayer2 + 0x50)), 144);
  ExpectFightersShown(next + 5 * kShotEvery);
  run_.Keep(next + 5 * kShotEvery, "next_opponent.png");

  // Player 1 knocked out: the over screen counts player 2's falls.
  const int over = First(run_, next, [&](int f) { return Shows(f, "RING OUT", 0.36f); });
  ASSERT_GT(over, 0) << "player 1 was never knocked out";
  int outs = 0;
  for (int n = 1; n < 10 && !outs; ++n)
    if (Shows(over, "Ring outs: " + std::to_string(n), 0.46f)) outs = n;
  EXPECT_GT(outs, 0);
  run_.Keep(over, "ring_out.png");
}

TEST_F(BattleModesProgram, EndlessBattleShowsTheNextFightWithTheFighters) {
  Start("endless_start", {}, 1500);
  const int fight = First(run_, 1, [&](int f) { return Fought(run_, f); });
  ASSERT_GT(fight, 0) << "no fight";
  const int decided = First(run_, fight, [&](int f) { return run_.Byte(f, kDown) != 0; });
  ASSERT_GT(decided, 0) << "no fight was decided";
  ExpectFightersShown(decided - 10 * kShotEvery);
  run_.Keep(decided - 10 * kShotEvery, "first_fight.png");

  // The one who went down is replaced; the fight goes on with both on the picture.
  const uint32_t loser = run_.Byte(decided, kDown) == 1 ? kPlayer2 : kPlayer1;
  const int next = First(run_, decided, [&](int f) {
    return Fought(run_, f) &&
           run_.Byte(f, loser + kCharacter) != run_.Byte(decided, loser + kCharacter);
  });
  ASSERT_GT(next, 0) << "no next fight";
  ExpectFightersShown(next + 5 * kShotEvery);
  run_.Keep(next + 5 * kShotEvery, "next_fight.png");
}

}  // namespace
