// The trvn-launcher program itself on SDL's dummy video driver: screenshots of every page, decoded
// and looked at, the window size, a key script, and --play without a chosen ROM set.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launcher/description.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kLauncher = std::string(TRVN_BINARY_DIR) + "/bin/trvn-launcher";

// Runs the launcher with its data folder in home, its standard error into errors. No display
// is named, so a message box cannot wait for a click. shell runs first in the same shell.
int Launch(const fs::path& home, const std::string& arguments,
           const std::string& launcher = kLauncher, const fs::path& errors = "/dev/null",
           const std::string& shell = "") {
  std::string command = shell + " env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEO_DRIVER=dummy "
                        "TRVN_HOME='" + home.string() + "' timeout 120 '" + launcher + "' " +
                        arguments + " >/dev/null 2>'" + errors.string() + "'";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A decoded screenshot: 8-bit RGB, one 0xRRGGBB word per pixel.
struct Picture {
  bool ok = false;
  unsigned width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(unsigned x, unsigned y) const { return pixels[size_t(y) * width + x]; }
};

// Reads a non-interlaced 8-bit RGB PNG; ok stays false for anything else.
Picture ReadPng(const fs::path& path) {
  const std::string bytes = testfiles::ReadFile(path);
  Picture picture;
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return picture;
  auto byte = [&](size_t at) { return unsigned(static_cast<unsigned char>(bytes[at])); };
  auto word = [&](size_t at) {
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
  };
  std::string packed;
  bool rgb8 = false;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const size_t size = word(at);
    if (size > bytes.size() - at - 12) return picture;
    const std::string type = bytes.substr(at + 4, 4);
    if (type == "IHDR" && size >= 13) {
      picture.width = word(at + 8);
      picture.height = word(at + 12);
      rgb8 = byte(at + 16) == 8 && byte(at + 17) == 2 && byte(at + 20) == 0;
    } else if (type == "IDAT") {
      packed.append(bytes, at + 8, size);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + size;
  }
  if (!rgb8 || picture.width == 0 || picture.height == 0 || picture.width > 8192 ||
      picture.height > 8192)
    return picture;
  const size_t stride = size_t(picture.width) * 3;
  std::vector<unsigned char> raw((stride + 1) * picture.height);
  uLongf size = uLongf(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 uLong(packed.size())) != Z_OK ||
      size != raw.size())
    return picture;
  // Each row undoes its filter against the row above and the pixel to the left.
  std::vector<unsigned char> row(stride), above(stride, 0);
  picture.pixels.resize(size_t(picture.width) * picture.height);
  for (unsigned y = 0; y < picture.height; ++y) {
    const unsigned char* in = raw.data() + y * (stride + 1);
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
      int guess = 0;
      switch (in[0]) {
        case 0: break;
        case 1: guess = a; break;
        case 2: guess = b; break;
        case 3: guess = (a + b) / 2; break;
        case 4: {
          const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          guess = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return picture;
      }
      row[i] = static_cast<unsigned char>(in[1 + i] + guess);
    }
    for (unsigned x = 0; x < picture.width; ++x)
      picture.pixels[size_t(y) * picture.width + x] =
          uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
    std::swap(row, above);
  }
  picture.ok = true;
  return picture;
}

// A rectangle of the picture, right and bottom edges excluded.
struct Area {
  unsigned left, top, right, bottom;
  size_t size() const { return size_t(right - left) * (bottom - top); }
};

// Pixels of the area whose colour is not colour.
size_t Other(const Picture& picture, Area area, uint32_t colour) {
  size_t count = 0;
  for (unsigned y = area.top; y < area.bottom; ++y)
    for (unsigned x = area.left; x < area.right; ++x) count += picture.at(x, y) != colour;
  return count;
}

// Pixels of the area that differ between two pictures of the same size.
size_t Changed(const Picture& a, const Picture& b, Area area) {
  size_t count = 0;
  for (unsigned y = area.top; y < area.bottom; ++y)
    for (unsigned x = area.left; x < area.right; ++x) count += a.at(x, y) != b.at(x, y);
  return count;
}

// The page area right of the sidebar, clear of a scroll bar.
Area PageArea(const Picture& picture) { return {222, 0, picture.width - 30, picture.height}; }

// What every page shows at scale 1, told apart by colour rather than by exact glyphs: the
// sidebar (220 wide) on its own colour with the title and the page names in it, and the page
// title and its cards on the background beside it.
void ExpectAPage(const Picture& picture) {
  ASSERT_TRUE(picture.ok);
  ASSERT_GE(picture.width, 800u);  // the window's least size
  ASSERT_GE(picture.height, 540u);
  const uint32_t sidebar = picture.at(110, picture.height - 8);
  const uint32_t background = picture.at(picture.width - 30, 8);
  EXPECT_NE(sidebar, background) << "one flat colour";
  EXPECT_GT(Other(picture, {20, 24, 200, 70}, sidebar), 100u) << "no title in the sidebar";
  EXPECT_GT(Other(picture, {20, 100, 200, 212}, sidebar), 300u) << "no page names";
  EXPECT_GT(Other(picture, {264, 36, 600, 80}, background), 100u) << "no page title";
  const Area page = PageArea(picture);
  EXPECT_GT(Other(picture, page, background), page.size() / 10) << "no cards on the page";
}

TEST(LauncherProgram, ScreenshotsOfEveryPage) {
  ASSERT_TRUE(fs::exists(kLauncher));
  testfiles::TempFolder folder;
  const std::string prefix = (folder / "shot_").string();
  ASSERT_EQ(Launch(folder / "home", "--screenshot '" + prefix + "'"), 0);
  Picture shots[3];
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    shots[page] = ReadPng(prefix + std::to_string(page) + ".png");
    ASSERT_TRUE(shots[page].ok);
    ASSERT_EQ(shots[page].width, 980u);
    ASSERT_EQ(shots[page].height, 660u);
    ExpectAPage(shots[page]);
  }
  // Each shot shows its own page.
  const Area page = PageArea(shots[0]);
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      EXPECT_GT(Changed(shots[a], shots[b], page), page.size() / 20) << a << " and " << b;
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
    Picture picture = ReadPng(prefix + ".png");
    SCOPED_TRACE(c.size);
    ExpectAPage(picture);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
}

TEST(LauncherProgram, AKeyScriptEndsWithOneShot) {
  testfiles::TempFolder folder;
  const std::string prefix = (folder / "out").string();
  ASSERT_EQ(Launch(folder / "home", "--screenshot '" + prefix + "' --press 2x"), 0);
  ExpectAPage(ReadPng(prefix + ".png"));
  EXPECT_FALSE(fs::exists(prefix + "0.png"));
}

TEST(LauncherProgram, PlayWithoutAChosenSetEndsWithOne) {
  testfiles::TempFolder folder;
  EXPECT_EQ(Launch(folder / "home", "--play", kLauncher, folder / "errors"), 1);
  // Said on standard error too, for scripted runs.
  EXPECT_EQ(testfiles::ReadFile(folder / "errors"),
            std::string(launcher::describe().not_set_up_text) + "\n");
  // Nothing was started, so no log folder was made.
  EXPECT_FALSE(fs::exists(folder / "home" / "logs"));
}

TEST(LauncherProgram, AScreenshotThatCannotBeWrittenEndsWithOne) {
  testfiles::TempFolder folder;
  const std::string prefix = (folder / "missing" / "shot").string();
  EXPECT_EQ(Launch(folder / "home", "--press 1 --screenshot '" + prefix + "'", kLauncher,
                   folder / "errors"),
            1);
  EXPECT_EQ(testfiles::ReadFile(folder / "errors"), "cannot write " + prefix + ".png\n");
}

TEST(LauncherProgram, ChooseOpensTheBrowserWhereNoDialogCanBeShown) {
  testfiles::TempFolder folder;
  const std::string no_dialog = "SDL_FILE_DIALOG_DRIVER=no-such-dialog";
  // Into the Game page, whose first control is "Choose...", and pressed or not.
  const std::string before = (folder / "before").string(), after = (folder / "after").string();
  ASSERT_EQ(Launch(folder / "home", "--press 0xr --screenshot '" + before + "'", kLauncher,
                   "/dev/null", no_dialog),
            0);
  ASSERT_EQ(Launch(folder / "home", "--press 0xre --screenshot '" + after + "'", kLauncher,
                   "/dev/null", no_dialog),
            0);
  const Picture shown = ReadPng(before + ".png"), chosen = ReadPng(after + ".png");
  ASSERT_TRUE(shown.ok && chosen.ok);
  ASSERT_EQ(shown.width, chosen.width);
  ASSERT_EQ(shown.height, chosen.height);
  // The browser's modal window covers the page and dims what it leaves.
  const Area page = PageArea(shown);
  EXPECT_GT(Changed(shown, chosen, page), page.size() / 2);
}

// A copy of the launcher in a folder of its own, beside a stand-in game program.
fs::path LauncherBeside(const fs::path& folder, const std::string& game) {
  const fs::path beside = folder / "bin";
  fs::create_directories(beside);
  fs::copy_file(kLauncher, beside / "trvn-launcher");
  testfiles::WriteFile(beside / "trvn", "#!/bin/sh\n" + game);
  fs::permissions(beside / "trvn", fs::perms::owner_all);
  return beside / "trvn-launcher";
}

TEST(LauncherProgram, AGameProgramThatHangsDoesNotKeepTheWindowAway) {
  testfiles::TempFolder folder;
  // It never answers --list-features; the launcher's own time-out is far shorter than this.
  const fs::path launcher = LauncherBeside(folder.path(), "exec sleep 1000\n");
  const std::string prefix = (folder / "game").string();
  ASSERT_EQ(Launch(folder / "home", "--press 0 --screenshot '" + prefix + "'", launcher.string()),
            0);
  ExpectAPage(ReadPng(prefix + ".png"));
}

TEST(LauncherProgram, AVeryLongStoredPathDoesNotFreezeTheWindow) {
  testfiles::TempFolder folder;
  const fs::path home = folder / "home";
  fs::create_directories(home);
  testfiles::WriteFile(home / "launcher.ini", "[game]\nrom = /" + std::string(8 << 20, 'a') + "\n");
  const std::string prefix = (folder / "game").string();
  ASSERT_EQ(Launch(home, "--press 0 --screenshot '" + prefix + "'"), 0);
  ExpectAPage(ReadPng(prefix + ".png"));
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

  // A parent that ignores SIGCHLD: the game's own code still comes back.
  EXPECT_EQ(Launch(home, "--play", (beside / "trvn-launcher").string(), "/dev/null", "trap '' CHLD;"),
            7);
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
  ExpectAPage(ReadPng(prefix + ".png"));
}

}  // namespace
