// Puts the game's picture on the screen: through SDL's GPU API with two small shaders, or,
// where there is no GPU device, through SDL's 2D renderer. Also renders off-screen for
// --present-test.
#pragma once

#if TRVN_HAS_SDL

#include <cstdint>
#include <string>
#include <vector>

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include "port/registry/port_features.h"
#include "port/window/picture_fit.h"

namespace port {

class Presenter {
 public:
  Presenter() = default;
  ~Presenter() { Close(); }
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // With tryGpu the GPU path first; else, or when that fails, SDL's renderer. When the renderer
  // stands in for a failed GPU attempt the answer is true and message holds the GPU's error.
  bool Open(SDL_Window* window, bool tryGpu, std::string& message);
  bool OpenGpu(SDL_Window* window, std::string& message);
  bool MakePipeline(SDL_GPUTextureFormat format, std::string& message);
  bool Upload(SDL_GPUCommandBuffer* commands, const uint32_t* pixels, int width, int height);
  void Draw(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* target, const SDL_FRect& rect);

  // Shows one picture of 0x00BBGGRR pixels in rect and presents the frame. A frame that cannot
  // be shown (no swapchain texture while minimised, ...) is skipped.
  void Show(const uint32_t* pixels, int width, int height, const SDL_FRect& rect);
  void Size(int& width, int& height) const;
  void Close();

  // Renders the picture off-screen through the GPU path as Show would, into outWidth x
  // outHeight pixels of 0xFFBBGGRR. SDL's video must be initialised.
  static bool Render(const uint32_t* pixels, int width, int height, int outWidth, int outHeight,
                     const SDL_FRect& rect, Scaling scaling, std::vector<uint32_t>& out,
                     std::string& message);
  // The same through SDL's 2D renderer, on a software renderer of its own.
  static bool RenderSdl(const uint32_t* pixels, int width, int height, int outWidth,
                        int outHeight, const SDL_FRect& rect, Scaling scaling,
                        std::vector<uint32_t>& out, std::string& message);

  // The shader's whole-number zoom per axis for a width x height picture shown in rect.
  static void Zoom(const SDL_FRect& rect, int width, int height, Scaling scaling, float zoom[2]);

  SDL_GPUDevice* Device() const { return device_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  Scaling scaling = Scaling::Sharp;

 private:
  // The renderer path's picture in rect on the renderer's current target, not presented.
  void DrawWithRenderer(const uint32_t* pixels, int width, int height, const SDL_FRect& rect);

  SDL_Window* window_ = nullptr;
  SDL_GPUDevice* device_ = nullptr;
  SDL_GPUGraphicsPipeline* pipeline_ = nullptr;
  SDL_GPUSampler* sampler_ = nullptr;
  SDL_GPUTexture* texture_ = nullptr;
  SDL_GPUTransferBuffer* upload_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;
  SDL_Texture* target_ = nullptr;
  int32_t factor_ = 0;
};

}  // namespace port

#endif
