// The combo counter across hits, aging, resets and its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/training/combos.h"
#include "port/registry/frontend_services.h"
#include "tests/game/section_bytes.h"
#include "tests/game/training/frames_fixture.h"

namespace velcor::testing {
namespace {

using fight::Combos;

// A hit on player 2 (damage, continuing), or frames passing when damage is -1.
struct Event {
  int damage;
  // True by default, so a bare {20} in the table is a hit that carries the combo on.
  bool continuing = true;
};
struct ComboCase {
  const char* name;
  std::vector<Event> events;
  // Expected values for player 2 once all events have been played; best covers the whole run, the
  // others the latest combo.
  uint16_t hits, damage, lastDamage, best;
  int32_t sinceHit;
};

// Totals are 16 bits wide: 40000 + 30000 = 70000 wraps to 4464, and best stays at 40000 because
// the wrapped total is smaller. In the broken combo, 30 + 20 = 50 remains the best after a new
// combo of 40.
const ComboCase kCombos[] = {
    {"OneHit", {{30, true}}, 1, 30, 30, 30, 0},
    {"ThreeHits", {{30}, {20}, {10}}, 3, 60, 10, 60, 0},
    {"ABrokenComboStartsAgain", {{30}, {20}, {-1}, {40, false}}, 1, 40, 40, 50, 0},
    {"TheFirstHitNeverContinues", {{25, true}, {25, true}}, 2, 50, 25, 50, 0},
    {"BestIsTheLargerCombo", {{50}, {10, false}, {10}}, 2, 20, 10, 50, 0},
    {"DamageWraps", {{40000}, {30000}}, 2, 4464, 30000, 40000, 0},
    {"FramesSinceTheHit", {{10}, {-1}, {-1}, {-1}}, 1, 10, 10, 10, 3},
};

class ComboCounts : public ::testing::TestWithParam<ComboCase> {};

TEST_P(ComboCounts, Player2) {
  const ComboCase& c = GetParam();
  Combos combos;
  for (const Event& e : c.events) {
    if (e.damage < 0) {
      combos.Frame();
    } else {
      // Players are numbered from 0, so 1 is player 2.
      combos.Hit(1, unsigned(e.damage), e.continuing);
    }
  }
  const Combos::Player& p = combos.player(1);
  EXPECT_EQ(p.hits, c.hits);
  EXPECT_EQ(p.damage, c.damage);
  EXPECT_EQ(p.lastDamage, c.lastDamage);
  EXPECT_EQ(p.best, c.best);
  EXPECT_EQ(p.sinceHit, c.sinceHit);
  // Player 1 was never hit, so nothing may have leaked over from player 2's events.
  EXPECT_EQ(combos.player(0).hits, 0);
  EXPECT_EQ(combos.FramesSinceHit(0), Combos::kLongAgo);
}

// The name field becomes part of the test's name, so it must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Combos, ComboCounts, ::testing::ValuesIn(kCombos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Combos, AgingStopsAtLongAgoAndResetForgetsTheBest) {
  Combos combos;
  combos.Hit(0, 77, false);
  // Enough frames to reach the cap and go on past it, which shows that the age stops there and
  // does not keep counting. Aging leaves the best combo alone; only Reset clears it.
  for (int i = 0; i < 0x100010; i++) combos.Frame();
  EXPECT_EQ(combos.FramesSinceHit(0), Combos::kLongAgo);
  EXPECT_EQ(combos.player(0).best, 77);
  combos.Reset();
  EXPECT_EQ(combos.player(0).best, 0);
  EXPECT_EQ(combos.player(0).hits, 0);
  EXPECT_EQ(combos.FramesSinceHit(0), Combos::kLongAgo);
}

std::vector<std::string> Texts(const std::vector<HudLine>& lines) {
  std::vector<std::string> texts;
  for (const HudLine& l : lines) texts.push_back(l.text);
  return texts;
}

TEST(Combos, LinesForTwoHundredFortyFrames) {
  Combos combos;
  combos.Hit(0, 30, false);
  std::vector<HudLine> lines;
  combos.Hud(0, lines, 0.17f, true, "stun 3 / 40");
  // A single hit shows its damage without a hit count; the count appears from the second hit on,
  // as in the next check.
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"30", "best 30", "stun 3 / 40"}));
  ASSERT_EQ(lines.size(), 3u);
  // Lines lie 0.06 apart, starting from the height passed in: 0.17, 0.23, 0.29.
  EXPECT_FLOAT_EQ(lines[1].y, 0.23f);
  EXPECT_FLOAT_EQ(lines[2].y, 0.29f);
  EXPECT_EQ(lines[0].alignment, -1);
  EXPECT_FLOAT_EQ(lines[0].x, 0.03f);

  combos.Hit(1, 20, false);
  combos.Hit(1, 15, true);
  lines.clear();
  combos.Hud(1, lines, 0.17f, false, "");
  // With the flag false there is no best line, and an empty extra text adds no line either.
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"2 hits  35"}));
  EXPECT_EQ(lines[0].alignment, 1);
  EXPECT_FLOAT_EQ(lines[0].x, 0.97f);

  // After 239 frames the combo and best lines still show; the one frame that follows makes 240 and
  // removes both.
  for (int i = 0; i < 239; i++) combos.Frame();
  lines.clear();
  combos.Hud(1, lines, 0.17f, true, "");
  EXPECT_EQ(lines.size(), 2u);
  combos.Frame();
  lines.clear();
  combos.Hud(1, lines, 0.17f, true, "stun 1 / 2");
  ASSERT_EQ(Texts(lines), (std::vector<std::string>{"stun 1 / 2"}));
  // The extra text outlives the combo lines and moves up to the first line's height.
  EXPECT_FLOAT_EQ(lines[0].y, 0.17f);
  lines.clear();
  combos.Hud(1, lines, 0.17f, true, "");
  EXPECT_TRUE(lines.empty());
}

TEST(Combos, SavedFormRoundTripsAndIsBroughtIntoRange) {
  Combos combos;
  combos.Hit(1, 99, false);
  combos.Frame();
  std::vector<uint8_t> bytes = SavedBytes(combos);
  // Two players of 16 bytes each.
  ASSERT_EQ(bytes.size(), 32u);
  Combos loaded;
  EXPECT_TRUE(LoadBytes(loaded, bytes));
  EXPECT_EQ(loaded.player(1).damage, 99);
  EXPECT_EQ(loaded.FramesSinceHit(1), 1);
  EXPECT_EQ(loaded.FramesSinceHit(0), Combos::kLongAgo);

  // Filled with 0x7F, the age reads as a huge positive number and is cut down to kLongAgo. Filled
  // with 0xFF, it reads as -1 and is raised to 0.
  std::vector<uint8_t> wild(32, 0x7F);
  EXPECT_TRUE(LoadBytes(loaded, wild));
  EXPECT_EQ(loaded.FramesSinceHit(0), Combos::kLongAgo);
  wild.assign(32, 0xFF);
  EXPECT_TRUE(LoadBytes(loaded, wild));
  EXPECT_EQ(loaded.FramesSinceHit(1), 0);

  // One byte less than the saved form needs, so the load must report failure.
  std::vector<uint8_t> shortBytes(31, 0);
  EXPECT_FALSE(LoadBytes(loaded, shortBytes));
  EXPECT_EQ(loaded.FramesSinceHit(1), 0);
}

// Each player's 16 bytes: every field at its offset lands in its own place and saves back.
TEST(Combos, TheSavedFieldsLieAtTheirOffsets) {
  std::vector<uint8_t> bytes;
  for (size_t p = 0; p < 2; ++p) {
    // The base differs per player, 0x100 and 0x200, and the amount added differs per field, so a
    // swapped field or player gives a wrong number.
    const uint64_t n = 0x100 * (p + 1);
    PutFields(bytes, 16 * p,
              {{0, 2, n + 1},
               {2, 2, n + 2},
               {4, 2, 0},
               {6, 2, n + 3},
               {8, 2, n + 4},
               {10, 2, 0},
               {12, 4, n + 5}});
  }
  Combos combos;
  ASSERT_TRUE(LoadBytes(combos, bytes));
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const unsigned n = 0x100u * unsigned(p + 1);
    EXPECT_EQ(combos.player(p).lastDamage, n + 1);
    EXPECT_EQ(combos.player(p).damage, n + 2);
    EXPECT_EQ(combos.player(p).hits, n + 3);
    EXPECT_EQ(combos.player(p).best, n + 4);
    EXPECT_EQ(combos.FramesSinceHit(p), int32_t(n + 5));
  }
  // Comparing all the bytes also covers offsets 4 and 10, which no field check reads: they go in
  // as 0 and must come back as 0.
  EXPECT_EQ(SavedBytes(combos), bytes);
}

}  // namespace
}  // namespace velcor::testing
