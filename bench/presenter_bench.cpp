// What showing one game picture costs on each path of the presenter: upload, draw, present.
// Needs a display with Vulkan, e.g. xvfb-run -a build/bin/presenter-bench.
#include <benchmark/benchmark.h>

#if TRVN_HAS_SDL

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "port/window/picture_fit.h"
#include "port/window/presenter.h"

namespace {

constexpr int kWidth = 384, kHeight = 224;

std::vector<uint32_t> Picture(int frame) {
  std::vector<uint32_t> p(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) p[i] = uint32_t(i * 2654435761u + frame) & 0xFFFFFF;
  return p;
}

// A window three times the board's 224 lines, as the game opens it, with a presenter on it.
struct Window {
  explicit Window(bool gpu) {
    static bool video = SDL_Init(SDL_INIT_VIDEO);  // once: the display stays open
    if (!video) {
      error = SDL_GetError();
      return;
    }
    window = SDL_CreateWindow("presenter bench", 896, 672, 0);
    if (!window) {
      error = SDL_GetError();
      return;
    }
    std::string message;
    if (!presenter.Open(window, gpu, message) || (gpu && !presenter.Device()))
      error = "no " + std::string(gpu ? "GPU device" : "renderer") + ": " + message;
    int w = 0, h = 0;
    presenter.Size(w, h);
    rect = port::FitPicture(w, h, kWidth, kHeight, port::Shape::FourByThree, port::Scaling::Sharp);
  }
  ~Window() {
    presenter.Close();
    if (window) SDL_DestroyWindow(window);
  }
  SDL_Window* window = nullptr;
  port::Presenter presenter;
  SDL_FRect rect{};
  std::string error;
};

void Finish(SDL_GPUDevice* device, SDL_GPUCommandBuffer* commands) {
  SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
  SDL_WaitForGPUFences(device, true, &fence, 1);
  SDL_ReleaseGPUFence(device, fence);
}

// Copy into the transfer buffer and upload into the texture, waited for.
void BM_GpuUpload(benchmark::State& state) {
  Window w(true);
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  std::vector<uint32_t> picture = Picture(0);
  SDL_GPUDevice* device = w.presenter.Device();
  for (auto _ : state) {
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    w.presenter.Upload(commands, picture.data(), kWidth, kHeight);
    Finish(device, commands);
  }
}
BENCHMARK(BM_GpuUpload)->Unit(benchmark::kMicrosecond);

// Upload and the draw into a target of the window's size, waited for, without presenting.
void BM_GpuUploadDraw(benchmark::State& state) {
  Window w(true);
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  std::vector<uint32_t> picture = Picture(0);
  SDL_GPUDevice* device = w.presenter.Device();
  SDL_GPUTextureCreateInfo info{};
  info.type = SDL_GPU_TEXTURETYPE_2D;
  info.format = SDL_GetGPUSwapchainTextureFormat(device, w.window);
  info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
  info.width = 896;
  info.height = 672;
  info.layer_count_or_depth = 1;
  info.num_levels = 1;
  SDL_GPUTexture* target = SDL_CreateGPUTexture(device, &info);
  for (auto _ : state) {
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    w.presenter.Upload(commands, picture.data(), kWidth, kHeight);
    w.presenter.Draw(commands, target, w.rect);
    Finish(device, commands);
  }
  SDL_ReleaseGPUTexture(device, target);
}
BENCHMARK(BM_GpuUploadDraw)->Unit(benchmark::kMicrosecond);

// The whole of Show: upload, draw, present; each frame waited for so none is skipped.
void BM_GpuShow(benchmark::State& state) {
  Window w(true);
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  std::vector<uint32_t> picture = Picture(0);
  for (auto _ : state) {
    w.presenter.Show(picture.data(), kWidth, kHeight, w.rect);
    SDL_WaitForGPUSwapchain(w.presenter.Device(), w.window);
  }
}
BENCHMARK(BM_GpuShow)->Unit(benchmark::kMicrosecond);

// Show as the unthrottled window loop calls it: frames in flight are not waited for.
void BM_GpuShowUnwaited(benchmark::State& state) {
  Window w(true);
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  std::vector<uint32_t> picture = Picture(0);
  for (auto _ : state) w.presenter.Show(picture.data(), kWidth, kHeight, w.rect);
  SDL_WaitForGPUIdle(w.presenter.Device());
}
BENCHMARK(BM_GpuShowUnwaited)->Unit(benchmark::kMicrosecond);

void BM_RendererShow(benchmark::State& state) {
  Window w(false);
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  std::vector<uint32_t> picture = Picture(0);
  for (auto _ : state) w.presenter.Show(picture.data(), kWidth, kHeight, w.rect);
  state.SetLabel(SDL_GetRendererName(w.presenter.Renderer()));
}
BENCHMARK(BM_RendererShow)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
