// The game program itself, run on the test cartridge: the picture off-screen through both
// presenter paths, the window loop under the dummy video driver and under Xvfb (with a
// screenshot of the window), and a failed start that must not wait for anyone.
#if TRVN_HAS_SDL
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port/outputs/files.h"
#include "tests/support/built_program.h"
#include "tests/support/read_png.h"
#include "tests/temp_folder.h"

namespace {

using testfiles::BigEndian;
using testfiles::Image;
using testfiles::ReadPng;

const std::string kProgram = testfiles::BuiltProgram("trvn");
const std::string kCartridge = std::string(TRVN_BINARY_DIR) + "/cartridge/trvnu.zip";

// The code stays -1 when the command could not be started or its shell was ended by a signal, so
// it can't be mistaken for an exit status.
struct Ran {
  int code = -1;
  std::string output;
};

// Runs a shell command line; standard error goes with the output.
Ran RunCommand(const std::string& command) {
  Ran ran;
  // The redirection lands at the very end of the line, so it covers one command. Callers with
  // several steps wrap them in sh -c.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return ran;
  // Read to the end before pclose: a program with much to print would otherwise block on a full
  // pipe or lose its reader.
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.output.append(buffer, n);
  int status = pclose(pipe);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::string Game(const std::string& options) {
  // Starts with timeout so that callers can put environment settings in front. A hung game ends
  // with status 124, which fails the exit code checks.
  return "timeout 120 " + kProgram + " --rom " + kCartridge + " " + options;
}

bool HaveProgram() {
  return std::filesystem::exists(kProgram) && std::filesystem::exists(kCartridge);
}

double FrameRate(const std::string& output) {
  // Reads the number after the first " s: " in the --stats line. Gives -1 without that text and 0
  // when no number follows; the caller's check for a rate above 0 rejects both.
  size_t at = output.find(" s: ");
  return at == std::string::npos ? -1 : std::atof(output.c_str() + at + 4);
}

class WindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests can take both files as
    // present.
    if (!HaveProgram()) GTEST_SKIP() << "no game program or test cartridge built";
  }
  testfiles::TempFolder folder;
};

// Whether software or real Vulkan can be had without a window.
bool OffscreenGpu() {
  // Probed once per process and remembered. The hint affects this process alone; the games started
  // by the tests get their driver from the environment.
  static const bool gpu = [] {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return false;
    SDL_GPUDevice* device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
    if (device) SDL_DestroyGPUDevice(device);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return device != nullptr;
  }();
  return gpu;
}

class PresentTestPaths : public WindowProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(PresentTestPaths, MatchesTheCartridgesPicture) {
  const std::string renderer = GetParam();
  if (renderer == "gpu" && !OffscreenGpu())
    GTEST_SKIP() << "no Vulkan off-screen: the GPU path cannot be checked";
  std::string prefix = (folder / "shot_").string();
  // Frame 200 is both the last frame and the one shot. The second run stops at the same frame, so
  // the two pictures are comparable only while the game runs identically each time.
  Ran shot = RunCommand(Game("--headless --frames 200 --shot-every 200:" + prefix));
  ASSERT_EQ(shot.code, 0) << shot.output;
  Image picture;
  ASSERT_TRUE(ReadPng(prefix + "000200.png", picture));
  ASSERT_EQ(picture.width, 384u);
  ASSERT_EQ(picture.height, 224u);

  std::string out = (folder / (renderer + ".png")).string();
  Ran ran = RunCommand("SDL_VIDEO_DRIVER=offscreen " +
                       Game("--headless --frames 200 --renderer " + renderer +
                            " --present-test " + out));
  ASSERT_EQ(ran.code, 0) << ran.output;
  Image shown;
  ASSERT_TRUE(ReadPng(out, shown));
  ASSERT_EQ(shown.width, 896u);
  ASSERT_EQ(shown.height, 672u);
  // At the middle of each picture pixel the colour is the picture's own.
  int wrong = 0, checked = 0;
  for (unsigned y = 5; y < 224; y += 17)
    for (unsigned x = 3; x < 384; x += 13) {
      // Across, a pixel is 2.33 wide: x = 3 gives 3.5 * 896 / 384 = 8. Down, it is exactly 3
      // lines: y = 5 covers 15 to 17, and 16 is read.
      unsigned ox = unsigned((x + 0.5) * 896 / 384), oy = y * 3 + 1;
      uint32_t want = picture.pixels[y * 384 + x], got = shown.pixels[oy * 896 + ox];
      // Compares the three colour bytes and leaves out the top one. The break counts a point once
      // however many of its colours differ; 390 points are looked at.
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) > 2) {
          ++wrong;
          break;
        }
      ++checked;
    }
  EXPECT_EQ(wrong, 0) << "of " << checked;
}

INSTANTIATE_TEST_SUITE_P(Renderers, PresentTestPaths, ::testing::Values("gpu", "sdl"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(WindowProgram, PresentSizeAndAFailedPresentTest) {
  std::string out = (folder / "small.png").string();
  Ran ran = RunCommand("SDL_VIDEO_DRIVER=offscreen " +
                Game("--headless --frames 10 --renderer sdl --present-size 500x300 "
                     "--present-test " + out));
  ASSERT_EQ(ran.code, 0) << ran.output;
  Image image;
  // At 300 lines a 4:3 picture is 400 wide at most, so at least 50 columns stay free at each side
  // and pixel 0 lies in the border.
  ASSERT_TRUE(ReadPng(out, image));
  EXPECT_EQ(image.width, 500u);
  EXPECT_EQ(image.height, 300u);
  EXPECT_EQ(image.pixels[0], 0u);  // the border round a 4:3 picture in a wider output

  Ran failed = RunCommand("SDL_VIDEO_DRIVER=offscreen " +
                   Game("--headless --frames 1 --present-size 99999x10 --present-test " + out));
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.output.find("--present-test: "), std::string::npos) << failed.output;
}

TEST_F(WindowProgram, WindowLoopUnderTheDummyDriverEndsAfterItsFrames) {
  Ran ran = RunCommand("SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy " +
                Game("--frames 30 --unthrottled --stats"));
  EXPECT_EQ(ran.code, 0) << ran.output;
  EXPECT_NE(ran.output.find("picture: "), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("30 frames in "), std::string::npos) << ran.output;
}

TEST_F(WindowProgram, AFailedStartWithAWindowDoesNotWait) {
  // The new folder holds no nothing.zip, so the start fails. Should the program wait for a key or
  // click, timeout would end it with 124 instead of the expected 1.
  Ran ran = RunCommand("SDL_VIDEO_DRIVER=dummy timeout 20 " + kProgram + " --rom " +
                (folder / "nothing.zip").string());
  EXPECT_EQ(ran.code, 1) << ran.output;
  EXPECT_NE(ran.output.find("Torvane: "), std::string::npos) << ran.output;
}

// Xvfb's screen as it keeps it in a file (XWD), as 0x00BBGGRR pixels.
bool ReadScreen(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  // 100 bytes are the 25 header fields of 4 bytes each, which field may then read without further
  // checks.
  if (file.size() < 100) return false;
  // The first field is the header's own size, a small number in the right byte order. A size of
  // 100 read the wrong way round is 0x64000000, far above 4096.
  bool big = BigEndian(&file[0]) < 4096;
  auto field = [&](int i) {
    const uint8_t* p = &file[4 * i];
    return big ? BigEndian(p) : uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
  };
  uint32_t header = field(0), bits = field(11), stride = field(12), colours = field(19);
  image.width = field(4);
  image.height = field(5);
  // The pixels follow the header and a colour table of 12 bytes an entry. Widened to size_t so
  // that large fields can't wrap round and pass the size check.
  size_t start = size_t(header) + 12 * size_t(colours);
  // The order matters: with the width limited first, 4 * image.width can't overflow. Together
  // these checks keep the reads below inside the file and bound the allocation.
  if (bits != 32 || image.width > 8192 || image.height > 8192 || stride < 4 * image.width ||
      start + size_t(stride) * image.height > file.size())
    return false;
  image.pixels.resize(size_t(image.width) * image.height);
  for (unsigned y = 0; y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x) {
      const uint8_t* p = &file[start + size_t(y) * stride + 4 * x];  // blue, green, red
      // Turns the order round, so red ends in the low byte: bytes 10 20 30 become 0x00102030.
      image.pixels[y * image.width + x] = p[2] | p[1] << 8 | uint32_t(p[0]) << 16;
    }
  return true;
}

// A real window on a virtual X display with software Vulkan. Leaves a screenshot of it in
// build/window-smoke/ for people to look at.
TEST_F(WindowProgram, WindowUnderXvfbPacesItsFrames) {
  if (RunCommand("command -v xvfb-run").code != 0) GTEST_SKIP() << "no xvfb-run";
  std::string screen = folder.path().string();
  // Starts looking at display 100 to 499, apart from the presenter test's 500 to 899, and -a moves
  // on when a number is taken.
  std::string xvfb = "xvfb-run -a -n " + std::to_string(100 + getpid() % 400) +
                     " -s '-screen 0 1280x800x24 -fbdir " + screen +
                     "' env SDL_VIDEO_DRIVER=x11 SDL_AUDIO_DRIVER=dummy ";
  // The game runs in the background while its screen is copied after 2 s; 180 frames take about 3
  // s, so the window is still open. wait $! hands on the game's exit status, and the single quotes
  // leave $! to the inner shell.
  Ran ran = RunCommand(xvfb + "sh -c '" + Game("--frames 180 --stats") + " & sleep 2; cp " +
                       screen + "/Xvfb_screen0 " + screen + "/shot.xwd; wait $!'");
  ASSERT_EQ(ran.code, 0) << ran.output;
  EXPECT_NE(ran.output.find("picture: "), std::string::npos) << ran.output;
  // A 16.768 ms frame allows 59.6 a second at most. There is no lower limit but 0, as a slow
  // machine may fall behind.
  double rate = FrameRate(ran.output);
  EXPECT_GT(rate, 0) << ran.output;
  // Paced at 16.768 ms a frame, with start-up counted in: never faster than the board.
  EXPECT_LE(rate, 60.0) << ran.output;

  Image shot;
  ASSERT_TRUE(ReadScreen(screen + "/shot.xwd", shot));
  std::string artefacts = std::string(TRVN_BINARY_DIR) + "/window-smoke";
  std::filesystem::create_directories(artefacts);
  // Checks that the screenshot can be read and written, not what it shows.
  EXPECT_TRUE(port::WritePng((artefacts + "/window.png").c_str(), shot.pixels.data(),
                             shot.width, shot.height));
}

}  // namespace
#endif
