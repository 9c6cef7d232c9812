/*
 * Checks how the launcher describes its game, judges and finds a ROM set, and builds the game's
 * command line. The description holds toggles, controls and pointers to the functions for checking
 * and finding the set, and the tests call those functions directly on temporary folders. For a
 * start, values from launcher.ini are combined with the toggles' defaults and requirements, and
 * the description's builder turns them into arguments.
 */
#include "launcher/description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/launcher_files.h"
#include "shared/trvn_roms.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using launcher::Check;
using testfiles::TempFolder;
using testfiles::WriteFile;

// Every file of the set in folder, small and of equal size, so the set loads.
void WriteUsableSet(const fs::path& folder) {
  fs::create_directories(folder);
  // The loop below keeps pointers to members of this list, so it has to be a named variable that
  // outlives the loop.
  velcor::RomList list = trvn::ParsedRomLists();
  for (const auto* files : {&list.program_files, &list.graphics_files, &list.sound_files,
                            &list.sample_files})
    for (const velcor::RomFile& f : *files) WriteFile(folder / f.name, std::string(16, '\x5a'));
}

TEST(ParseToggles, RecordsAreCutAtBarsAndTrimmedOfBlanksOnly) {
  // Two bars end a record and one bar ends a field. Of the six records here, "single|bar" is
  // dropped for its missing third field and the next for a name that is empty once trimmed. Bars
  // after the second field belong to the help text.
  auto toggles = launcher::parse_toggles(
      "a|A|one||  b  |  B  |  two  ||single|bar|| |empty name|x||c|C|help | with bar||\td|D|\t");
  ASSERT_EQ(toggles.size(), 4u);
  EXPECT_EQ(toggles[0].name, "a");
  EXPECT_EQ(toggles[0].label, "A");
  EXPECT_EQ(toggles[0].help, "one");
  EXPECT_EQ(toggles[1].name, "b");
  EXPECT_EQ(toggles[1].label, "B");
  EXPECT_EQ(toggles[1].help, "two");
  EXPECT_EQ(toggles[2].name, "c");
  EXPECT_EQ(toggles[2].help, "help | with bar");
  EXPECT_EQ(toggles[3].name, "\td");  // tabs stay
  EXPECT_EQ(toggles[3].help, "\t");
  EXPECT_TRUE(launcher::parse_toggles("").empty());
}

TEST(Describe, ThisGamesToggleControlsAndKeys) {
  const launcher::Description& d = launcher::describe();
  // Comparing addresses shows that each call hands out the same object, not a copy.
  EXPECT_EQ(&d, &launcher::describe());
  ASSERT_EQ(d.toggles.size(), 2u);
  EXPECT_STREQ(d.toggles[0].name, "fullscreen");
  EXPECT_STREQ(d.toggles[0].label, "Full screen");
  EXPECT_STREQ(d.toggles[1].name, "widescreen");
  EXPECT_STREQ(d.toggles[1].label, "Widescreen");
  EXPECT_STREQ(d.toggles[1].help,
               "Fights are shown and played in 16:9, with more of the stage on each side.");
  for (const launcher::Toggle& t : d.toggles) {
    EXPECT_FALSE(t.default_on);
    EXPECT_EQ(t.required, nullptr);
  }
  EXPECT_EQ(d.controls.rows, port::BindingTable().rows);
  EXPECT_EQ(d.controls.count, 12);
  EXPECT_EQ(d.controls.players, 2);
  EXPECT_TRUE(d.uses_game_file);
  EXPECT_STREQ(d.game_file_key, "rom");
  // These are the functions tested below, so their results hold for what the description offers.
  EXPECT_EQ(d.check, &launcher::check_rom_set);
  EXPECT_EQ(d.find_game_file, &launcher::find_rom_set);
  ASSERT_EQ(d.key_help.size(), 1u);
  EXPECT_STREQ(d.key_help[0].label, "Keys");
  EXPECT_NE(std::string(d.game_file_help)
                .find("the arcade ROM set trvnu (Torvane, USA 950605). Only this version works."),
            std::string::npos);
}

// Status 0 comes with the name of the set as its message, and status 2 with the reason for
// refusing it.
TEST(CheckRomSet, GoneEmptyUsableAndBrokenSets) {
  TempFolder folder;
  fs::path set = folder / "set";
  WriteUsableSet(set);
  Check usable = launcher::check_rom_set(set.string());
  EXPECT_EQ(usable.status, 0) << usable.message;
  EXPECT_EQ(usable.message, "Torvane (USA 950605)");

  // An empty path gets the same answer as a path where nothing exists.
  for (std::string gone : {std::string(), (folder / "nothing").string()}) {
    Check c = launcher::check_rom_set(gone);
    EXPECT_EQ(c.status, 2);
    EXPECT_EQ(c.message, "It isn't there any more.");
  }

  fs::remove(set / "kx7.02a");
  Check missing = launcher::check_rom_set(set.string());
  EXPECT_EQ(missing.status, 2);
  // rfind with position 0 can match only at the very start, so this tests the beginning of the
  // message and leaves its end open.
  EXPECT_EQ(missing.message.rfind("Not usable: missing file: " + (set / "kx7.02a").string() +
                                      ". This port needs the set trvnu",
                                  0),
            0u)
      << missing.message;

  // The file exists and has the right name, so the refusal must come from its content.
  WriteFile(folder / "trvnu.zip", "not a zip at all");
  Check not_zip = launcher::check_rom_set((folder / "trvnu.zip").string());
  EXPECT_EQ(not_zip.status, 2);
  EXPECT_NE(not_zip.message.find(" is not a zip file. "), std::string::npos) << not_zip.message;
}

TEST(FindRomSet, LooksInTheStartAndItsParentsForAUsableRomFolder) {
  TempFolder folder;
  fs::path start = folder / "a" / "b" / "c";
  fs::create_directories(start);
  // The search climbs beyond the temporary folder, so a usable "rom" folder in one of the
  // directories above it would make this fail.
  EXPECT_EQ(launcher::find_rom_set(start.string()), "");
  EXPECT_EQ(launcher::find_rom_set(""), "");

  WriteUsableSet(folder / "a" / "rom");                    // the grandparent's
  WriteFile(folder / "a" / "b" / "rom", "a file, not a folder");
  EXPECT_EQ(launcher::find_rom_set(start.string()), (folder / "a" / "rom").string());

  // An empty folder fails the check, and the search must then go on upwards instead of stopping at
  // the nearest "rom".
  fs::create_directories(start / "rom");  // nearer, but not usable
  EXPECT_EQ(launcher::find_rom_set(start.string()), (folder / "a" / "rom").string());
}

TEST(FindRomSet, SearchesEightFoldersAtMost) {
  TempFolder folder;
  fs::path start = folder.path();
  for (int i = 0; i < 8; ++i) start /= "d";
  fs::create_directories(start);
  // This check accepts any path, so find_rom_folder itself has to notice that a "rom" folder isn't
  // there.
  auto any = [](const std::string&) { return Check{0, ""}; };
  fs::path seventh_parent = folder / "d";
  fs::create_directories(folder / "rom");  // the eighth parent's
  // The start counts as the first of the eight, so seven parents are searched. With eight levels
  // of "d", the temporary folder is the eighth parent and its "rom" is out of reach.
  EXPECT_EQ(launcher::find_rom_folder(start.string(), any), "");
  fs::create_directories(seventh_parent / "rom");
  EXPECT_EQ(launcher::find_rom_folder(start.string(), any), (seventh_parent / "rom").string());
}

// launcher.ini with these lines, and the options a start would get.
struct Start {
  // The folder must be declared before ini, because members are built in this order and ini takes
  // its path from it.
  TempFolder folder;
  recomp::Ini ini{folder / "launcher.ini"};
  // The file is written before load(), so the returned options reflect this text.
  std::vector<std::string> Arguments(const std::string& text) {
    WriteFile(folder / "launcher.ini", text);
    ini.load();
    return launcher::arguments_for(ini, "/data folder");
  }
};

TEST(ArgumentsFor, OptionsInOrderWithTogglesAndMute) {
  // The full screen and mute options appear just when on, while widescreen is passed either way,
  // with a leading "-" for off. Only "1" switches something on here: "yes" and "true" count as
  // off.
  struct Case {
    const char* ini;
    std::vector<std::string> tail;  // after --rom, --eeprom and --settings
  } cases[] = {
      {"", {"--features", "-widescreen"}},
      {"[video]\nfullscreen=1\nwidescreen=0\n[audio]\nmuted=1\n",
       {"--fullscreen", "--features", "-widescreen", "--mute"}},
      {"[video]\nwidescreen=1\n[audio]\nmuted=true\n", {"--features", "widescreen"}},
      {"[video]\nfullscreen=yes\nwidescreen=true\n[audio]\nmuted=0\n",
       {"--features", "-widescreen"}},
  };
  for (const Case& c : cases) {
    // A new Start for each case keeps settings of one row from reaching the next.
    Start start;
    // The path contains a space on purpose: it must stay a single argument.
    std::vector<std::string> args = start.Arguments(std::string("[game]\nrom=/my roms/trvnu.zip\n") + c.ini);
    std::vector<std::string> expected = {
        "--rom",      "/my roms/trvnu.zip", "--eeprom", "/data folder/saves/eeprom.bin",
        "--settings", "/data folder/settings.ini"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(args, expected) << c.ini;
  }
}

// A made-up description whose builder reports which toggles count as on.
std::vector<std::string> OnToggles(const launcher::StartInputs& inputs) {
  // The names come back in the order asked here, not in the order of the toggles. "unknown" is in
  // no description and must read as off.
  std::vector<std::string> on;
  for (const char* name : {"base", "needs_base", "loop_a", "unknown"})
    if (inputs.toggle_on(name)) on.push_back(name);
  return on;
}

TEST(ArgumentsFor, AToggleCountsOnlyWhenWhatItRequiresIsOn) {
  launcher::Description d;
  d.game_file_key = "rom";
  d.arguments = OnToggles;
  // The last two fields are the default and the name of the required toggle. loop_a and loop_b are
  // on by default but require each other, so following the requirements must come to an end.
  d.toggles = {{"base", "", "", true, nullptr},
               {"needs_base", "", "", false, "base"},
               {"loop_a", "", "", true, "loop_b"},
               {"loop_b", "", "", true, "loop_a"}};
  TempFolder folder;
  // No launcher.ini is written, so the defaults apply until a value is set below.
  recomp::Ini ini(folder / "launcher.ini");
  EXPECT_EQ(launcher::arguments_for(d, ini, folder.path()),
            (std::vector<std::string>{"base"}));  // a loop of requirements counts as off
  ini.set("video", "needs_base", "1");
  EXPECT_EQ(launcher::arguments_for(d, ini, folder.path()),
            (std::vector<std::string>{"base", "needs_base"}));
  // needs_base is still set to 1, but turning base off takes it down as well, so nothing is left.
  ini.set("video", "base", "0");
  EXPECT_EQ(launcher::arguments_for(d, ini, folder.path()), std::vector<std::string>{});
}

}  // namespace
