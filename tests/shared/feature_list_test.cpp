/*
 * Checks the text form of a feature list both ways: FeatureListText writes a line per feature and
 * ParseFeatureList reads the lines back. Fields are split by tabs and choices by bars, and the
 * flags stand third in a line though they come fifth in FeatureInfo. The two are not exact
 * inverses, because features with flag 8 are not written.
 */
#include "shared/feature_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using recomp::FeatureInfo;

// The choices field and its tab are written only when there are choices. Flags are written in
// decimal, so 0x24 becomes 36.
TEST(FeatureListText, WritesOneTabbedLinePerFeature) {
  struct Case {
    const char* name;
    std::vector<FeatureInfo> list;
    std::string text;
  } cases[] = {
      {"switch", {{"skip_intro", "Game", "Skip intro", "Straight to the title.", 2, {}}},
       "skip_intro\tGame\t2\tSkip intro\tStraight to the title.\n"},
      {"choices joined by bars", {{"run_ahead", "Game", "Run-ahead", "Help.", 0, {"Off", "1 frame", "2 frames"}}},
       "run_ahead\tGame\t0\tRun-ahead\tHelp.\tOff|1 frame|2 frames\n"},
      {"flags in decimal", {{"a", "P", "A", "H", 0x24, {}}}, "a\tP\t36\tA\tH\n"},
      {"session features left out",
       {{"a", "P", "A", "H", 0, {}}, {"training_mode", "P", "T", "H", 8, {"x"}}, {"b", "P", "B", "H", 0x10, {}}},
       "a\tP\t0\tA\tH\nb\tP\t16\tB\tH\n"},
      {"empty list", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(recomp::FeatureListText(c.list), c.text) << c.name;
}

// Reading is lenient: a line with fewer than five fields is dropped alone, flags without a leading
// digit become 0, and a seventh field is ignored.
TEST(ParseFeatureList, ReadsTheTextBack) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<FeatureInfo> list;
  } cases[] = {
      {"switch", "k\tp\t6\tl\th\n", {{"k", "p", "l", "h", 6, {}}}},
      {"choices and crlf", "k\tp\t6\tl\th\tA|B|C\r\n", {{"k", "p", "l", "h", 6, {"A", "B", "C"}}}},
      {"flags not a number", "k\tp\tx\tl\th", {{"k", "p", "l", "h", 0, {}}}},
      {"flags read up to the first non-digit", "k\tp\t16abc\tl\th\t\n", {{"k", "p", "l", "h", 16, {}}}},
      {"four fields skipped", "k\tp\t0\tl\nm\tp\t0\tl\th\n", {{"m", "p", "l", "h", 0, {}}}},
      {"empty choices kept but not after the last bar", "k\tp\t0\tl\th\t|a||b|\textra\n",
       {{"k", "p", "l", "h", 0, {"", "a", "", "b"}}}},
      {"empty fields count", "\t\t\t\t\n", {{"", "", "", "", 0, {}}}},
      {"no lines", "", {}},
      {"blank lines skipped", "\n\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(recomp::ParseFeatureList(c.text), c.list) << c.name;
}

TEST(ParseFeatureList, RoundTripsEveryListedFeature) {
  std::vector<FeatureInfo> list = {
      {"run_ahead", "Game", "Run-ahead", "Sooner.", 0, {"Off", "1 frame", "2 frames"}},
      {"widescreen", "Display", "Widescreen", "Wider.", 0x12, {}},
      {"frame_meter", "Training mode", "Frame meter", "Frames.", 0x20, {}},
      {"survival", "Modes", "Survival", "Run-only.", 0x8, {}},
      {"stage", "Battle", "Stage", "Where.", 0x4, {"Own choice", "Harbour"}},
  };
  std::vector<FeatureInfo> listed = list;
  // Entry 3 is survival, whose flag 8 keeps it out of the text; this index must follow if the list
  // is reordered.
  listed.erase(listed.begin() + 3);
  EXPECT_EQ(recomp::ParseFeatureList(recomp::FeatureListText(list)), listed);
}

}  // namespace
