/*
 * Checks how the text of a settings file turns into one value per feature, and how changing a
 * feature or the preset rewrites that text. The tests share one feature list, whose order fixes
 * the meaning of the indices and value vectors, and load their text through a small holder that
 * owns a fresh folder. Under "pure" and "enhanced" the preset supplies values for features without
 * a text; a single change writes the values out and moves to "custom". Expected files are compared
 * whole, so the order of lines matters as well as their values.
 */
#include "shared/presets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

namespace {

using recomp::FeatureInfo;
using recomp::Ini;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// Index:       0     1     2     3       4       5       6
const std::vector<FeatureInfo> kList = {
    {"sw", "P", "Switch", "", 0, {}},
    {"en", "P", "Enhanced", "", recomp::kFeatureEnhanced, {}},
    {"ra", "Game", "Run-ahead", "", 0, {"Off", "1 frame", "2 frames"}},
    {"one_a", "Modes", "A", "", recomp::kFeatureOneOf, {}},
    {"one_b", "Modes", "B", "", recomp::kFeatureOneOf | recomp::kFeatureEnhanced, {}},
    {"one_c", "Other", "C", "", recomp::kFeatureOneOf, {}},
    {"sess", "P", "Session", "", recomp::kFeatureSession | recomp::kFeatureEnhanced, {}},
};

// An Ini holding the text, read from a fresh file.
struct Settings {
  // Declared before the Ini because members are built in this order and the Ini's path comes from
  // the folder.
  TempFolder folder;
  Ini ini;
  // The Ini gets its path before the file exists; the text must be written before load() reads it.
  explicit Settings(const std::string& text) : ini(folder / "settings.ini") {
    WriteFile(folder / "settings.ini", text);
    ini.load();
  }
  // Returns the file as written to disk, not the state in memory. The check is an EXPECT because
  // an ASSERT cannot be used in a function that returns a value.
  std::string Saved() {
    EXPECT_TRUE(ini.save());
    return ReadFile(folder / "settings.ini");
  }
};

TEST(Presets, LeadingNumberAndOffWords) {
  struct Case {
    const char* text;
    // Numbers beyond 32 bits stop at the nearest limit. The lowest is written as -2147483647 - 1
    // because 2147483648 does not fit an int before the minus is applied.
    int32_t number;
    // Off words match exactly and in lower case: "OFF" and "00" both give the number 0 yet are not
    // off, and neither is the empty text.
    bool off;
  } cases[] = {
      {"0", 0, true},       {"no", 0, true},     {"off", 0, true},     {"false", 0, true},
      {"OFF", 0, false},    {"1", 1, false},     {" 12x", 12, false},  {"-3", -3, false},
      {"+7", 7, false},     {"yes", 0, false},   {"", 0, false},       {"99999999999", 2147483647, false},
      {"-99999999999", -2147483647 - 1, false},  {"00", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recomp::LeadingNumber(c.text), c.number) << c.text;
    EXPECT_EQ(recomp::SettingOff(c.text), c.off) << c.text;
  }
}

// A missing and an empty preset both read as "pure", while an unknown name is passed on as it
// stands.
TEST(Presets, PresetDefaultsToPure) {
  EXPECT_EQ(recomp::Preset(Settings("").ini), "pure");
  EXPECT_EQ(recomp::Preset(Settings("[features]\npreset=\n").ini), "pure");
  EXPECT_EQ(recomp::Preset(Settings("[features]\npreset=enhanced\n").ini), "enhanced");
  EXPECT_EQ(recomp::Preset(Settings("[features]\npreset=odd\n").ini), "odd");
}

TEST(Presets, StoredTextsBecomeValues) {
  struct Case {
    const char* name;
    std::string text;
    // One value per entry of kList, in its order. Under "enhanced" indices 1 and 4 become 1; index
    // 6 has the same flag but stays 0 because it is a session feature. "ra" has three choices, 0
    // to 2, so 7 reads as 0, while -1 reads as 1. With one_a=1 under "enhanced", one_b drops to 0
    // because one_a comes first on their page.
    std::vector<int32_t> values;
  } cases[] = {
      {"pure by default", "", {0, 0, 0, 0, 0, 0, 0}},
      {"enhanced turns flag-2 features on", "[features]\npreset=enhanced\n", {0, 1, 0, 0, 1, 0, 0}},
      {"enhanced in other case reads as pure", "[features]\npreset=Enhanced\n", {0, 0, 0, 0, 0, 0, 0}},
      {"custom leaves untold features off", "[features]\npreset=custom\n", {0, 0, 0, 0, 0, 0, 0}},
      {"stored text beats the preset", "[features]\npreset=enhanced\nen=off\none_b=false\n", {0, 0, 0, 0, 0, 0, 0}},
      {"switch texts", "[features]\nsw=5\nen=OFF\n", {1, 1, 0, 0, 0, 0, 0}},
      {"words and negatives count as on", "[features]\nsw=x\nen=-3\n", {1, 1, 0, 0, 0, 0, 0}},
      {"choice in range", "[features]\nra=2\n", {0, 0, 2, 0, 0, 0, 0}},
      {"choice past the last reads as the first", "[features]\nra=7\n", {0, 0, 0, 0, 0, 0, 0}},
      {"choice below 1 reads as 1", "[features]\nra=-1\n", {0, 0, 1, 0, 0, 0, 0}},
      {"choice with trailing text", "[features]\nra= 2 frames\n", {0, 0, 2, 0, 0, 0, 0}},
      {"one-of: the earlier wins", "[features]\none_a=1\none_b=1\n", {0, 0, 0, 1, 0, 0, 0}},
      {"one-of: the later when the earlier is off", "[features]\none_a=0\none_b=1\n", {0, 0, 0, 0, 1, 0, 0}},
      {"one-of: other pages are other groups", "[features]\none_a=1\none_c=1\n", {0, 0, 0, 1, 0, 1, 0}},
      {"one-of under enhanced", "[features]\npreset=enhanced\none_a=1\n", {0, 1, 0, 1, 0, 0, 0}},
      {"session features never read", "[features]\nsess=1\n", {0, 0, 0, 0, 0, 0, 0}},
      {"other sections do not count", "[video]\nsw=1\n[features]\n", {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recomp::FeatureValues(Settings(c.text).ini, kList), c.values) << c.name;
  }
}

// Leaving a preset writes every feature except session ones with the value it had, so that
// "custom" reads the same apart from the change. Existing lines keep their place and new ones
// follow in list order. Under "enhanced", setting one_a writes en=1, but one_b=0 because the two
// exclude each other.
TEST(Presets, SetFeatureWritesExplicitValues) {
  struct Case {
    const char* name;
    std::string text;
    size_t index;
    // Written as given, even 2 for a switch. Any of the non-zero values here turns off the rest of
    // the group; 0 leaves the others alone.
    int32_t value;
    std::string saved;
  } cases[] = {
      {"under pure", "", 0, 1,
       "[features]\nsw=1\nen=0\nra=0\none_a=0\none_b=0\none_c=0\npreset=custom\n"},
      {"under enhanced", "[features]\npreset=enhanced\nra=2\n", 3, 1,
       "[features]\npreset=custom\nra=2\nsw=0\nen=1\none_a=1\none_b=0\none_c=0\n"},
      {"custom: group members stored on are turned off", "[features]\npreset=custom\none_b=1\n", 3, 1,
       "[features]\npreset=custom\none_b=0\none_a=1\n"},
      {"custom: empty group texts are written off", "[features]\npreset=custom\n", 3, 1,
       "[features]\npreset=custom\none_a=1\none_b=0\n"},
      {"custom: off words stay as written", "[features]\npreset=custom\none_b=no\n", 3, 2,
       "[features]\npreset=custom\none_b=no\none_a=2\n"},
      {"custom: zero leaves the group", "[features]\npreset=custom\none_b=1\n", 3, 0,
       "[features]\npreset=custom\none_b=1\none_a=0\n"},
      {"session feature never written", "[features]\npreset=enhanced\n", 6, 1, "[features]\npreset=enhanced\n"},
      {"index past the end", "[features]\npreset=enhanced\n", 7, 1, "[features]\npreset=enhanced\n"},
      {"bindings left alone", "[keyboard1]\nup=W\n\n[features]\npreset=custom\n", 2, 1,
       "[keyboard1]\nup=W\n\n[features]\npreset=custom\nra=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s(c.text);
    recomp::SetFeature(s.ini, kList, c.index, c.value);
    EXPECT_EQ(s.Saved(), c.saved);
  }
}

// Whatever the preset, a change leaves every other feature reading as it did.
TEST(Presets, SetFeatureChangesOnlyTheFeature) {
  for (const char* preset : {"pure", "enhanced", "custom"}) {
    // Index 3 is left out because turning it on under "enhanced" also turns off one_b, and 6
    // because session features are not written. Index 5 is alone in its group.
    for (size_t index : {0, 1, 2, 5}) {
      SCOPED_TRACE(std::string(preset) + " " + kList[index].key);
      Settings s(std::string("[features]\npreset=") + preset + "\nsw=1\n");
      // Read before the change, so it holds what the preset gives, with sw=1 on top.
      std::vector<int32_t> expected = recomp::FeatureValues(s.ini, kList);
      expected[index] = 1;
      recomp::SetFeature(s.ini, kList, index, 1);
      EXPECT_EQ(recomp::Preset(s.ini), "custom");
      EXPECT_EQ(recomp::FeatureValues(s.ini, kList), expected);
    }
  }
}

// Writer A read the file under "enhanced"; writer B changed a feature since. A's change, worked
// out under the lock from the file as B left it, keeps B's.
TEST(Presets, AChangeMadeOnTheFileAsItIsKeepsAnotherWritersChange) {
  struct Case {
    const char* name;
    // The change to make, handed to save_changes as a function so that it can run on the file's
    // current state.
    std::function<void(Ini&)> mine;
    std::string saved;
  } cases[] = {
      {"a feature", [](Ini& f) { recomp::SetFeature(f, kList, 0, 1); },
       "[features]\npreset=custom\nsw=1\nen=0\nra=0\none_a=0\none_b=1\none_c=0\n"},
      {"a preset", [](Ini& f) { recomp::SetPreset(f, kList, "pure"); },
       "[features]\npreset=pure\nsw=\nen=\nra=\none_a=\none_b=\none_c=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings a("[features]\npreset=enhanced\n");
    Ini b(a.ini.path());
    b.load();
    std::string message;
    // B leaves the file under "custom" with en=0 and one_b=1. Had A worked from its own older
    // copy, where "enhanced" still applied, it would have written en=1.
    ASSERT_TRUE(b.save_changes(message, [](Ini& f) { recomp::SetFeature(f, kList, 1, 0); }));
    ASSERT_TRUE(a.ini.save_changes(message, c.mine)) << message;
    EXPECT_EQ(ReadFile(a.ini.path()), c.saved);
    // A's Ini in memory must agree with the saved file too, so it is compared with a fresh read of
    // the expected text.
    EXPECT_EQ(recomp::FeatureValues(a.ini, kList), recomp::FeatureValues(Settings(c.saved).ini, kList));
  }
}

// Choosing "pure" or "enhanced" empties the feature texts that have a line, because a stored text
// would beat the preset. Lines of keys outside the list, such as "kept", stay, and "custom" keeps
// all texts since they are its values.
TEST(Presets, ChoosingAPreset) {
  struct Case {
    const char* name;
    std::string text;
    const char* preset;
    std::string saved;
    std::vector<int32_t> values;
  } cases[] = {
      {"pure after custom empties feature texts", "[features]\npreset=custom\nsw=1\nra=2\nkept=5\nen=\n", "pure",
       "[features]\npreset=pure\nsw=\nra=\nkept=5\nen=\n", {0, 0, 0, 0, 0, 0, 0}},
      {"enhanced after custom", "[features]\npreset=custom\nsw=1\none_a=1\n", "enhanced",
       "[features]\npreset=enhanced\nsw=\none_a=\n", {0, 1, 0, 0, 1, 0, 0}},
      {"custom keeps the texts", "[features]\npreset=pure\nsw=1\n", "custom",
       "[features]\npreset=custom\nsw=1\n", {1, 0, 0, 0, 0, 0, 0}},
      {"no lines are added", "", "enhanced", "[features]\npreset=enhanced\n", {0, 1, 0, 0, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s(c.text);
    recomp::SetPreset(s.ini, kList, c.preset);
    // Checked before saving, so the values come from the Ini in memory right after the change.
    EXPECT_EQ(recomp::FeatureValues(s.ini, kList), c.values);
    EXPECT_EQ(s.Saved(), c.saved);
  }
}

}  // namespace
