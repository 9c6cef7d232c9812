// App without a window: construction and the first run, page numbering, the ROM-set check on
// the main thread and on a worker, file drops, binding captures and starting the game (a
// stand-in game program in a launcher folder of the test's own).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "launcher/app/app.h"
#include "shared/presets.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A check that answers after the test lets it, usable for paths ending in "good".
std::atomic<bool> g_release{true};
launcher::Check SlowCheck(const std::string& path) {
  while (!g_release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bool good = path.size() >= 4 && path.compare(path.size() - 4, 4, "good") == 0;
  return {good ? 0 : 2, good ? "fine" : "bad"};
}
std::string FindNothing(const std::string&) { return ""; }
std::string FindGood(const std::string&) { return "/found/good"; }

class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TRVN_HOME", home_.path().c_str(), 1);
    g_release = true;
  }
  void TearDown() override { unsetenv("TRVN_HOME"); }

  std::unique_ptr<App> Make() { return std::make_unique<App>(nullptr, description_); }
  std::unique_ptr<App> MakeWith(const launcher::Description& description) {
    return std::make_unique<App>(nullptr, description);
  }
  std::string Stored(const char* file, const char* section, const char* key) {
    recomp::Ini ini(home_ / file);
    ini.load();
    return ini.get(section, key);
  }
  void Store(const char* file, const char* section, const char* key, const char* value) {
    recomp::Ini ini(home_ / file);
    ini.load();
    ini.set(section, key, value);
    ASSERT_TRUE(ini.save());
  }

  testfiles::TempFolder home_;
  launcher::Description description_ = launcher::describe();
};

TEST_F(AppTest, FirstStartChoosesEnhancedOnceAndKeepsAChosenPreset) {
  struct Case {
    const char* stored;  // preset in settings.ini before the first start, nullptr for none
    const char* after;
  } cases[] = {{nullptr, "enhanced"}, {"custom", "custom"}, {"pure", "pure"}};
  for (const Case& c : cases) {
    testfiles::TempFolder home;
    setenv("TRVN_HOME", home.path().c_str(), 1);
    if (c.stored) {
      recomp::Ini settings(home / "settings.ini");
      settings.set("features", "preset", c.stored);
      ASSERT_TRUE(settings.save());
    }
    Make();
    recomp::Ini settings(home / "settings.ini"), launcher_ini(home / "launcher.ini");
    settings.load();
    launcher_ini.load();
    EXPECT_EQ(settings.get("features", "preset"), c.after);
    EXPECT_EQ(launcher_ini.get("launcher", "preset_chosen"), "1");

    // A second start leaves a changed preset alone.
    settings.set("features", "preset", "pure");
    ASSERT_TRUE(settings.save());
    Make();
    settings.load();
    EXPECT_EQ(settings.get("features", "preset"), "pure");
  }
}

TEST_F(AppTest, StartValues) {
  auto app = Make();
  EXPECT_EQ(app->current_page, 0);
  EXPECT_EQ(app->capture_slot, -1);
  EXPECT_TRUE(app->first_focus_pending);
  EXPECT_EQ(app->data_path, home_.path().string());
  EXPECT_EQ(app->data_folder(), home_.path());
  EXPECT_FALSE(app->busy());
  // Without a usable set the status stays "not usable".
  EXPECT_EQ(app->game_file_status, 2);
  // Bindings come from the controls table's defaults; slots past it are none.
  port::Bindings defaults = port::ResetBindings(description_.controls);
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < port::kBindingSlots; ++i) {
      EXPECT_EQ(app->keys[p][i], defaults.keys[p][i]);
      EXPECT_EQ(app->pads[p][i], defaults.pads[p][i]);
    }
  // The feature list comes from the game program when it is there.
  if (fs::exists(app->game_program())) {
    EXPECT_EQ(app->features_message, "");
  } else {
    EXPECT_TRUE(app->features.empty());
    EXPECT_EQ(app->features_message, "The game program wasn't found next to the launcher.");
  }
}

TEST_F(AppTest, PageNumbering) {
  launcher::Description no_file = description_;
  no_file.uses_game_file = false;
  launcher::Description extra = description_;
  extra.pages.push_back(launcher::Page{"Extra", [](launcher::PageContext&) {}, nullptr, nullptr});
  struct Case {
    const launcher::Description* description;
    std::vector<int> own;  // own_page of every page, in order
  } cases[] = {{&description_, {0, 1, 2}}, {&no_file, {1, 2}}, {&extra, {3, 0, 1, 2}}};
  for (const Case& c : cases) {
    auto app = MakeWith(*c.description);
    ASSERT_EQ(app->page_count(), int(c.own.size()));
    for (int i = 0; i < app->page_count(); ++i) EXPECT_EQ(app->own_page(i), c.own[i]) << i;
  }
}

TEST_F(AppTest, AChosenPathIsStoredAndChecked) {
  auto app = Make();
  std::string gone = (home_ / "gone.zip").string();
  app->use_game_file(gone);
  EXPECT_EQ(app->game_file, gone);
  EXPECT_EQ(app->game_file_status, 2);
  EXPECT_EQ(app->game_file_message, "It isn't there any more.");
  EXPECT_EQ(Stored("launcher.ini", "game", "rom"), gone);

  // A damaged set is a clear message, not a crash.
  std::string junk = (home_ / "trvnu.zip").string();
  testfiles::WriteFile(junk, "not a zip at all");
  app->use_game_file(junk);
  EXPECT_EQ(app->game_file_status, 2);
  EXPECT_EQ(app->game_file_message.rfind("Not usable: ", 0), 0u) << app->game_file_message;
}

TEST_F(AppTest, AnUnusableStoredSetIsReplacedByOneFoundBesideTheLauncher) {
  description_.check = SlowCheck;
  description_.find_game_file = FindGood;
  Store("launcher.ini", "game", "rom", "/deleted/set");
  auto app = Make();
  EXPECT_EQ(app->game_file, "/found/good");
  EXPECT_EQ(app->game_file_status, 0);
  EXPECT_EQ(Stored("launcher.ini", "game", "rom"), "/found/good");

  // A usable stored set stays.
  Store("launcher.ini", "game", "rom", "/mine/good");
  description_.find_game_file = FindGood;
  app = Make();
  EXPECT_EQ(app->game_file, "/mine/good");
}

TEST_F(AppTest, ACheckOnAWorkerKeepsTheAppBusyAndIgnoresOtherChoices) {
  description_.check = SlowCheck;
  description_.check_on_worker = true;
  description_.find_game_file = FindNothing;
  auto app = Make();
  ASSERT_FALSE(app->checking);
  g_release = false;
  app->use_game_file("/first/good");
  EXPECT_TRUE(app->checking);
  EXPECT_TRUE(app->busy());
  app->use_game_file("/second/bad");  // ignored while the check runs
  EXPECT_EQ(app->game_file, "/first/good");
  g_release = true;
  for (int i = 0; i < 5000 && app->checking; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(app->checking);
  EXPECT_FALSE(app->busy());
  {
    std::lock_guard<std::mutex> lock(app->mutex);
    EXPECT_EQ(app->game_file_status, 0);
    EXPECT_EQ(app->game_file_message, "fine");
  }
  // The next choice joins the finished worker and checks again.
  app->use_game_file("/second/bad");
  app.reset();  // joins the running check
}

SDL_Event Drop(const char* path) {
  SDL_Event event = {};
  event.type = SDL_EVENT_DROP_FILE;
  event.drop.data = path;
  return event;
}

TEST_F(AppTest, ADroppedFileIsCheckedAndShowsTheGamePage) {
  auto app = Make();
  app->current_page = 1;
  std::string path = (home_ / "dropped.zip").string();
  EXPECT_TRUE(app->consume(Drop(path.c_str())));
  EXPECT_EQ(app->current_page, 0);
  EXPECT_EQ(app->game_file, path);
  EXPECT_EQ(Stored("launcher.ini", "game", "rom"), path);

  // A drop without a path, and other events, are not the launcher's.
  EXPECT_FALSE(app->consume(Drop(nullptr)));
  SDL_Event key = {};
  key.type = SDL_EVENT_KEY_DOWN;
  key.key.scancode = SDL_SCANCODE_A;
  EXPECT_FALSE(app->consume(key));
}

TEST_F(AppTest, ADroppedFileGoesToAnExtraPageThatTakesDrops) {
  static std::string dropped;
  dropped.clear();
  description_.pages.push_back({"Plain", [](launcher::PageContext&) {}, nullptr, nullptr});
  description_.pages.push_back({"Drops", [](launcher::PageContext&) {},
                                [](launcher::PageContext&, const std::string& p) { dropped = p; },
                                nullptr});
  auto app = Make();
  app->current_page = 3;  // the Game page
  EXPECT_TRUE(app->consume(Drop("/some/file")));
  EXPECT_EQ(dropped, "/some/file");
  EXPECT_EQ(app->current_page, 1);
  EXPECT_EQ(app->game_file, "");
}

SDL_Event Key(SDL_Scancode scancode, bool repeat = false) {
  SDL_Event event = {};
  event.type = SDL_EVENT_KEY_DOWN;
  event.key.scancode = scancode;
  event.key.down = true;
  event.key.repeat = repeat;
  return event;
}

SDL_Event Button(int button) {
  SDL_Event event = {};
  event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
  event.gbutton.button = Uint8(button);
  event.gbutton.down = true;
  return event;
}

SDL_Event Axis(int axis, int value) {
  SDL_Event event = {};
  event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  event.gaxis.axis = Uint8(axis);
  event.gaxis.value = Sint16(value);
  return event;
}

// What a capture does with one event: slot 0 (up) of player 1 waits for a key or a pad input.
TEST_F(AppTest, BindingCapture) {
  const int up = 0, down = 1;
  struct Case {
    const char* name;
    bool pad;  // the capture waits for a gamepad input
    SDL_Event event;
    bool taken;
    bool still_waiting;
    bool pad_ended;
    int key_up, key_down;           // player 1's keys afterwards, -1: unchanged
    recomp::PadInput pad_up;        // player 1's up afterwards; {-2, -2}: unchanged
    recomp::PadInput pad_down;
    const char* saved_key;          // keyboard1/up in settings.ini, nullptr: not saved
  };
  const recomp::PadInput same{-2, -2};
  const Case cases[] = {
      {"escape keeps the key", false, Key(SDL_SCANCODE_ESCAPE), true, false, false, -1, -1, same,
       same, nullptr},
      {"backspace clears the key", false, Key(SDL_SCANCODE_BACKSPACE), true, false, false, 0, -1,
       same, same, "none"},
      {"delete clears the pad input", true, Key(SDL_SCANCODE_DELETE), true, false, false, -1, -1,
       recomp::PadInput{}, same, nullptr},
      {"a key binds", false, Key(SDL_SCANCODE_F), true, false, false, SDL_SCANCODE_F, -1, same,
       same, "F"},
      {"a key in use swaps", false, Key(SDL_SCANCODE_DOWN), true, false, false, SDL_SCANCODE_DOWN,
       SDL_SCANCODE_UP, same, same, "Down"},
      {"a repeat is ignored", false, Key(SDL_SCANCODE_F, true), true, true, false, -1, -1, same,
       same, nullptr},
      {"a key while waiting for the pad", true, Key(SDL_SCANCODE_F), true, true, false, -1, -1,
       same, same, nullptr},
      {"a button binds", true, Button(SDL_GAMEPAD_BUTTON_NORTH), true, false, true, -1, -1,
       recomp::PadInput{SDL_GAMEPAD_BUTTON_NORTH, -1}, same, nullptr},
      {"a button while waiting for a key", false, Button(SDL_GAMEPAD_BUTTON_NORTH), true, false,
       true, -1, -1, same, same, nullptr},
      {"a trigger halfway", true, Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 16000), false, true, false,
       -1, -1, same, same, nullptr},
      {"a trigger pulled", true, Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 16001), true, false, true,
       -1, -1, recomp::PadInput{-1, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER}, same, nullptr},
      {"a stick", true, Axis(SDL_GAMEPAD_AXIS_LEFTX, 30000), false, true, false, -1, -1, same,
       same, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testfiles::TempFolder home;
    setenv("TRVN_HOME", home.path().c_str(), 1);
    auto app = Make();
    app->keys[0][up] = SDL_SCANCODE_UP;
    app->keys[0][down] = SDL_SCANCODE_DOWN;
    const recomp::PadInput old_up = app->pads[0][up], old_down = app->pads[0][down];
    app->capture_player = 0;
    app->capture_slot = up;
    app->capture_pad = c.pad;
    EXPECT_EQ(app->consume(c.event), c.taken);
    EXPECT_EQ(app->capture_slot >= 0, c.still_waiting);
    EXPECT_EQ(app->pad_capture_ended, c.pad_ended);
    EXPECT_EQ(app->keys[0][up], c.key_up < 0 ? SDL_SCANCODE_UP : c.key_up);
    EXPECT_EQ(app->keys[0][down], c.key_down < 0 ? SDL_SCANCODE_DOWN : c.key_down);
    EXPECT_EQ(app->pads[0][up], c.pad_up == same ? old_up : c.pad_up);
    EXPECT_EQ(app->pads[0][down], c.pad_down == same ? old_down : c.pad_down);
    recomp::Ini settings(home / "settings.ini");
    settings.load();
    if (c.saved_key) {
      EXPECT_EQ(settings.get("keyboard1", "up"), c.saved_key);
    }
  }
}

TEST_F(AppTest, ACapturedButtonInUseSwapsWithinThePlayerOnly) {
  auto app = Make();
  const recomp::PadInput south{SDL_GAMEPAD_BUTTON_SOUTH, -1}, west{SDL_GAMEPAD_BUTTON_WEST, -1};
  app->pads[0][4] = south;
  app->pads[0][5] = west;
  app->pads[1][4] = south;
  app->capture_slot = 5;
  app->capture_pad = true;
  EXPECT_TRUE(app->consume(Button(SDL_GAMEPAD_BUTTON_SOUTH)));
  EXPECT_EQ(app->pads[0][5], south);
  EXPECT_EQ(app->pads[0][4], west);
  EXPECT_EQ(app->pads[1][4], south);
  recomp::Ini settings(home_ / "settings.ini");
  settings.load();
  EXPECT_EQ(settings.get("gamepad1", "mp"), "a");
  EXPECT_EQ(settings.get("gamepad1", "lp"), "x");
}

TEST_F(AppTest, AFailedStartIsReportedAndThePlayerFilesAreReady) {
  testfiles::TempFolder beside;  // a launcher folder without a game program
  auto app = Make();
  app->launcher_path = beside.path().string();
  ASSERT_FALSE(fs::exists(app->game_program()));
  app->settings_ini.set("features", "marker", "1");
  EXPECT_FALSE(app->play());
  EXPECT_EQ(app->message, "The game could not be started (2).");
  EXPECT_FALSE(app->busy());
  EXPECT_TRUE(fs::is_directory(home_ / "saves"));
  EXPECT_TRUE(fs::is_directory(home_ / "logs"));
  EXPECT_EQ(Stored("settings.ini", "features", "marker"), "1");
}

TEST_F(AppTest, AStartSavesTheSettingsBeforeTheGameRuns) {
  // A stand-in game program, run in the data folder: it keeps a copy of the settings it finds
  // at start and its arguments, then waits for "go" and ends with 5.
  testfiles::TempFolder beside;
  testfiles::WriteFile(beside / "trvn",
                       "#!/bin/sh\n"
                       "cp settings.ini seen.ini\n"
                       "printf '%s|' \"$@\" > arguments.txt\n"
                       "echo started\n"
                       "i=0\n"
                       "while [ ! -e go ] && [ $i -lt 1000 ]; do sleep 0.02; i=$((i + 1)); done\n"
                       "exit 5\n");
  fs::permissions(beside / "trvn", fs::perms::owner_all);
  auto app = Make();
  app->launcher_path = beside.path().string();
  app->settings_ini.set("features", "marker", "1");  // in memory only, so far
  ASSERT_TRUE(app->play()) << app->message;
  EXPECT_EQ(app->message, "");
  EXPECT_TRUE(app->busy());
  testfiles::WriteFile(home_ / "go", "");
  for (int i = 0; i < 20000 && app->process.running; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(app->process.running);
  EXPECT_FALSE(app->busy());
  EXPECT_EQ(app->process.exit_code, 5);
  recomp::Ini seen(home_ / "seen.ini");
  seen.load();
  EXPECT_EQ(seen.get("features", "marker"), "1");
  const std::string arguments = testfiles::ReadFile(home_ / "arguments.txt");
  EXPECT_NE(arguments.find("--settings|" + (home_ / "settings.ini").string() + "|"),
            std::string::npos)
      << arguments;
  EXPECT_EQ(testfiles::ReadFile(home_ / "logs" / "game.log"), "started\n");
}

TEST_F(AppTest, FailedSavesAreShownAndMemoryKeepsWhatIsOnDisk) {
  // A data folder that cannot be: a plain file stands where it should be.
  testfiles::WriteFile(home_ / "data", "x");
  const fs::path data = home_ / "data";
  App app(nullptr, description_, data);
  EXPECT_EQ(app.folder_message,
            "The data folder " + data.string() + " cannot be written, so no change is kept.");
  // The first-run preset is not on disk, so it is not marked chosen either.
  EXPECT_EQ(app.save_message,
            "Not saved: cannot write " + (data / "settings.ini").string() + ": Not a directory.");
  EXPECT_EQ(app.launcher_ini.get("launcher", "preset_chosen"), "");
  EXPECT_EQ(app.settings_ini.get("features", "preset"), "");

  app.set_muted(true);
  EXPECT_EQ(app.save_message,
            "Not saved: cannot write " + (data / "launcher.ini").string() + ": Not a directory.");
  EXPECT_FALSE(launcher::muted(app.launcher_ini));
  app.set_preset("custom");
  EXPECT_EQ(app.settings_ini.get("features", "preset"), "");

  EXPECT_FALSE(app.play());
  EXPECT_EQ(app.message, "The folder " + (data / "saves").string() + " could not be made.");

  // A change that is saved clears the line.
  App fine(nullptr, description_, home_ / "fine");
  EXPECT_EQ(fine.folder_message, "");
  fine.set_muted(true);
  EXPECT_EQ(fine.save_message, "");
}

TEST_F(AppTest, AStoredPathLongerThanThePlatformAllowsIsNotUsed) {
  const std::string long_path = "/" + std::string(launcher::kLongestPath, 'a');
  Store("launcher.ini", "game", description_.game_file_key, long_path.c_str());
  auto app = Make();
  EXPECT_EQ(app->game_file, "");
  app->use_game_file(long_path);
  EXPECT_EQ(app->game_file, "");
  EXPECT_EQ(app->message, "That path is too long to use.");
  // At the limit it is still taken.
  app->use_game_file(long_path.substr(1));
  EXPECT_EQ(app->game_file, long_path.substr(1));
}

// A stand-in game program in its own launcher folder that writes its arguments, joined by "|",
// into arguments.txt in the data folder and ends.
struct ArgumentsWriter {
  testfiles::TempFolder beside;
  ArgumentsWriter() {
    testfiles::WriteFile(beside / "trvn", "#!/bin/sh\nprintf '%s|' \"$@\" > arguments.txt\n");
    fs::permissions(beside / "trvn", fs::perms::owner_all);
  }
  // Starts it from the app and waits for its end; the arguments it was given.
  std::string Play(App& app, const fs::path& home) {
    app.launcher_path = beside.path().string();
    fs::remove(home / "arguments.txt");
    if (!app.play()) return "not started: " + app.message;
    for (int i = 0; i < 20000 && app.process.running; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return testfiles::ReadFile(home / "arguments.txt");
  }
};

TEST_F(AppTest, APathThatCannotBeKeptIsRefusedAndPlayStartsTheSetShown) {
  description_.check = SlowCheck;
  description_.find_game_file = FindNothing;
  ArgumentsWriter game;
  auto app = Make();
  // Nothing chosen yet: none stays shown.
  app->use_game_file("/new\nline/good");
  EXPECT_EQ(app->game_file, "");
  EXPECT_EQ(app->game_file_status, 2);
  EXPECT_EQ(app->message, launcher::kPathNotKept);
  EXPECT_EQ(Stored("launcher.ini", "game", "rom"), "");

  app->use_game_file("/first/good");
  EXPECT_EQ(app->message, "");  // a chosen path ends the refusal's line
  for (const char* path : {"/second\nline/good", "/second\rline/good", "/second/good "}) {
    SCOPED_TRACE(path);
    app->use_game_file(path);
    EXPECT_EQ(app->message, launcher::kPathNotKept);
    EXPECT_EQ(app->game_file, "/first/good");
    EXPECT_EQ(app->game_file_status, 0);
    EXPECT_EQ(Stored("launcher.ini", "game", "rom"), "/first/good");
    const std::string arguments = game.Play(*app, home_.path());
    EXPECT_EQ(arguments.rfind("--rom|/first/good|", 0), 0u) << arguments;
  }
}

TEST_F(AppTest, AChoiceThatCannotBeSavedIsRefusedAndTheStoredOneStaysShown) {
  description_.check = SlowCheck;
  description_.find_game_file = FindNothing;
  ArgumentsWriter game;
  Store("launcher.ini", "game", "rom", "/first/good");
  // launcher.ini was read, but now a folder stands at its path and nothing can be saved there.
  auto app = Make();
  ASSERT_EQ(app->game_file, "/first/good");
  fs::remove(home_ / "launcher.ini");
  fs::create_directory(home_ / "launcher.ini");
  app->use_game_file("/second/good");
  const std::string not_saved = app->message;
  EXPECT_EQ(not_saved.rfind("Not saved: ", 0), 0u) << not_saved;
  EXPECT_EQ(app->game_file, "/first/good");
  // Play starts the set shown only once it is stored.
  EXPECT_EQ(game.Play(*app, home_.path()), "not started: " + not_saved);
  fs::remove(home_ / "launcher.ini");
  const std::string arguments = game.Play(*app, home_.path());
  EXPECT_EQ(arguments.rfind("--rom|/first/good|", 0), 0u) << arguments;
  EXPECT_EQ(Stored("launcher.ini", "game", "rom"), "/first/good");
}

TEST_F(AppTest, ASetStoredByAnotherLauncherMeanwhileIsNotStartedInPlaceOfTheOneShown) {
  description_.check = SlowCheck;
  description_.find_game_file = FindNothing;
  ArgumentsWriter game;
  Store("launcher.ini", "game", "rom", "/first/good");
  auto app = Make();
  Store("launcher.ini", "game", "rom", "/other/good");
  app->reload_files();  // as when a game has ended
  ASSERT_EQ(app->game_file, "/first/good");
  const std::string arguments = game.Play(*app, home_.path());
  EXPECT_EQ(arguments.rfind("--rom|/first/good|", 0), 0u) << arguments;
  EXPECT_EQ(Stored("launcher.ini", "game", "rom"), "/first/good");
}

TEST_F(AppTest, ARunningGameAloneNeedsNoFrames) {
  auto app = Make();
  EXPECT_FALSE(app->needs_frames());
  app->process.running = true;
  EXPECT_TRUE(app->busy());
  EXPECT_FALSE(app->needs_frames());
  app->process.running = false;
}

TEST(Steam, NotOfferedHere) {
  EXPECT_FALSE(can_add_to_steam());
  std::string answer;
  EXPECT_FALSE(add_to_steam(answer));
  EXPECT_EQ(answer, "Adding to Steam from here works on Linux and Steam Deck.");
}

}  // namespace
