/*
 * Checks how feature values are made from a settings file, its preset and a comma-separated text,
 * and what a later change writes back. LoadFeatures fills values that FeatureValue and
 * FeatureSetting then read, so it comes first in each test. SetFeatureValue changes the value in
 * memory and, where a readable settings file was given, in that file; a launcher.ini beside it can
 * follow. Many checks compare whole files, so key order and untouched sections count as well. Two
 * tests add a second writer, because another program may change the same files at the same moment.
 */
#include "port/registry/feature_values.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shared/file_lock.h"
#include "shared/ini.h"
#include "shared/presets.h"
#include "tests/port/registry/registry_fixture.h"
#include "tests/temp_folder.h"
#include "tests/two_processes.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

class FeatureValues : public registryfixture::RegistryTest {
 protected:
  std::string SettingsPath() const { return (folder / "settings.ini").string(); }
  TempFolder folder;
};

// A bare name means 1, a leading minus 0, and name=value the number, with text that is no number
// read as 0. Blanks around an item and empty items are dropped, but a blank before the equals sign
// stays in the key: "run_ahead =2" sets "run_ahead " and leaves run_ahead at the file's 1. A later
// item wins over an earlier one. Known keys are brought to the nearest choice, so run_ahead=5000
// gives 2, while an on/off feature takes any nonzero number as 1. Unknown keys keep their number.
TEST_F(FeatureValues, FeaturesTextDecidesOverTheFileAndSavesNothing) {
  // All three values differ from what the text cases ask for somewhere, so a case shows whether
  // the text or the file decided.
  const std::string file = "[features]\npreset=custom\nwidescreen=0\nskip_intro=1\nrun_ahead=1\n";
  struct Case {
    const char* text;
    std::vector<std::pair<const char*, int32_t>> values;
  } cases[] = {
      {"", {{"widescreen", 0}, {"skip_intro", 1}, {"run_ahead", 1}}},
      {"widescreen,-skip_intro,run_ahead=2", {{"widescreen", 1}, {"skip_intro", 0}, {"run_ahead", 2}}},
      {" widescreen\t, -skip_intro\r", {{"widescreen", 1}, {"skip_intro", 0}}},
      {",, ,widescreen,", {{"widescreen", 1}}},
      {"run_ahead =2", {{"run_ahead ", 2}, {"run_ahead", 1}}},
      {"run_ahead=2,run_ahead=0", {{"run_ahead", 0}}},
      {"run_ahead=x", {{"run_ahead", 0}}},
      {"unknown=5000", {{"unknown", 5000}}},
      // Brought into the feature's choices.
      {"run_ahead=5000", {{"run_ahead", 2}}},
      {"run_ahead=-7", {{"run_ahead", 0}}},
      {"window_size=9,display_shape=-1", {{"window_size", 4}, {"display_shape", 0}}},
      {"skip_intro=0,widescreen=-2", {{"skip_intro", 0}, {"widescreen", 1}}},
      {"stage=99", {{"stage", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Written anew for each case, so that a save in one case could not become the input of the
    // next.
    WriteFile(SettingsPath(), file);
    velcor::LoadFeatures(SettingsPath(), c.text);
    for (const auto& [key, value] : c.values) EXPECT_EQ(velcor::FeatureSetting(key), value) << key;
    EXPECT_EQ(ReadFile(SettingsPath()), file);
  }
}

TEST_F(FeatureValues, FileValuesUnderPresets) {
  // The preset supplies widescreen and skip_intro, which the file does not name, while survival
  // still comes from the file. A file value outside the choices is not clamped as in the text:
  // run_ahead=7 reads as 0, not 2.
  WriteFile(SettingsPath(), "[features]\npreset=enhanced\nrun_ahead=7\nsurvival=1\nring_out=1\ntraining_mode=1\n");
  velcor::LoadFeatures(SettingsPath(), "");
  // The qualified name is needed: inside the fixture, plain SettingsPath() is the member that
  // builds the path.
  EXPECT_EQ(velcor::SettingsPath(), SettingsPath());
  EXPECT_EQ(velcor::FeatureValue("widescreen"), 1);
  EXPECT_EQ(velcor::FeatureValue("skip_intro"), 1);
  EXPECT_EQ(velcor::FeatureValue("run_ahead"), 0);
  EXPECT_EQ(velcor::FeatureValue("survival"), 1);
  // survival and ring_out exclude each other, and with both set in the file survival is the one
  // that stays.
  EXPECT_EQ(velcor::FeatureValue("ring_out"), 0);
  // A feature that lasts only for the session is not taken from the file.
  EXPECT_EQ(velcor::FeatureValue("training_mode"), 0);
}

// FeatureValue and FeatureOn hide a training aid while the game's hook reports that training is
// off. FeatureSetting gives the stored choice regardless, so the choice comes back by itself once
// training is on.
TEST_F(FeatureValues, TrainingAidsReadZeroWhileTrainingIsOff) {
  struct Case {
    const char* name;
    bool hook;
    bool training;
    const char* key;
    int32_t value;
  } cases[] = {
      {"aid, training off", true, false, "frame_meter", 0},
      {"aid, training on", true, true, "frame_meter", 1},
      {"aid without the hook", false, false, "frame_meter", 1},
      {"not an aid, training off", true, false, "skip_intro", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a hook there is no way to tell whether training is on, and the aid then counts as
    // usable.
    velcor::TheGame().training_on = c.hook ? registryfixture::TrainingOn : nullptr;
    registryfixture::training = c.training;
    velcor::LoadFeatures("", "frame_meter,skip_intro");
    EXPECT_EQ(velcor::FeatureValue(c.key), c.value);
    EXPECT_EQ(velcor::FeatureOn(c.key), c.value != 0);
    EXPECT_EQ(velcor::FeatureSetting(c.key), 1);
  }
}

TEST_F(FeatureValues, OneOfAGroupInMemoryAndInTheFile) {
  WriteFile(SettingsPath(), "[features]\npreset=custom\nsurvival=1\nstage=1\n");
  velcor::LoadFeatures(SettingsPath(), "");
  // Switching on one member of the group clears the other in memory and in the file. Keys already
  // present are changed in place, and a new key goes to the end of the section; stage is outside
  // the group and keeps its 1.
  velcor::SetFeatureValue("ring_out", 1);
  EXPECT_EQ(velcor::FeatureValue("ring_out"), 1);
  EXPECT_EQ(velcor::FeatureValue("survival"), 0);
  EXPECT_EQ(velcor::FeatureValue("stage"), 1);
  EXPECT_EQ(ReadFile(SettingsPath()), "[features]\npreset=custom\nsurvival=0\nstage=1\nring_out=1\n");

  // Switching the member off does not bring back the one it replaced.
  velcor::SetFeature("ring_out", false);
  EXPECT_EQ(velcor::FeatureValue("survival"), 0);
  EXPECT_EQ(ReadFile(SettingsPath()), "[features]\npreset=custom\nsurvival=0\nstage=1\nring_out=0\n");
}

// Once one value differs from the preset, the file becomes custom and has to spell out what the
// preset supplied, or those values would be lost. The saved widescreen=1 is the preset's value,
// not the 0 this run got from its text. training_mode is left out because it belongs to the
// session.
TEST_F(FeatureValues, ChangeUnderAPresetWritesExplicitValues) {
  WriteFile(SettingsPath(), "[keyboard1]\nup=W\n\n[features]\npreset=enhanced\n");
  velcor::LoadFeatures(SettingsPath(), "-widescreen");
  velcor::SetFeatureValue("run_ahead", 2);
  EXPECT_EQ(ReadFile(SettingsPath()),
            "[keyboard1]\nup=W\n\n[features]\npreset=custom\nwidescreen=1\nskip_intro=1\nframe_meter=0\n"
            "survival=0\nring_out=0\nstage=0\nrun_ahead=2\ndisplay_scaling=0\ndisplay_shape=0\nwindow_size=0\n");
  // The run's own choice from --features stands.
  EXPECT_EQ(velcor::FeatureValue("widescreen"), 0);
}

// The launcher keeps its own copy of widescreen under [video]. A change adds that key if it is
// absent, and a value such as 3 is stored as 1 in both files.
TEST_F(FeatureValues, LauncherTogglesAreMirroredOnlyIntoAnExistingLauncherFile) {
  struct Case {
    const char* name;
    bool launcherFile;
    const char* key;
    int32_t value;
    const char* settings;
    const char* launcher;  // nullptr: no file
  } cases[] = {
      {"on", true, "widescreen", 1, "[features]\npreset=custom\nwidescreen=1\n",
       "[game]\nrom=/roms/trvnu.zip\n\n[video]\nwidescreen=1\n"},
      {"off", true, "widescreen", 0, "[features]\npreset=custom\nwidescreen=0\n",
       "[game]\nrom=/roms/trvnu.zip\n\n[video]\nwidescreen=0\n"},
      {"any value on", true, "widescreen", 3, "[features]\npreset=custom\nwidescreen=1\n",
       "[game]\nrom=/roms/trvnu.zip\n\n[video]\nwidescreen=1\n"},
      {"not a toggle", true, "skip_intro", 1, "[features]\npreset=custom\nskip_intro=1\n",
       "[game]\nrom=/roms/trvnu.zip\n"},
      {"no launcher file", false, "widescreen", 1, "[features]\npreset=custom\nwidescreen=1\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, since a launcher.ini left by an earlier one would spoil the case
    // that expects none.
    TempFolder here;
    std::string settings = (here / "settings.ini").string();
    WriteFile(settings, "[features]\npreset=custom\n");
    if (c.launcherFile) WriteFile(here / "launcher.ini", "[game]\nrom=/roms/trvnu.zip\n");
    velcor::LoadFeatures(settings, "");
    velcor::SetFeatureValue(c.key, c.value);
    EXPECT_EQ(ReadFile(settings), c.settings);
    if (c.launcher) {
      EXPECT_EQ(ReadFile(here / "launcher.ini"), c.launcher);
    } else {
      EXPECT_FALSE(std::filesystem::exists(here / "launcher.ini"));
    }
  }
}

// The game changes a launcher toggle again and again while the launcher writes its own keys of
// both files once: no change is lost.
TEST_F(FeatureValues, GameAndLauncherWritingAtOnceLoseNoChange) {
  // The last change decides the value that must remain, so the last i handed to gameChanges has to
  // be odd for the check for "1" below.
  constexpr int kRuns = 20, kGameChanges = 31;
  const std::filesystem::path launcherPath = folder / "launcher.ini";
  // Sets only keys the game does not touch. Its loaded copy may be out of date by the time it
  // saves, so saving must carry over just the changed keys and not put an old widescreen back.
  auto launcherWrites = [&] {
    std::string message;
    recomp::Ini settings(SettingsPath());
    settings.load();
    settings.set("keyboard1", "up", "W");
    bool ok = settings.save_changes(message);
    recomp::Ini launcher(launcherPath);
    launcher.load();
    launcher.set("audio", "muted", "1");
    // save_changes stands before ok, so the launcher file is written even when saving the settings
    // failed.
    return launcher.save_changes(message) && ok;
  };
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    // Both files start over in each run; otherwise a key kept from an earlier run could hide a
    // lost write.
    WriteFile(SettingsPath(), "[features]\npreset=custom\nwidescreen=0\n");
    WriteFile(launcherPath, "[game]\nrom=/roms/trvnu.zip\n");
    velcor::LoadFeatures(SettingsPath(), "");
    auto gameChanges = [](int i) {
      velcor::SetFeatureValue("widescreen", i % 2);
      return true;
    };
    EXPECT_TRUE(testfiles::RaceTwoProcesses(gameChanges, kGameChanges, launcherWrites));
    // Read again from disk, because a change made in another process does not show in this one's
    // memory.
    recomp::Ini settings(SettingsPath()), launcher(launcherPath);
    settings.load();
    launcher.load();
    EXPECT_EQ(settings.get("features", "widescreen"), "1");
    EXPECT_EQ(settings.get("keyboard1", "up"), "W");
    EXPECT_EQ(launcher.get("video", "widescreen"), "1");
    EXPECT_EQ(launcher.get("audio", "muted"), "1");
  }
}

// Whether the thread sleeps in flock(2), waiting for a lock; false after ten seconds of not.
bool WaitsForALock(pid_t thread) {
  for (int i = 0; i < 10000; ++i) {
    // Linux starts this file with the number of the system call the thread is blocked in. For a
    // running thread it holds a word instead, so reading a number fails and the loop tries again.
    // It is opened anew each time to get the current state.
    std::ifstream state("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    if (state >> number && number == SYS_flock) return true;
    ::usleep(1000);
  }
  return false;
}

// The menu's change waits for the lock while another program holds it and changes the file:
// it is worked out from the file as the other left it, not from what stood there before.
TEST_F(FeatureValues, AChangeWaitingForTheLockKeepsWhatWasWrittenMeanwhile) {
  WriteFile(SettingsPath(), "[features]\npreset=enhanced\n");
  velcor::LoadFeatures(SettingsPath(), "");
  recomp::Ini theirs(SettingsPath());
  theirs.load();
  const std::vector<recomp::FeatureInfo> list = velcor::FeatureList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].key == "skip_intro") recomp::SetFeature(theirs, list, i, 0);

  // Zero means that the thread has not started yet, as no thread has that id.
  std::atomic<pid_t> thread{0};
  // Declared outside the block so that join comes after the lock is released; joining while
  // holding it would wait forever.
  std::thread menu;
  {
    // flock ties a lock to the open file, not to the process, so this thread can stand in for
    // another program and still block the menu thread.
    recomp::FileLock held(SettingsPath());
    menu = std::thread([&] {
      // The kernel's thread id is needed here, since the directories under /proc/self/task are
      // named by it.
      thread = pid_t(::syscall(SYS_gettid));
      velcor::SetFeatureValue("frame_meter", 1);
    });
    while (thread == 0) std::this_thread::yield();
    // EXPECT and not ASSERT: leaving the test here would destroy a thread not yet joined, which
    // ends the process.
    EXPECT_TRUE(WaitsForALock(thread));
    std::string text;
    for (const std::string& line : theirs.lines()) text += line + "\n";
    WriteFile(SettingsPath(), text);
  }
  menu.join();
  recomp::Ini after(SettingsPath());
  after.load();
  // The game loaded skip_intro as 1 from the preset. Writing out its values from memory would put
  // that 1 back over the other program's 0.
  EXPECT_EQ(after.get("features", "skip_intro"), "0");
  EXPECT_EQ(after.get("features", "frame_meter"), "1");
}

// A settings file that cannot be read, or another file given as it, is said once and left as it
// is; launcher.ini beside it is a file of its own and still follows the change.
TEST_F(FeatureValues, UnreadableSettingsFileIsLeftAlone) {
  struct Case {
    const char* what;
    // A std::string with a given length, because the zip case contains zero bytes; taken from the
    // bare literal it would end after five of its eight.
    std::string bytes;
    std::uintmax_t size;  // grown to this size when larger than bytes
    const char* said;
  } cases[] = {
      {"too large", "[features]\npreset=custom\n", 40u << 20, "cannot read %: feature changes are not saved in this run\n"},
      {"a zip", std::string("PK\x03\x04\x14\0\0\0", 8), 0, "% is not a text file: feature changes are not saved in this run\n"},
      {"an EEPROM file", std::string(128, '\xFF'), 0, "% is not a text file: feature changes are not saved in this run\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(SettingsPath(), c.bytes);
    if (c.size > c.bytes.size()) std::filesystem::resize_file(SettingsPath(), c.size);
    // Taken after the file has grown, so it is the size that must still stand after the change.
    const std::uintmax_t size = std::filesystem::file_size(SettingsPath());
    WriteFile(folder / "launcher.ini", "[video]\nwidescreen=0\n");
    testing::internal::CaptureStderr();
    velcor::LoadFeatures(SettingsPath(), "");
    std::string said = testing::internal::GetCapturedStderr();
    std::string expected = c.said;
    expected.replace(expected.find('%'), 1, SettingsPath());
    // Equality with the whole captured output also shows that the message appears once.
    EXPECT_EQ(said, expected);
    velcor::SetFeatureValue("widescreen", 1);
    // The change still takes effect in memory for this run.
    EXPECT_EQ(velcor::FeatureValue("widescreen"), 1);
    EXPECT_EQ(std::filesystem::file_size(SettingsPath()), size);
    // The grown file no longer equals its starting bytes, so for it only the size is compared.
    if (c.size == 0) {
      EXPECT_EQ(ReadFile(SettingsPath()), c.bytes);
    }
    EXPECT_EQ(ReadFile(folder / "launcher.ini"), "[video]\nwidescreen=1\n");
  }
}

// An empty path turns saving off but not the rules for values: known features are clamped, unknown
// ones keep their number, and one never set reads as 0.
TEST_F(FeatureValues, WithoutSettingsPathNothingIsSaved) {
  velcor::LoadFeatures("", "");
  velcor::SetFeatureValue("run_ahead", 1);
  velcor::SetFeatureValue("stage", 1);
  velcor::SetFeatureValue("stage", -5);  // kept within the choices
  EXPECT_EQ(velcor::FeatureValue("stage"), 0);
  velcor::SetFeatureValue("run_ahead", 4000);
  EXPECT_EQ(velcor::FeatureValue("run_ahead"), 2);
  // Set to a value inside the range first, so that the next checks can show that an unknown key
  // does not disturb it.
  velcor::SetFeatureValue("run_ahead", 1);
  velcor::SetFeatureValue("no_such_feature", 4000);
  EXPECT_EQ(velcor::FeatureValue("run_ahead"), 1);
  EXPECT_EQ(velcor::FeatureValue("no_such_feature"), 4000);
  EXPECT_EQ(velcor::FeatureValue("never_set"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// training_mode can be switched on by the text or by a change, yet never reaches the file. Ending
// the session clears it and leaves widescreen, which came from the same text, at 1.
TEST_F(FeatureValues, SessionFeaturesEndWithTheSession) {
  WriteFile(SettingsPath(), "[features]\npreset=custom\n");
  velcor::LoadFeatures(SettingsPath(), "training_mode,widescreen");
  EXPECT_EQ(velcor::FeatureValue("training_mode"), 1);
  velcor::SetFeatureValue("training_mode", 1);
  EXPECT_EQ(ReadFile(SettingsPath()), "[features]\npreset=custom\n");
  velcor::EndSessionFeatures();
  EXPECT_EQ(velcor::FeatureValue("training_mode"), 0);
  EXPECT_EQ(velcor::FeatureValue("widescreen"), 1);
  EXPECT_EQ(ReadFile(SettingsPath()), "[features]\npreset=custom\n");
}

}  // namespace
