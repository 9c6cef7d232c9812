/*
 * Checks the values that game code and frontend hand each other: HUD lines and boxes with a change
 * counter, the slow-motion factor, and pointers into RAM and the program image. All of them are
 * kept for the whole process, so the tests put them back at their end.
 */
#include "port/registry/frontend_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "port/registry/game_memory.h"

namespace {

using velcor::HudBox;
using velcor::HudLine;

// Each step is compared with the list the step before it left, so the order of the steps matters.
// The counter rises by one when the new list differs and stays when it is equal.
TEST(FrontendServices, HudChangesAreCounted) {
  // NaN is unequal even to itself, so handing over the same list twice counts as a change both
  // times.
  const float nan = std::nanf("");
  const std::vector<HudLine> two = {{0.03f, 0.1f, -1, "P1"}, {0.97f, 0.1f, 1, "P2"}};
  struct Step {
    const char* name;
    std::vector<HudLine> lines;
    uint64_t counted;
  } steps[] = {
      {"first list", two, 1},
      {"same list again", two, 0},
      {"other text", {{0.03f, 0.1f, -1, "P1"}, {0.97f, 0.1f, 1, "P3"}}, 1},
      {"other alignment", {{0.03f, 0.1f, 0, "P1"}, {0.97f, 0.1f, 1, "P3"}}, 1},
      {"shorter", {{0.03f, 0.1f, 0, "P1"}}, 1},
      {"not a number is never equal", {{nan, 0.1f, 0, "P1"}}, 1},
      {"not a number again", {{nan, 0.1f, 0, "P1"}}, 1},
      {"cleared", {}, 1},
      {"cleared again", {}, 0},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Only the difference is checked, because the counter is never set back.
    uint64_t before = velcor::HudSerial();
    velcor::SetHud(s.lines);
    EXPECT_EQ(velcor::HudSerial() - before, s.counted);
    EXPECT_EQ(velcor::Hud().size(), s.lines.size());
  }

  const HudBox box = {10, 20, 30, 40, 255, 0, 0, 128};
  HudBox fainter = box;
  fainter.opacity = 64;
  struct BoxStep {
    std::vector<HudBox> boxes;
    uint64_t counted;
  } boxSteps[] = {{{box}, 1}, {{box}, 0}, {{fainter}, 1}, {{fainter, box}, 1}, {{}, 1}, {{}, 0}};
  // Boxes raise the same counter as the lines do.
  for (auto& s : boxSteps) {
    uint64_t before = velcor::HudSerial();
    velcor::SetBoxes(s.boxes);
    EXPECT_EQ(velcor::HudSerial() - before, s.counted);
  }
  velcor::SetHud({});
}

TEST(FrontendServices, SlowMotionIsNeverBelowOne) {
  struct Case {
    int32_t set, read;
  } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {2, 2}, {8, 8}};
  for (const auto& c : cases) {
    velcor::SetSlowMotion(c.set);
    EXPECT_EQ(velcor::SlowMotion(), c.read) << c.set;
  }
  velcor::SetSlowMotion(1);
}

TEST(FrontendServices, RamTakesFullAddresses) {
  // Covers every 16-bit offset. Only the low 16 bits of an address are used: 0xFF8076 and 0x8076
  // both give offset 0x8076, and 0x10000 wraps to 0.
  std::vector<uint8_t> ram(0x10000);
  velcor::SetRam(ram.data());
  struct Case {
    uint32_t address, offset;
  } cases[] = {{0xFF8076, 0x8076}, {0x8076, 0x8076}, {0xFF0000, 0}, {0xFFFFFF, 0xFFFF}, {0x10000, 0}};
  for (const auto& c : cases) EXPECT_EQ(velcor::Ram(c.address), ram.data() + c.offset) << std::hex << c.address;
  velcor::SetRam(nullptr);
  // Without RAM the result is null itself, not null plus the offset.
  EXPECT_EQ(velcor::Ram(0xFF8000), nullptr);
}

TEST(FrontendServices, ProgramImage) {
  std::vector<uint8_t> image(0x400);
  velcor::SetProgram(image.data(), image.size());
  EXPECT_EQ(velcor::Program(0x100), image.data() + 0x100);
  EXPECT_EQ(velcor::ProgramSize(), 0x400u);
  // The image is not copied, so the pointer has to be dropped before the vector is destroyed.
  velcor::SetProgram(nullptr, 0);
}

}  // namespace
