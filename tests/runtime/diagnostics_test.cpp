// The diagnostics channel: fatal endings, rationed reports, and the debug switches as an
// environment gives them.
#include "runtime/diagnostics.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace velcor {
namespace {

// The switches from an environment that holds the one variable (text null: none at all).
DebugSwitches ReadWith(const char* name, const char* text) {
  // The lookup answers null for every name but `name`, so each case sets one switch and leaves the
  // others unset.
  return ReadDebugSwitches(
      [&](const char* asked) { return text && std::strcmp(asked, name) == 0 ? text : nullptr; });
}

const char* Shown(const char* text) { return text ? text : "(unset)"; }

// Text that is not a number still counts as set: "" and "abc" give 0, and only a missing variable
// gives nullopt. The prefix picks the base, so "010" is octal 8. 0x1FFFFFFFF keeps its low 32
// bits, all ones, which read as -1.
TEST(DebugSwitches, LayersAreAMaskInAnyBase) {
  struct Case {
    const char* text;
    std::optional<int32_t> layers;
  } cases[] = {{nullptr, std::nullopt}, {"0x3", 3}, {"010", 8},  {"6", 6},
               {"", 0},                 {"abc", 0}, {"0x1FFFFFFFF", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ReadWith("VELCOR_LAYERS", c.text).layers, c.layers) << Shown(c.text);
}

// The result is clamped to 0 to 64, so "100" and the twenty-digit number give 64 and "-5" gives 0.
// Reading stops at the first character that cannot continue a decimal number: "0x20" gives 0 and
// "12px" gives 12.
TEST(DebugSwitches, WideIsADecimalNumberWithinTheWidening) {
  struct Case {
    const char* text;
    std::optional<int> wide;
  } cases[] = {{nullptr, std::nullopt}, {"32", 32}, {"0", 0},     {"64", 64},  {"100", 64},
               {"-5", 0},               {"", 0},    {"abc", 0},   {"0x20", 0}, {" 7", 7},
               {"12px", 12},            {"99999999999999999999", 64}};
  for (const Case& c : cases)
    EXPECT_EQ(ReadWith("VELCOR_WIDE", c.text).wide, c.wide) << Shown(c.text);
}

TEST(DebugSwitches, FlagsAreSetWhateverTheirValue) {
  struct Flag {
    const char* name;
    bool DebugSwitches::*member;
  } flags[] = {{"VELCOR_UNMAPPED", &DebugSwitches::unmapped},
               {"VELCOR_QSOUND_LOG", &DebugSwitches::qsoundLog},
               {"VELCOR_SOUND_COMMANDS", &DebugSwitches::soundCommands},
               {"VELCOR_SOUND_GAPS", &DebugSwitches::soundGaps}};
  for (const Flag& flag : flags) {
    // The cast gives the braced list a single element type; a bare nullptr beside string literals
    // would not deduce.
    for (const char* text : {(const char*)nullptr, "", "0", "1", "no"}) {
      const DebugSwitches s = ReadWith(flag.name, text);
      for (const Flag& other : flags)
        EXPECT_EQ(s.*other.member, other.name == flag.name && text != nullptr)
            << flag.name << "=" << Shown(text) << ": " << other.name;
    }
  }
}

// The text is kept as it stands, neither split at commas nor trimmed; unset and empty both give an
// empty list.
TEST(DebugSwitches, SkipRewritesKeepsItsList) {
  struct Case {
    const char* text;
    std::string list;
  } cases[] = {{nullptr, ""}, {"", ""}, {"HitTest", "HitTest"}, {"A,B", "A,B"}, {" A,", " A,"}};
  for (const Case& c : cases)
    EXPECT_EQ(ReadWith("VELCOR_SKIP_REWRITES", c.text).skipRewrites, c.list) << Shown(c.text);
}

TEST(DebugSwitchesDeathTest, TheEnvironmentIsReadOnceOnFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, nothing read yet
  // The variables change only in the child process. Unsetting VELCOR_UNMAPPED after the first
  // Debug() call must make no difference, so exit code 0 needs both the first reading and the kept
  // one to be right.
  EXPECT_EXIT(
      {
        setenv("VELCOR_UNMAPPED", "", 1);
        setenv("VELCOR_WIDE", "12", 1);
        const bool read = Debug().unmapped && Debug().wide == 12;
        unsetenv("VELCOR_UNMAPPED");
        std::exit(read && Debug().unmapped ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Report counts `left` down through a reference: with 2 left, three calls print twice and stop at
// 0. A ration at 0 or below prints nothing and is not lowered further, so -1 stays -1.
TEST(Report, PrintsWhileTheRationLasts) {
  struct Case {
    int left, calls;
    std::string printed;
    int leftAfter;
  } cases[] = {{2, 3, "report 0\nreport 1\n", 0},
               {5, 1, "report 0\n", 4},
               {0, 2, "", 0},
               {-1, 1, "", -1}};
  for (const Case& c : cases) {
    int left = c.left;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < c.calls; ++i) Report(left, "report %d", i);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << c.left;
    EXPECT_EQ(left, c.leftAfter) << c.left;
  }
}

TEST(Report, AppendPutsALineTogether) {
  std::string line = "  Z80:";
  Append(line, " %02X=%04X", 0x12, 0xABCD);
  Append(line, "%s", "");
  // Long enough to show that a piece of 300 characters is appended whole.
  const std::string longer(300, 'x');
  Append(line, " %s", longer.c_str());
  EXPECT_EQ(line, "  Z80: 12=ABCD " + longer);
}

TEST(FatalDeathTest, PrintsTheLineAndEnds) {
  EXPECT_EXIT(Fatal(3, "the hook %s at %06X", "Late", 0x404u), ::testing::ExitedWithCode(3),
              "the hook Late at 000404\n");
  EXPECT_EXIT(Fatal(1, "no rewrite"), ::testing::ExitedWithCode(1), "no rewrite\n");
  // kAbortCode ends the process by SIGABRT instead of an exit code, and the line must still reach
  // stderr first.
  EXPECT_EXIT(Fatal(kAbortCode, "routine %04X entered at %04X", 0x10u, 0x12u),
              ::testing::KilledBySignal(SIGABRT), "routine 0010 entered at 0012\n");
}

}  // namespace
}  // namespace velcor
