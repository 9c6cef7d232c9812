// The trvn-launcher program itself on SDL's dummy video driver: screenshots of every page, the
// window size, a key script, and --play without a chosen ROM set.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kLauncher = std::string(TRVN_BINARY_DIR) + "/bin/trvn-launcher";

// Runs the launcher with its data folder in home. No display is named, so a message box
// cannot wait for a click.
int Launch(const fs::path& home, const std::string& arguments,
           const std::string& launcher = kLauncher) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEO_DRIVER=dummy TRVN_HOME='" +
                        home.string() + "' timeout 120 '" + launcher + "' " + arguments +
                        " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Png {
  bool ok = false;
  unsigned width = 0, height = 0;
};

Png ReadPngSize(const fs::path& path) {
  std::string bytes = testfiles::ReadFile(path);
  Png png;
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return png;
  auto word = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
  };
  png.ok = true;
  png.width = word(16);
  png.height = word(20);
  return png;
}

TEST(LauncherProgram, ScreenshotsOfEveryPage) {
  ASSERT_TRUE(fs::exists(kLauncher));
  testfiles::TempFolder folder;
  const std::string prefix = (folder / "shot_").string();
  ASSERT_EQ(Launch(folder / "home", "--screenshot '" + prefix + "'"), 0);
  for (int page = 0; page < 3; ++page) {
    Png png = ReadPngSize(prefix + std::to_string(page) + ".png");
    EXPECT_TRUE(png.ok) << page;
    EXPECT_EQ(png.width, 980u);
    EXPECT_EQ(png.height, 660u);
  }
  EXPECT_FALSE(fs::exists(prefix + "3.png"));
  // The first start chose a preset.
  EXPECT_TRUE(fs::exists(folder / "home" / "launcher.ini"));
}

TEST(LauncherProgram, WindowSize) {
  struct Case {
    const char* size;
    unsigned width, height;
  } cases[] = {{"1024x768", 1024, 768}, {"300x200", 980, 660}, {"big", 980, 660}};
  for (const Case& c : cases) {
    testfiles::TempFolder folder;
    const std::string prefix = (folder / "out").string();
    // A script of one page choice shoots that page once.
    ASSERT_EQ(Launch(folder / "home",
                     std::string("--size ") + c.size + " --press 1 --screenshot '" + prefix + "'"),
              0)
        << c.size;
    Png png = ReadPngSize(prefix + ".png");
    EXPECT_TRUE(png.ok) << c.size;
    EXPECT_EQ(png.width, c.width) << c.size;
    EXPECT_EQ(png.height, c.height) << c.size;
  }
}

TEST(LauncherProgram, AKeyScriptEndsWithOneShot) {
  testfiles::TempFolder folder;
  const std::string prefix = (folder / "out").string();
  ASSERT_EQ(Launch(folder / "home", "--screenshot '" + prefix + "' --press 2x"), 0);
  EXPECT_TRUE(ReadPngSize(prefix + ".png").ok);
  EXPECT_FALSE(fs::exists(prefix + "0.png"));
}

TEST(LauncherProgram, PlayWithoutAChosenSetEndsWithOne) {
  testfiles::TempFolder folder;
  EXPECT_EQ(Launch(folder / "home", "--play"), 1);
  // Nothing was started, so no log folder was made.
  EXPECT_FALSE(fs::exists(folder / "home" / "logs"));
}

TEST(LauncherProgram, PlayStartsTheGameBesideItAndEndsWithItsCode) {
  const fs::path set = fs::path(TRVN_BINARY_DIR) / "cartridge" / "trvnu.zip";
  if (!fs::exists(set)) GTEST_SKIP() << "the test cartridge is not built";
  testfiles::TempFolder folder;
  const fs::path beside = folder / "bin";
  fs::create_directories(beside);
  fs::copy_file(kLauncher, beside / "trvn-launcher");
  const fs::path home = folder / "home";
  fs::create_directories(home);
  testfiles::WriteFile(home / "launcher.ini", "[game]\nrom = " + set.string() + "\n");

  // No game program beside the launcher: the start fails.
  EXPECT_EQ(Launch(home, "--play", (beside / "trvn-launcher").string()), 1);

  // A stand-in game program that notes its folder and arguments and ends with 7.
  testfiles::WriteFile(beside / "trvn",
                       "#!/bin/sh\n"
                       "pwd > started.txt\n"
                       "printf '%s|' \"$@\" >> started.txt\n"
                       "echo to the log\n"
                       "exit 7\n");
  fs::permissions(beside / "trvn", fs::perms::owner_all);
  EXPECT_EQ(Launch(home, "--play", (beside / "trvn-launcher").string()), 7);
  std::string started = testfiles::ReadFile(home / "started.txt");
  EXPECT_EQ(started.substr(0, started.find('\n')), fs::canonical(home).string());
  EXPECT_NE(started.find("--rom|" + set.string() + "|"), std::string::npos) << started;
  EXPECT_EQ(testfiles::ReadFile(home / "logs" / "game.log"), "to the log\n");
}

TEST(LauncherProgram, TheFeatureListComesFromTheGameProgramBesideIt) {
  // A copy of the launcher in a folder whose name has blanks and a quote, beside a stand-in
  // game program that notes its arguments and lists two features.
  testfiles::TempFolder folder;
  const fs::path beside = folder / "launcher \"copy\" dir";
  fs::create_directories(beside);
  fs::copy_file(kLauncher, beside / "trvn-launcher");
  const fs::path noted = folder / "arguments.txt";
  testfiles::WriteFile(beside / "trvn",
                       "#!/bin/sh\n"
                       "printf '%s|' \"$@\" > '" + noted.string() + "'\n"
                       "printf 'speed\\tGame\\t0\\tFast\\tRuns faster\\n'\n"
                       "printf 'look\\tVideo\\t2\\tLook\\tPicture\\tSharp|Soft\\n'\n");
  fs::permissions(beside / "trvn", fs::perms::owner_all);
  const std::string prefix = (folder / "features").string();
  // Pages: 0 Game, 1 Features.
  ASSERT_EQ(Launch(folder / "home", "--press 1 --screenshot '" + prefix + "'",
                   (beside / "trvn-launcher").string()),
            0);
  EXPECT_EQ(testfiles::ReadFile(noted), "--list-features|");
  EXPECT_TRUE(ReadPngSize(prefix + ".png").ok);
}

}  // namespace
