#if TRVN_HAS_SDL
#include "port/window/presenter.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using port::Scaling;

// Set to a video driver in place of the off-screen one: a case run again on a virtual display.
constexpr const char* kVideoDriver = "TRVN_TEST_VIDEO_DRIVER";

// The off-screen video driver offers Vulkan (software Vulkan where there is no GPU).
class PresenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* driver = std::getenv(kVideoDriver);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, driver ? driver : "offscreen",
                            SDL_HINT_OVERRIDE);
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (video_) {
      SDL_GPUDevice* device =
          SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false,
                              nullptr);
      gpu_ = device != nullptr;
      if (device) SDL_DestroyGPUDevice(device);
    }
  }
  static void TearDownTestSuite() {
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Draw(bool gpu, const std::vector<uint32_t>& picture, int width, int height, int outWidth,
            int outHeight, const SDL_FRect& rect, Scaling scaling, std::vector<uint32_t>& out) {
    std::string message;
    bool ok = gpu ? port::Presenter::Render(picture.data(), width, height, outWidth, outHeight,
                                            rect, scaling, out, message)
                  : port::Presenter::RenderSdl(picture.data(), width, height, outWidth,
                                               outHeight, rect, scaling, out, message);
    EXPECT_TRUE(ok) << message;
    EXPECT_EQ(out.size(), size_t(outWidth) * outHeight);
    return ok && out.size() == size_t(outWidth) * outHeight;
  }

  static inline bool video_ = false;
  static inline bool gpu_ = false;
};

// 384 x 224 in blocks of 16 x 16, each its own colour; red in the low byte.
std::vector<uint32_t> Blocks() {
  std::vector<uint32_t> p(384 * 224);
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 384; ++x) {
      uint32_t bx = x / 16, by = y / 16;
      p[y * 384 + x] = (bx * 10) | (by * 18) << 8 | ((bx + by) % 2 ? 0xC0u : 0x30u) << 16;
    }
  return p;
}

// Every pixel its own: a checkerboard of single pixels with a gradient.
std::vector<uint32_t> Fine(int width, int height) {
  std::vector<uint32_t> p(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[y * width + x] = ((x + y) % 2 ? 0xFFu : 0u) | uint32_t(x % 256) << 8 | uint32_t(y) << 16;
  return p;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class PresenterPaths : public PresenterTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (!video_) GTEST_SKIP() << "no off-screen video: " << SDL_GetError();
    if (GetParam() && !gpu_) GTEST_SKIP() << "no GPU device: " << SDL_GetError();
  }
};

TEST_P(PresenterPaths, FittedPictureAtTheDisplayPagesSize) {
  std::vector<uint32_t> picture = Blocks(), out;
  SDL_FRect rect = port::FitPicture(896, 672, 384, 224, port::Shape::FourByThree, Scaling::Sharp);
  ASSERT_TRUE(Draw(GetParam(), picture, 384, 224, 896, 672, rect, Scaling::Sharp, out));
  // The middle of each block keeps its colour, opaque; the top row is the picture's top.
  for (int by : {0, 5, 13})
    for (int bx : {0, 11, 23}) {
      SCOPED_TRACE(std::to_string(bx) + "," + std::to_string(by));
      int x = (bx * 16 + 8) * 896 / 384, y = (by * 16 + 8) * 3;
      EXPECT_EQ(out[y * 896 + x], picture[(by * 16 + 8) * 384 + bx * 16 + 8] | 0xFF000000u);
    }
}

TEST_P(PresenterPaths, WholeZoomIsPixelExact) {
  for (Scaling scaling : {Scaling::Sharp, Scaling::WholePixels}) {
    std::vector<uint32_t> picture = Fine(64, 32), out;
    SDL_FRect rect{0, 0, 192, 96};
    ASSERT_TRUE(Draw(GetParam(), picture, 64, 32, 192, 96, rect, scaling, out));
    int wrong = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 192; ++x)
        if (!Near(out[y * 192 + x], picture[(y / 3) * 64 + x / 3] | 0xFF000000u, 1)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

TEST_P(PresenterPaths, BorderIsOpaqueBlackAndSmoothBlends) {
  std::vector<uint32_t> picture = Fine(32, 16), out;
  SDL_FRect rect{20, 10, 64, 32};
  ASSERT_TRUE(Draw(GetParam(), picture, 32, 16, 100, 60, rect, Scaling::Smooth, out));
  EXPECT_EQ(out[0], 0xFF000000u);
  EXPECT_EQ(out[59 * 100 + 99], 0xFF000000u);
  EXPECT_EQ(out[5 * 100 + 50], 0xFF000000u);
  // Bilinear filtering between a full-red and a no-red neighbour gives something between.
  uint32_t inside = out[(10 + 16) * 100 + 20 + 32];
  EXPECT_EQ(inside >> 24, 0xFFu);
  int red = inside & 0xFF;
  EXPECT_GT(red, 0x20);
  EXPECT_LT(red, 0xE0);
}

TEST_P(PresenterPaths, RefusesSizesNoPictureHas) {
  std::vector<uint32_t> picture = Fine(8, 8), out;
  std::string message;
  SDL_FRect rect{0, 0, 8, 8};
  bool ok = GetParam()
                ? port::Presenter::Render(picture.data(), 8, 8, 100000, 8, rect, Scaling::Sharp,
                                          out, message)
                : port::Presenter::RenderSdl(picture.data(), 8, 8, 0, 8, rect, Scaling::Sharp,
                                             out, message);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(out.empty());
}

TEST(PresenterZoom, WholeNumbersUnlessSmooth) {
  struct Case {
    SDL_FRect rect;
    Scaling scaling;
    float x, y;
  } cases[] = {
      {{240, 0, 1440, 1080}, Scaling::Sharp, 4, 5},
      {{240, 0, 1440, 1080}, Scaling::WholePixels, 4, 5},
      {{240, 0, 1440, 1080}, Scaling::Smooth, 1, 1},
      {{0, 0, 1152, 672}, Scaling::Sharp, 3, 3},
      {{0, 0, 200, 100}, Scaling::Sharp, 1, 1},
  };
  for (const auto& c : cases) {
    float zoom[2];
    port::Presenter::Zoom(c.rect, 384, 224, c.scaling, zoom);
    EXPECT_EQ(zoom[0], c.x);
    EXPECT_EQ(zoom[1], c.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, PresenterPaths, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Gpu" : "Renderer"; });

// A hidden window, drawn by SDL's software renderer where the renderer path is taken, so that
// what Show presented can be read back from the window's surface.
class PresenterOnAWindow : public PresenterTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (!video_) GTEST_SKIP() << "no off-screen video: " << SDL_GetError();
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    window_ = SDL_CreateWindow("test", 520, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }

  // How many of the window's pixels are not the picture in rect on opaque black.
  int Wrong(const std::vector<uint32_t>& picture, int width, const SDL_FRect& rect) {
    SDL_Surface* shown =
        SDL_ConvertSurface(SDL_GetWindowSurface(window_), SDL_PIXELFORMAT_ABGR8888);
    if (!shown) return -1;
    const auto* pixels = static_cast<const uint8_t*>(shown->pixels);
    int wrong = 0;
    for (int y = 0; y < shown->h; ++y)
      for (int x = 0; x < shown->w; ++x) {
        int px = x - int(rect.x), py = y - int(rect.y);
        bool inside = px >= 0 && py >= 0 && px < width && py < 224;
        uint32_t want = 0xFF000000u | (inside ? picture[size_t(py) * width + px] : 0);
        uint32_t got;
        std::memcpy(&got, pixels + size_t(y) * shown->pitch + 4 * x, 4);
        if (!Near(got, want, 1)) ++wrong;
      }
    SDL_DestroySurface(shown);
    return wrong;
  }

  SDL_Window* window_ = nullptr;
};

TEST_P(PresenterOnAWindow, OpenShowsAndCloses) {
  const bool gpu = GetParam();
  port::Presenter presenter;
  std::string message;
  ASSERT_TRUE(presenter.Open(window_, gpu, message)) << message;
  if (gpu && !presenter.Device()) {
    // The renderer stands in and the GPU's error is kept for the window loop to print.
    EXPECT_NE(presenter.Renderer(), nullptr);
    EXPECT_FALSE(message.empty());
    ASSERT_EQ(std::getenv(kVideoDriver), nullptr) << "no GPU device on the virtual display";
    // Off-screen windows have no Vulkan surface: the case runs again in a child on a virtual X
    // display with software Vulkan.
    if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string command =
        "timeout 60 xvfb-run -a -n " + std::to_string(500 + getpid() % 400) + " env " +
        kVideoDriver + "=x11 SDL_AUDIO_DRIVER=dummy /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=" + test->test_suite_name() + "." + test->name() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
    return;
  }
  EXPECT_EQ(presenter.Device() != nullptr, gpu);
  EXPECT_EQ(presenter.Renderer() != nullptr, !gpu);
  int w = 0, h = 0;
  presenter.Size(w, h);
  EXPECT_EQ(w, 520);
  EXPECT_EQ(h, 240);

  // A widened picture, then a board one in less of the window: each shown at one window pixel
  // a picture pixel, on black.
  struct Picture {
    std::vector<uint32_t> pixels;
    int width;
    SDL_FRect rect;
  } pictures[] = {{Fine(512, 224), 512, {4, 8, 512, 224}}, {Blocks(), 384, {68, 8, 384, 224}}};
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.width);
    presenter.Show(p.pixels.data(), p.width, 224, p.rect);
    // The GPU path's swapchain cannot be read back (a hidden window may give none): it stays open.
    if (gpu) {
      EXPECT_NE(presenter.Device(), nullptr);
      continue;
    }
    EXPECT_EQ(Wrong(p.pixels, p.width, p.rect), 0);
  }

  presenter.Close();
  EXPECT_EQ(presenter.Device(), nullptr);
  EXPECT_EQ(presenter.Renderer(), nullptr);
  presenter.Size(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  presenter.Close();
  presenter.Show(pictures[1].pixels.data(), 384, 224, pictures[1].rect);  // closed: nothing
  EXPECT_EQ(presenter.Renderer(), nullptr);

  // The window is free again for another presenter on the same path.
  port::Presenter again;
  ASSERT_TRUE(again.Open(window_, gpu, message)) << message;
  EXPECT_EQ(again.Device() != nullptr, gpu);
}

INSTANTIATE_TEST_SUITE_P(Paths, PresenterOnAWindow, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Gpu" : "Renderer"; });

}  // namespace
#endif
