/*
 * Checks the launcher's work on disk: where its folders and the game program lie, and how
 * launcher.ini and settings.ini are read, changed and saved. Most tests build a fresh pair of
 * files, call one launcher function on the loaded Ini objects, and compare the text on disk with
 * the exact text expected. A recurring rule is that the game may write the same files in the
 * meantime, so a change has to be merged into what is on disk now and not into what was loaded
 * earlier. The last part covers key and gamepad bindings, from swapping them in memory to reading
 * them back with the game's own loader.
 */
#include "launcher/launcher_files.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <optional>
#include <string>

#include "shared/ini.h"
#include "shared/presets.h"
#include "tests/shared/hand_edited_bindings.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using recomp::Ini;
using recomp::PadInput;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// Sets an environment variable for one test, in the process's and SDL's copy of the
// environment, and puts the old value back.
class ScopedEnv {
 public:
  // The name is kept as a pointer and must outlive the object; the tests pass literals. The old
  // value is copied, because the text getenv points to may go away when the variable is set.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    Set(value);
  }
  // A variable that was not set before is removed again, not left behind with an empty value.
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }

 private:
  void Set(const char* value) {
    // SDL keeps its own copy of the environment, so a change made with setenv alone might not
    // reach SDL functions. A null value removes the variable from both.
    value ? setenv(name_, value, 1) : unsetenv(name_);
    value ? SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name_, value, true)
          : SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, TrvnHomeElsePreferenceFolder) {
  TempFolder folder;
  // SDL's preference folder lies under XDG_DATA_HOME; keep it in the test's folder.
  ScopedEnv data_home("XDG_DATA_HOME", (folder / "share").c_str());
  {
    ScopedEnv home("TRVN_HOME", (folder / "not made yet").c_str());
    // The folder named by TRVN_HOME is returned as it stands and need not exist yet.
    EXPECT_EQ(launcher::find_data_folder(), folder / "not made yet");
  }
  for (const char* value : {"", static_cast<const char*>(nullptr)}) {
    ScopedEnv home("TRVN_HOME", value);
    fs::path found = launcher::find_data_folder();
    // canonical fails on a path that does not exist, so this also shows that the preference folder
    // has been created. It evens out a trailing slash or a link in the path as well.
    EXPECT_EQ(fs::canonical(found), fs::canonical(folder / "share" / "Torvane"));
  }
}

TEST(DataFolder, RelativeTrvnHomeIsTakenFromTheCurrentFolder) {
  ScopedEnv home("TRVN_HOME", "relative home");
  // The result is absolute, so a later change of the current folder cannot move the data.
  EXPECT_EQ(launcher::find_data_folder(), fs::current_path() / "relative home");
}

TEST(LauncherFolder, IsTheFolderOfThisProgram) {
  // On Linux /proc/self/exe is a link to the running program, here the test itself.
  EXPECT_EQ(launcher::launcher_folder(), fs::canonical("/proc/self/exe").parent_path());
}

TEST(GameProgram, TrvnAppWhenAnythingIsThereElseTrvn) {
  TempFolder folder;
  // With neither program there, the answer is still the path of trvn, so a caller cannot take the
  // result as proof that the file exists.
  EXPECT_EQ(launcher::game_program_in(folder.path()), folder / "trvn");
  WriteFile(folder / "trvn", "");
  EXPECT_EQ(launcher::game_program_in(folder.path()), folder / "trvn");
  // An ordinary existence check follows the link and finds nothing. The link itself has to count,
  // so a broken trvn_app is chosen and not silently replaced by trvn.
  fs::create_symlink(folder / "elsewhere", folder / "trvn_app");  // a link to nothing
  EXPECT_EQ(launcher::game_program_in(folder.path()), folder / "trvn_app");
  EXPECT_EQ(launcher::game_program_path().parent_path(), launcher::launcher_folder());
}

TEST(StartFolders, SavesOnlyWhenKeptAndLogsAlways) {
  TempFolder folder;
  // The data folder "a" does not exist yet either, so its parents are made along with logs. The
  // flag decides about saves alone.
  launcher::make_start_folders(folder / "a", false);
  EXPECT_TRUE(fs::is_directory(folder / "a" / "logs"));
  EXPECT_FALSE(fs::exists(folder / "a" / "saves"));
  launcher::make_start_folders(folder / "b", true);
  EXPECT_TRUE(fs::is_directory(folder / "b" / "saves"));
  EXPECT_EQ(launcher::game_log_path(folder / "b"), folder / "b" / "logs" / "game.log");
}

// launcher.ini and settings.ini in a fresh data folder.
struct Files {
  // The folder comes first because members are built in this order and both Ini objects take their
  // path from it.
  TempFolder folder;
  Ini launcher_ini{folder / "launcher.ini"};
  Ini settings_ini{folder / "settings.ini"};
  Files(const std::string& launcher_text, const std::string& settings_text) {
    // An empty text means no file at all, which is how a new player's folder looks.
    if (!launcher_text.empty()) WriteFile(folder / "launcher.ini", launcher_text);
    if (!settings_text.empty()) WriteFile(folder / "settings.ini", settings_text);
    launcher_ini.load();
    settings_ini.load();
  }
  // Reads the file and not the Ini in memory, so a change that was not saved shows up as a
  // difference.
  std::string Launcher() { return ReadFile(folder / "launcher.ini"); }
  std::string Settings() { return ReadFile(folder / "settings.ini"); }
};

TEST(FirstRun, EnhancedOnlyForANewPlayer) {
  Files fresh("", "");
  launcher::first_run_preset(fresh.launcher_ini, fresh.settings_ini);
  EXPECT_EQ(fresh.Settings(), "[features]\npreset=enhanced\n");
  EXPECT_EQ(fresh.Launcher(), "[launcher]\npreset_chosen=1\n");
  // A second start changes neither file.
  fresh.settings_ini.set("features", "preset", "pure");
  launcher::first_run_preset(fresh.launcher_ini, fresh.settings_ini);
  EXPECT_EQ(fresh.Settings(), "[features]\npreset=enhanced\n");

  // A player who has a preset keeps it, and is still marked as having chosen, so the question does
  // not come up at a later start.
  Files custom("", "[features]\npreset=custom\n");
  launcher::first_run_preset(custom.launcher_ini, custom.settings_ini);
  EXPECT_EQ(custom.Settings(), "[features]\npreset=custom\n");
  EXPECT_EQ(custom.Launcher(), "[launcher]\npreset_chosen=1\n");

  // With the mark set, missing settings are not taken for a new player, and no file is created.
  Files chosen("[launcher]\npreset_chosen=1\n", "");
  launcher::first_run_preset(chosen.launcher_ini, chosen.settings_ini);
  EXPECT_FALSE(fs::exists(chosen.folder / "settings.ini"));
}

TEST(Toggles, ValueFollowsTheDefaultForAnyTextButZeroOrOne) {
  struct Case {
    const char* value;
    bool off_by_default, on_by_default;
  } cases[] = {{nullptr, false, true}, {"1", true, true},    {"0", false, false},
               {"yes", false, true},   {"true", false, true}, {"", false, true},
               {"01", false, true}};
  for (const Case& c : cases) {
    // A null value stands for a launcher.ini that does not exist. For the rest, just "0" and "1"
    // are obeyed: "01" and "true" give the toggle's default, false for one and true for the other.
    Files files(c.value ? std::string("[video]\nt=") + c.value + "\n" : "", "");
    launcher::Toggle off{"t", "", "", false, nullptr}, on{"t", "", "", true, nullptr};
    EXPECT_EQ(launcher::toggle_value(files.launcher_ini, off), c.off_by_default)
        << (c.value ? c.value : "none");
    EXPECT_EQ(launcher::toggle_value(files.launcher_ini, on), c.on_by_default)
        << (c.value ? c.value : "none");
  }
}

TEST(Toggles, RequiredTogglesAreSwitchedAlongAndSaved) {
  launcher::Description d;
  // Both wide and hud need base. The hud toggle is on by default, so its own value and its
  // effective state can differ.
  d.toggles = {{"base", "", "", false, nullptr}, {"wide", "", "", false, "base"},
               {"hud", "", "", true, "base"}, {"other", "", "", false, nullptr}};
  Files files("", "");
  EXPECT_FALSE(launcher::toggle_on(d, files.launcher_ini, d.toggles[2]));  // base is off

  // Switching wide on writes base=1 as well, since wide could not take effect without it. That
  // also makes hud effective, with no entry of its own in the file.
  launcher::set_toggle(d, files.launcher_ini, d.toggles[1], true);
  EXPECT_EQ(files.Launcher(), "[video]\nwide=1\nbase=1\n");
  EXPECT_TRUE(launcher::toggle_on(d, files.launcher_ini, d.toggles[1]));
  EXPECT_TRUE(launcher::toggle_on(d, files.launcher_ini, d.toggles[2]));

  // Switching base off writes a 0 for each toggle that needs it. Without hud=0, its default would
  // bring it back as soon as base is on again.
  launcher::set_toggle(d, files.launcher_ini, d.toggles[0], false);
  EXPECT_EQ(files.Launcher(), "[video]\nwide=0\nbase=0\nhud=0\n");

  // A toggle without a requirement leaves base alone, which stays at the 0 from before.
  launcher::set_toggle(d, files.launcher_ini, d.toggles[3], true);
  EXPECT_EQ(files.launcher_ini.get("video", "base"), "0");
}

TEST(Toggles, ARequirementLoopCountsAsOff) {
  launcher::Description d;
  // Both are on by default and each needs the other. Following the requirements must come to an
  // end and give false, where a plain recursion would run for ever.
  d.toggles = {{"a", "", "", true, "b"}, {"b", "", "", true, "a"}};
  Files files("", "");
  EXPECT_FALSE(launcher::toggle_on(d, files.launcher_ini, d.toggles[0]));
}

TEST(Features, PresetAndFeatureChangesAreSavedAtOnce) {
  std::vector<recomp::FeatureInfo> list = {{"sw", "P", "Switch", "", 0, {}}};
  Files files("", "");
  launcher::set_preset(files.settings_ini, list, "pure");
  EXPECT_NE(files.Settings().find("preset=pure"), std::string::npos);
  // The arguments after the list are the feature's index in it and the new value, here 1 for the
  // feature at index 0.
  launcher::set_feature(files.settings_ini, list, 0, 1);
  EXPECT_NE(files.Settings().find("sw=1"), std::string::npos) << files.Settings();
}

// The pages were read before the game changed the files: a change made on them now keeps the
// game's.
TEST(Features, AChangeOnPagesReadEarlierKeepsWhatTheGameWroteSince) {
  const std::vector<recomp::FeatureInfo> list = {{"one_hit", "Cheats", "One hit", "", 0, {}},
                                                 {"no_damage", "Cheats", "No damage", "", 0, {}}};
  Files files("[video]\nbase=1\n", "[features]\npreset=enhanced\n");
  // A second Ini on the same file plays the game. The launcher's object has loaded its values
  // already and does not hear of this save.
  Ini game(files.folder / "settings.ini");
  game.load();
  recomp::SetFeature(game, list, 1, 1);
  ASSERT_TRUE(game.save());
  WriteFile(files.folder / "launcher.ini", "[video]\nbase=0\n");

  // The file ends up with both changes: one_hit from the launcher and no_damage from the game. An
  // empty result means that the change was saved.
  EXPECT_EQ(launcher::set_feature(files.settings_ini, list, 0, 1), "");
  EXPECT_EQ(files.Settings(), "[features]\npreset=custom\none_hit=1\nno_damage=1\n");
  // The object in memory has taken over the game's value too, so pages drawn from it show what is
  // on disk.
  EXPECT_EQ(files.settings_ini.get("features", "no_damage"), "1");

  launcher::Description d;
  d.toggles = {{"base", "", "", false, nullptr}, {"wide", "", "", false, "base"}};
  // Memory still says base=1 while the file says 0. Judged by the old value, base would need no
  // change and wide would be saved without effect; the expected base=1 shows that the requirement
  // was checked against the file.
  EXPECT_EQ(launcher::set_toggle(d, files.launcher_ini, d.toggles[1], true), "");
  EXPECT_EQ(files.Launcher(), "[video]\nbase=1\nwide=1\n");

  // What the launcher wrote before is not written again by its next change.
  WriteFile(files.folder / "launcher.ini", "[video]\nbase=1\nwide=0\n");
  EXPECT_EQ(launcher::set_muted(files.launcher_ini, true), "");
  EXPECT_EQ(files.Launcher(), "[video]\nbase=1\nwide=0\n\n[audio]\nmuted=1\n");
}

// The launcher's own change turned the preset into values; the game changed one of them since:
// the launcher's next change keeps the game's.
TEST(Features, AChangeSavedBeforeIsNotWrittenAgain) {
  const std::vector<recomp::FeatureInfo> list = {{"one_hit", "Cheats", "One hit", "", 0, {}},
                                                 {"no_damage", "Cheats", "No damage", "", 0, {}}};
  Files files("", "[features]\npreset=enhanced\n");
  EXPECT_EQ(launcher::set_feature(files.settings_ini, list, 0, 1), "");
  Ini game(files.folder / "settings.ini");
  game.load();
  recomp::SetFeature(game, list, 1, 1);
  ASSERT_TRUE(game.save());

  // The launcher's object was last in step with the file before the game's save. Writing all its
  // values would undo no_damage=1, so just the feature being changed may be written.
  EXPECT_EQ(launcher::set_feature(files.settings_ini, list, 0, 0), "");
  EXPECT_EQ(files.Settings(), "[features]\npreset=custom\none_hit=0\nno_damage=1\n");
}

TEST(MuteAndGameFile, ReadAndSaved) {
  Files files("[audio]\nmuted=true\n", "");
  // As with the toggles, "true" is not "1" and does not count as muted.
  EXPECT_FALSE(launcher::muted(files.launcher_ini));
  launcher::set_muted(files.launcher_ini, true);
  EXPECT_TRUE(launcher::muted(files.launcher_ini));
  launcher::set_game_file(launcher::describe(), files.launcher_ini, "/roms/trvnu.zip");
  EXPECT_EQ(files.Launcher(), "[audio]\nmuted=1\n\n[game]\nrom=/roms/trvnu.zip\n");
  EXPECT_EQ(launcher::game_file(launcher::describe(), files.launcher_ini), "/roms/trvnu.zip");
}

// A path launcher.ini cannot give back unchanged is refused, and the stored one stays, in
// memory and on disk; a path it keeps is stored and read back the same after a restart.
TEST(GameFile, APathThatCannotBeKeptIsRefusedAndTheStoredOneStays) {
  const launcher::Description& d = launcher::describe();
  const std::string kept = "[game]\nrom=/roms/trvnu.zip\n";
  const std::string refused =
      "That path can't be kept: it holds a line break, a blank at one end or a character that "
      "isn't text.";
  for (const char* path : {"/roms/new\nline.zip", "/roms/return\r.zip", "\n", "/roms/other.zip ",
                           "/roms/other.zip\t", " /roms/other.zip"}) {
    SCOPED_TRACE(path);
    // Fresh files for each path, so one accepted by mistake cannot hide the next failure.
    Files files(kept, "");
    EXPECT_EQ(launcher::set_game_file(d, files.launcher_ini, path), refused);
    // Checked in memory and on disk, because a refusal after the value had been set would leave
    // the two apart.
    EXPECT_EQ(launcher::game_file(d, files.launcher_ini), "/roms/trvnu.zip");
    EXPECT_EQ(files.Launcher(), kept);
  }
  // A tab is a problem at the ends but not inside, and text outside ASCII is kept when it is valid
  // UTF-8, as the two bytes of the last letter here are.
  for (const char* path : {"/my roms/tab\tinside.zip", "/roms/caf\xc3\xa9.zip"}) {
    SCOPED_TRACE(path);
    Files files(kept, "");
    EXPECT_EQ(launcher::set_game_file(d, files.launcher_ini, path), "");
    EXPECT_EQ(launcher::game_file(d, files.launcher_ini), path);
    EXPECT_EQ(files.Launcher(), std::string("[game]\nrom=") + path + "\n");
  }
  // Whatever else the file refuses is refused the same way.
  const std::string others[] = {std::string("/roms/nul\0.zip", 14), "/roms/bell\a.zip",
                                "/roms/\xff\xfe.zip"};
  for (const std::string& path : others) {
    SCOPED_TRACE(path);
    Files files(kept, "");
    const std::string problem = launcher::set_game_file(d, files.launcher_ini, path);
    const std::string stored = launcher::game_file(d, files.launcher_ini);
    // Either outcome is allowed for these paths: kept exactly, or refused with the old path still
    // stored. A shortened or altered path fails in both branches.
    if (problem.empty()) {
      EXPECT_EQ(stored, path);
    } else {
      EXPECT_EQ(problem, refused);
      EXPECT_EQ(stored, "/roms/trvnu.zip");
    }
    // A new object reads the file as a restart would, so a path that merely looks right in memory
    // is caught.
    Ini again(files.folder / "launcher.ini");
    again.load();
    EXPECT_EQ(launcher::game_file(d, again), stored);
  }
}

// Choosing the path that is stored already writes nothing, so it stays usable where
// launcher.ini cannot be written; another path is refused there with the reason.
TEST(GameFile, ThePathStoredAlreadyNeedsNoWrite) {
  const launcher::Description& d = launcher::describe();
  TempFolder folder;
  WriteFile(folder / "launcher.ini", "[game]\nrom=/roms/trvnu.zip\n");
  // Without write permission on the folder, no file can be created, renamed or removed in it.
  // Reading launcher.ini still works.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  // Gives a number and uses no EXPECT, since it may run in a forked child whose test failures
  // would not reach the parent. The exit status carries the number across.
  auto run = [&] {
    Ini launcher_ini(folder / "launcher.ini");
    launcher_ini.load();
    if (launcher::set_game_file(d, launcher_ini, "/roms/trvnu.zip") != "") return 1;
    // The reason follows the prefix and depends on the system, so only the start of the message is
    // compared.
    if (launcher::set_game_file(d, launcher_ini, "/roms/other.zip").rfind("Not saved: ", 0) != 0)
      return 2;
    if (launcher::game_file(d, launcher_ini) != "/roms/trvnu.zip") return 3;
    return 0;
  };
  int result = 0;
  if (geteuid() != 0) {
    result = run();
  } else {
    // Root writes anywhere: the check runs in a child that has become an unprivileged user.
    const passwd* nobody = getpwnam("nobody");
    // 65534 is the usual number of the unprivileged user, for a system that has no entry named
    // nobody.
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The groups go first and the user last: once the user is changed, the process no longer has
      // the right to change its groups.
      if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(4);
      // _exit leaves at once, so the child does not run the rest of the tests or the parent's
      // clean-up, which would delete the shared folder.
      _exit(run());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    result = WEXITSTATUS(status);
  }
  // The permission is given back before the folder object goes out of scope, since its files could
  // not be removed without it.
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_EQ(result, 0)
      << "1 the stored path refused, 2 another path taken, 3 memory changed, 4 no user";
  EXPECT_EQ(ReadFile(folder / "launcher.ini"), "[game]\nrom=/roms/trvnu.zip\n");
}

// The bindings as App holds them, starting from the defaults.
struct Bindings {
  port::BindingSpan controls = port::BindingTable();
  launcher::KeyTable keys;
  launcher::PadTable pads;
  // The path does not exist, and loading from it gives the default bindings. The controls must be
  // set before this, as they are passed along.
  Bindings() { launcher::load_bindings("/nonexistent/settings.ini", controls, keys, pads); }
  // One bind call serves both kinds: the flag after the player chooses between key and gamepad,
  // and the value of the other kind is passed empty.
  void Key(int player, int slot, SDL_Scancode key) {
    launcher::bind(controls, keys, pads, player, false, slot, key, {});
  }
  void Pad(int player, int slot, PadInput input) {
    launcher::bind(controls, keys, pads, player, true, slot, SDL_SCANCODE_UNKNOWN, input);
  }
};

// Positions of the controls in the binding table, used as slots in both the key and the gamepad
// tables. They must follow the table if its rows are ever reordered.
constexpr int kUp = 0, kDown = 1, kLp = 4, kMp = 5, kHk = 9;

TEST(Bind, AKeySwapsWithinAPlayerAndIsTakenFromTheOther) {
  Bindings b;
  ASSERT_EQ(b.keys[0][kUp], SDL_SCANCODE_UP);
  ASSERT_EQ(b.keys[0][kDown], SDL_SCANCODE_DOWN);
  // Up holds the Up key and down the Down key. Giving the Up key to down hands the old Down key to
  // up, so no control of this player loses its binding.
  b.Key(0, kDown, SDL_SCANCODE_UP);
  EXPECT_EQ(b.keys[0][kDown], SDL_SCANCODE_UP);
  EXPECT_EQ(b.keys[0][kUp], SDL_SCANCODE_DOWN);

  // Across players there is no swap: player 0 loses the key and is left with 0, no key at all,
  // while player 1 gets it.
  b.Key(1, kUp, SDL_SCANCODE_DOWN);
  EXPECT_EQ(b.keys[1][kUp], SDL_SCANCODE_DOWN);
  EXPECT_EQ(b.keys[0][kUp], 0);

  b.Key(1, kUp, SDL_SCANCODE_UNKNOWN);  // clearing takes nothing from others
  EXPECT_EQ(b.keys[1][kUp], 0);
  EXPECT_EQ(b.keys[0][kDown], SDL_SCANCODE_UP);
}

TEST(Bind, AGamepadInputSwapsWithinAPlayerOnly) {
  Bindings b;
  PadInput lp = b.pads[0][kLp], mp = b.pads[0][kMp];
  // After this, mp holds the old lp input and lp the old mp input. The other player's table starts
  // with the same inputs and may keep them, because the same input on another gamepad is no
  // conflict.
  b.Pad(0, kMp, lp);
  EXPECT_EQ(b.pads[0][kMp], lp);
  EXPECT_EQ(b.pads[0][kLp], mp);
  EXPECT_EQ(b.pads[1][kLp], lp);  // the other player keeps theirs
  EXPECT_EQ(b.pads[1][kMp], mp);

  PadInput trigger = b.pads[0][kHk];
  // At this point lp holds the old mp input, so that is what moves to hk in exchange for the
  // trigger.
  b.Pad(0, kLp, trigger);  // an axis swaps the same way
  EXPECT_EQ(b.pads[0][kLp], trigger);
  EXPECT_EQ(b.pads[0][kHk], mp);

  // Clearing is no swap: lp becomes empty, and no other control is searched for an empty value to
  // trade with.
  b.Pad(0, kLp, PadInput{});
  EXPECT_EQ(b.pads[0][kLp], PadInput{});
  EXPECT_EQ(b.pads[0][kHk], mp);
}

TEST(Bind, OutOfRangePlayerOrSlotChangesNothing) {
  Bindings b, before;
  b.Key(2, 0, SDL_SCANCODE_A);
  // Slot 12 is one past the last of the twelve controls, though the tables have room beyond it.
  // The limit is therefore the number of controls, not the size of the array.
  b.Key(0, 12, SDL_SCANCODE_A);
  b.Pad(-1, 0, {0, -1});
  // The whole key table is compared, so a write to the wrong place is caught too. The gamepad
  // inputs are compared entry by entry with their own operator.
  EXPECT_EQ(0, memcmp(b.keys, before.keys, sizeof b.keys));
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 32; ++i) EXPECT_EQ(b.pads[p][i], before.pads[p][i]);
}

TEST(SaveBindings, EveryControlOfBothPlayersWithNoneForNothing) {
  Files files("", "");
  Bindings b;
  // The tables are changed directly, past bind, so that no swap disturbs the other entries.
  b.keys[0][kUp] = 0;
  b.keys[1][kDown] = SDL_SCANCODE_KP_8;
  b.pads[1][kLp] = {};
  launcher::save_bindings(files.settings_ini, b.controls, b.keys, b.pads);

  Ini saved(files.folder / "settings.ini");
  saved.load();
  // A control without a key is written as the word "none". The default here is the Up key, and the
  // reading below gives 0 back, so a cleared binding does not return to its default.
  EXPECT_EQ(saved.get("keyboard1", "up"), "none");
  EXPECT_EQ(saved.get("keyboard1", "down"), "Down");
  EXPECT_EQ(saved.get("keyboard2", "down"), "Keypad 8");
  EXPECT_EQ(saved.get("keyboard2", "coin"), "none");
  // A trigger is an axis and dpup a button; both are saved under SDL's text names.
  EXPECT_EQ(saved.get("gamepad1", "hk"), "righttrigger");
  EXPECT_EQ(saved.get("gamepad2", "lp"), "none");
  EXPECT_EQ(saved.get("gamepad2", "up"), "dpup");
  for (const char* section : {"keyboard1", "keyboard2", "gamepad1", "gamepad2"})
    for (int i = 0; i < 12; ++i)
      EXPECT_NE(saved.get(section, b.controls.rows[i].name), "") << section << i;

  // What is saved reads back the same.
  launcher::KeyTable keys;
  launcher::PadTable pads;
  // The tables are new and loaded from the file, so the comparison covers writing and reading
  // together, for the twelve controls of each player.
  launcher::load_bindings(files.folder / "settings.ini", b.controls, keys, pads);
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(keys[p][i], b.keys[p][i]) << p << " " << i;
      EXPECT_EQ(pads[p][i], b.pads[p][i]) << p << " " << i;
    }
}

// Over a hand-edited settings file, the game reads every binding as the launcher showed and
// saved it.
TEST(SaveBindings, TheGameReadsWhatTheLauncherSaved) {
  for (const testfiles::HandEditedFile& file : testfiles::HandEditedBindingFiles()) {
    SCOPED_TRACE(file.name);
    Files files("", file.text);
    Bindings b;
    launcher::load_bindings(files.folder / "settings.ini", b.controls, b.keys, b.pads);
    // One key and one gamepad input are changed, so the save has something new to write on top of
    // the odd text of the file.
    b.Key(0, kLp, SDL_SCANCODE_Q);
    b.Pad(0, kHk, {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, -1});
    ASSERT_EQ(launcher::save_bindings(files.settings_ini, b.controls, b.keys, b.pads), "");

    // The game's own loader reads the file here, not the launcher's. If the two understood a line
    // differently, the player would see one binding in the launcher and get another in the game.
    const port::Bindings game =
        port::LoadBindings((files.folder / "settings.ini").string(), b.controls);
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(game.keys[p][i], b.keys[p][i]) << p << " " << i;
        EXPECT_EQ(game.pads[p][i], b.pads[p][i]) << p << " " << i;
      }
  }
}

}  // namespace
