/*
 * Puts a picture of 32-bit pixels on a window, or into memory, by one of two paths: SDL's GPU
 * interface with the program's own shaders, or an SDL renderer. Open chooses the path, and from
 * then on a set renderer_ means the renderer path in Show and Size. On the GPU path each frame is
 * one command buffer, in which Upload must come before Draw, because Draw uses the texture and the
 * size Upload stored. Render and RenderSdl run the same drawing code on a local Presenter without
 * a window and read the result back.
 */
#if TRVN_HAS_SDL
#include "port/window/presenter.h"

#include <algorithm>
#include <cstring>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_surface.h>

#include "fragment_msl.h"
#include "fragment_spv.h"
#include "vertex_msl.h"
#include "vertex_spv.h"

namespace port {

namespace {

// Used for the uploaded picture and for Render's target, so pixels come back in the byte order
// they went in.
constexpr SDL_GPUTextureFormat kPictureFormat = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
// Far beyond any window; keeps a bad --present-size from asking for gigabytes.
constexpr int kLargestSide = 16384;

bool SizeOk(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

std::string SizeMessage(int width, int height) {
  return "cannot draw a picture of " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels";
}

// Both the picture's and the output's sizes; otherwise the message names the first bad one.
bool SizesOk(int width, int height, int outWidth, int outHeight, std::string& message) {
  if (!SizeOk(width, height)) {
    message = SizeMessage(width, height);
    return false;
  }
  if (!SizeOk(outWidth, outHeight)) {
    message = SizeMessage(outWidth, outHeight);
    return false;
  }
  return true;
}

}  // namespace

// Tries the GPU first when asked and falls back to a renderer. After a fallback the result is
// true, yet message still holds the GPU's error, so callers must go by the result.
bool Presenter::Open(SDL_Window* window, bool tryGpu, std::string& message) {
  Close();
  if (tryGpu && OpenGpu(window, message)) return true;
  window_ = window;
  renderer_ = SDL_CreateRenderer(window, nullptr);
  if (!renderer_) {
    message = SDL_GetError();
    window_ = nullptr;
    return false;
  }
  // No waiting for the display here, so that presenting does not add a second wait to the window
  // loop's own pacing.
  SDL_SetRenderVSync(renderer_, 0);
  return true;
}

bool Presenter::OpenGpu(SDL_Window* window, std::string& message) {
  // Offers both shader formats, SPIR-V for Vulkan and MSL for Metal, and leaves the choice of
  // driver to SDL.
  device_ = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false,
                                nullptr);
  if (!device_) {
    message = SDL_GetError();
    return false;
  }
  SDL_GPUTextureFormat format = kPictureFormat;
  if (window) {
    if (!SDL_ClaimWindowForGPUDevice(device_, window)) {
      message = SDL_GetError();
      SDL_DestroyGPUDevice(device_);
      device_ = nullptr;
      return false;
    }
    // Set only once the claim has succeeded, since Close releases the claim of whatever window_
    // names.
    window_ = window;
    SDL_GPUPresentMode mode = SDL_GPU_PRESENTMODE_VSYNC;
    // Prefers modes that do not hold the loop to the display's refresh. VSYNC is the fallback
    // because SDL supports it for every claimed window.
    if (SDL_WindowSupportsGPUPresentMode(device_, window, SDL_GPU_PRESENTMODE_IMMEDIATE))
      mode = SDL_GPU_PRESENTMODE_IMMEDIATE;
    else if (SDL_WindowSupportsGPUPresentMode(device_, window, SDL_GPU_PRESENTMODE_MAILBOX))
      mode = SDL_GPU_PRESENTMODE_MAILBOX;
    SDL_SetGPUSwapchainParameters(device_, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, mode);
    // Asked for after the swapchain is set up, because the pipeline's target format must equal the
    // format of the texture it will draw into.
    format = SDL_GetGPUSwapchainTextureFormat(device_, window);
  }
  // Close also clears the fields, so Open's fallback starts with no device and no claim on the
  // window.
  if (!MakePipeline(format, message)) {
    Close();
    return false;
  }
  return true;
}

// Builds the pipeline for targets of the given format, and the sampler. On failure, whatever was
// made stays in the fields for Close to release.
bool Presenter::MakePipeline(SDL_GPUTextureFormat format, std::string& message) {
  bool msl = (SDL_GetGPUShaderFormats(device_) & SDL_GPU_SHADERFORMAT_MSL) != 0;
  SDL_GPUShaderCreateInfo info{};
  info.format = msl ? SDL_GPU_SHADERFORMAT_MSL : SDL_GPU_SHADERFORMAT_SPIRV;
  // The entry name belongs to the chosen shader code: MSL does not allow a function called main.
  info.entrypoint = msl ? "main0" : "main";
  info.stage = SDL_GPU_SHADERSTAGE_VERTEX;
  info.code = msl ? kVertexMsl : kVertexSpirv;
  info.code_size = msl ? sizeof kVertexMsl : sizeof kVertexSpirv;
  SDL_GPUShader* vertex = SDL_CreateGPUShader(device_, &info);
  info.stage = SDL_GPU_SHADERSTAGE_FRAGMENT;
  info.code = msl ? kFragmentMsl : kFragmentSpirv;
  info.code_size = msl ? sizeof kFragmentMsl : sizeof kFragmentSpirv;
  // Set after the vertex shader is made, so they apply to the fragment shader alone. They must
  // agree with Draw, which binds one sampler and pushes one uniform block, both at slot 0.
  info.num_samplers = 1;
  info.num_uniform_buffers = 1;
  SDL_GPUShader* fragment = SDL_CreateGPUShader(device_, &info);

  if (vertex && fragment) {
    SDL_GPUColorTargetDescription target{};
    target.format = format;
    SDL_GPUGraphicsPipelineCreateInfo pipeline{};
    pipeline.vertex_shader = vertex;
    pipeline.fragment_shader = fragment;
    // No vertex input is described, so the vertex shader has to place its three vertices from
    // their index alone.
    pipeline.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    pipeline.target_info.color_target_descriptions = &target;
    pipeline.target_info.num_color_targets = 1;
    pipeline_ = SDL_CreateGPUGraphicsPipeline(device_, &pipeline);
  }
  // The pipeline no longer needs the shaders once it has been created, so they are released
  // whether or not that worked.
  if (vertex) SDL_ReleaseGPUShader(device_, vertex);
  if (fragment) SDL_ReleaseGPUShader(device_, fragment);

  SDL_GPUSamplerCreateInfo sampler{};
  sampler.min_filter = SDL_GPU_FILTER_LINEAR;
  sampler.mag_filter = SDL_GPU_FILTER_LINEAR;
  sampler.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
  // Clamping keeps filtering at the picture's border from blending in the opposite edge.
  sampler.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  sampler.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  sampler.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  sampler_ = SDL_CreateGPUSampler(device_, &sampler);

  if (pipeline_ && sampler_) return true;
  message = SDL_GetError();
  return false;
}

bool Presenter::Upload(SDL_GPUCommandBuffer* commands, const uint32_t* pixels, int width,
                       int height) {
  // The texture and transfer buffer are kept from frame to frame and remade only for a new size.
  // The new size is stored even when making them failed, so later calls with that size return
  // false without trying again.
  if (width != width_ || height != height_) {
    if (upload_) SDL_ReleaseGPUTransferBuffer(device_, upload_);
    if (texture_) SDL_ReleaseGPUTexture(device_, texture_);
    upload_ = nullptr;
    texture_ = nullptr;
    if (SizeOk(width, height)) {
      SDL_GPUTextureCreateInfo texture{};
      texture.type = SDL_GPU_TEXTURETYPE_2D;
      texture.format = kPictureFormat;
      texture.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
      texture.width = Uint32(width);
      texture.height = Uint32(height);
      texture.layer_count_or_depth = 1;
      texture.num_levels = 1;
      texture_ = SDL_CreateGPUTexture(device_, &texture);
      SDL_GPUTransferBufferCreateInfo buffer{};
      buffer.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
      // Four bytes a pixel: 384x224 takes 344064 bytes. At the largest side allowed, 16384x16384
      // takes 1073741824, which still fits in 32 bits.
      buffer.size = Uint32(width) * Uint32(height) * 4;
      upload_ = SDL_CreateGPUTransferBuffer(device_, &buffer);
    }
    width_ = width;
    height_ = height;
  }
  if (!texture_ || !upload_) return false;
  // The true asks SDL to cycle the buffer: if an earlier frame still uses it, this one gets fresh
  // memory and does not overwrite data in flight. The texture upload below cycles for the same
  // reason.
  void* mapped = SDL_MapGPUTransferBuffer(device_, upload_, true);
  if (!mapped) return false;
  std::memcpy(mapped, pixels, size_t(width) * size_t(height) * 4);
  SDL_UnmapGPUTransferBuffer(device_, upload_);

  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
  SDL_GPUTextureTransferInfo source{};
  source.transfer_buffer = upload_;
  source.pixels_per_row = Uint32(width);
  source.rows_per_layer = Uint32(height);
  SDL_GPUTextureRegion region{};
  region.texture = texture_;
  region.w = Uint32(width);
  region.h = Uint32(height);
  region.d = 1;
  SDL_UploadToGPUTexture(copy, &source, &region, true);
  // SDL allows one pass at a time on a command buffer, so this must end before Draw begins its
  // own.
  SDL_EndGPUCopyPass(copy);
  return true;
}

void Presenter::Draw(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* target,
                     const SDL_FRect& rect) {
  SDL_GPUColorTargetInfo colour{};
  colour.texture = target;
  colour.clear_color = {0, 0, 0, 1};
  // Clears the whole target, not just rect, which makes the bars around the picture black. An
  // empty rect still gives a black frame.
  colour.load_op = SDL_GPU_LOADOP_CLEAR;
  colour.store_op = SDL_GPU_STOREOP_STORE;
  SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
  if (!pass) return;
  if (rect.w > 0 && rect.h > 0) {
    SDL_BindGPUGraphicsPipeline(pass, pipeline_);
    SDL_GPUViewport viewport{rect.x, rect.y, rect.w, rect.h, 0, 1};
    SDL_SetGPUViewport(pass, &viewport);
    SDL_GPUTextureSamplerBinding binding{texture_, sampler_};
    SDL_BindGPUFragmentSamplers(pass, 0, &binding, 1);
    // The layout the fragment shader receives: picture width and height, then the horizontal and
    // vertical zoom that Zoom fills in.
    float sizes[4] = {float(width_), float(height_), 1, 1};
    Zoom(rect, width_, height_, scaling, sizes + 2);
    SDL_PushGPUFragmentUniformData(commands, 0, sizes, sizeof sizes);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
  }
  SDL_EndGPURenderPass(pass);
}

void Presenter::Zoom(const SDL_FRect& rect, int width, int height, Scaling scaling,
                     float zoom[2]) {
  zoom[0] = zoom[1] = 1;
  if (scaling == Scaling::Smooth || width < 1 || height < 1) return;
  // Rounds up to a whole factor, where 0.999 instead of 1 leaves exact multiples alone: 896 over
  // 384 is 2.33 and gives 3, while 672 over 224 gives 3 and not 4.
  zoom[0] = SDL_floorf(rect.w / float(width) + 0.999f);
  zoom[1] = SDL_floorf(rect.h / float(height) + 0.999f);
}

// Draws without presenting, so that Show can present the result and RenderSdl can read it back.
void Presenter::DrawWithRenderer(const uint32_t* pixels, int width, int height,
                                 const SDL_FRect& rect) {
  if (!picture_ || picture_->w != width || picture_->h != height) {
    if (picture_) SDL_DestroyTexture(picture_);
    // On a little-endian machine this packed format has its bytes in the order red, green, blue,
    // unused, matching the GPU path's picture format.
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888,
                                 SDL_TEXTUREACCESS_STREAMING, width, height);
    if (picture_) SDL_SetTextureScaleMode(picture_, SDL_SCALEMODE_NEAREST);
    // target_ was sized for the old picture; no k is 0, so this forces a new one below.
    factor_ = 0;
  }
  if (!picture_) return;
  SDL_UpdateTexture(picture_, nullptr, pixels, width * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (scaling == Scaling::Smooth) {
    SDL_SetTextureScaleMode(picture_, SDL_SCALEMODE_LINEAR);
    SDL_RenderClear(renderer_);
    SDL_RenderTexture(renderer_, picture_, nullptr, &rect);
    return;
  }
  // The filter is set on each call because scaling can differ from the call before.
  SDL_SetTextureScaleMode(picture_, SDL_SCALEMODE_NEAREST);
  // Sharp scaling takes two steps: a whole enlargement with hard pixel edges, then a smooth fit to
  // rect. For 224 lines shown at 500, k is 3, so the picture grows to 672 lines and is shrunk to
  // 500. The limit of 8 bounds the size of target_.
  int k = std::clamp(int(rect.h / float(height) + 0.999f), 1, 8);
  if (k != factor_) {
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_TARGET,
                                width * k, height * k);
    if (target_) SDL_SetTextureScaleMode(target_, SDL_SCALEMODE_LINEAR);
    factor_ = k;
  }
  SDL_Texture* shown = picture_;
  // If target_ could not be made or selected, picture_ is drawn straight to rect with hard edges
  // instead.
  if (target_ && SDL_SetRenderTarget(renderer_, target_)) {
    SDL_RenderTexture(renderer_, picture_, nullptr, nullptr);
    // Must come before the clear below, or the clear and the final draw would land in target_
    // itself.
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = target_;
  }
  SDL_RenderClear(renderer_);
  SDL_RenderTexture(renderer_, shown, nullptr, &rect);
}

void Presenter::Show(const uint32_t* pixels, int width, int height, const SDL_FRect& rect) {
  if (renderer_) {
    DrawWithRenderer(pixels, width, height, rect);
    SDL_RenderPresent(renderer_);
    return;
  }
  if (!device_) return;
  SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device_);
  if (!commands) return;
  SDL_GPUTexture* swapchain = nullptr;
  // SDL can succeed and still give no texture, for example when too many frames are waiting; the
  // frame is then skipped.
  if (SDL_AcquireGPUSwapchainTexture(commands, window_, &swapchain, nullptr, nullptr) &&
      swapchain && Upload(commands, pixels, width, height))
    Draw(commands, swapchain, rect);
  // Submitted even when nothing was drawn, since every acquired command buffer has to be finished,
  // and one holding a swapchain texture cannot be cancelled.
  SDL_SubmitGPUCommandBuffer(commands);
}

// The size in pixels, not window units, which differ on high-density displays; 0x0 when nothing is
// open.
void Presenter::Size(int& width, int& height) const {
  width = height = 0;
  if (renderer_)
    SDL_GetCurrentRenderOutputSize(renderer_, &width, &height);
  else if (window_)
    SDL_GetWindowSizeInPixels(window_, &width, &height);
}

// Releases what belongs to the device before the device, and the textures before their renderer,
// which would otherwise destroy them first. The fields are then cleared, so a second call finds
// nothing to release. The window itself is left to its owner.
void Presenter::Close() {
  if (device_) {
    if (upload_) SDL_ReleaseGPUTransferBuffer(device_, upload_);
    if (texture_) SDL_ReleaseGPUTexture(device_, texture_);
    if (sampler_) SDL_ReleaseGPUSampler(device_, sampler_);
    if (pipeline_) SDL_ReleaseGPUGraphicsPipeline(device_, pipeline_);
    if (window_) SDL_ReleaseWindowFromGPUDevice(device_, window_);
    SDL_DestroyGPUDevice(device_);
  }
  if (picture_) SDL_DestroyTexture(picture_);
  if (target_) SDL_DestroyTexture(target_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  window_ = nullptr;
  device_ = nullptr;
  pipeline_ = nullptr;
  sampler_ = nullptr;
  texture_ = nullptr;
  upload_ = nullptr;
  width_ = height_ = 0;
  renderer_ = nullptr;
  picture_ = nullptr;
  target_ = nullptr;
  factor_ = 0;
}

bool Presenter::Render(const uint32_t* pixels, int width, int height, int outWidth,
                       int outHeight, const SDL_FRect& rect, Scaling scaling,
                       std::vector<uint32_t>& out, std::string& message) {
  if (!SizesOk(width, height, outWidth, outHeight, message)) return false;
  Presenter p;
  p.scaling = scaling;
  p.device_ = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false,
                                  nullptr);
  if (!p.device_) {
    message = SDL_GetError();
    return false;
  }
  if (!p.MakePipeline(kPictureFormat, message)) return false;

  SDL_GPUTextureCreateInfo info{};
  info.type = SDL_GPU_TEXTURETYPE_2D;
  info.format = kPictureFormat;
  info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
  info.width = Uint32(outWidth);
  info.height = Uint32(outHeight);
  info.layer_count_or_depth = 1;
  info.num_levels = 1;
  SDL_GPUTexture* target = SDL_CreateGPUTexture(p.device_, &info);
  SDL_GPUTransferBufferCreateInfo bufferInfo{};
  bufferInfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
  bufferInfo.size = Uint32(outWidth) * Uint32(outHeight) * 4;
  SDL_GPUTransferBuffer* download = SDL_CreateGPUTransferBuffer(p.device_, &bufferInfo);
  SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(p.device_);
  // Frees only this function's own two objects; the texture and buffer made by Upload are held by
  // p.
  auto release = [&] {
    if (download) SDL_ReleaseGPUTransferBuffer(p.device_, download);
    if (target) SDL_ReleaseGPUTexture(p.device_, target);
  };
  if (!target || !download || !commands || !p.Upload(commands, pixels, width, height)) {
    // Read before the calls below, which could replace SDL's error text.
    message = SDL_GetError();
    if (commands) SDL_SubmitGPUCommandBuffer(commands);
    release();
    return false;
  }
  p.Draw(commands, target, rect);
  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
  SDL_GPUTextureRegion region{};
  region.texture = target;
  region.w = Uint32(outWidth);
  region.h = Uint32(outHeight);
  region.d = 1;
  SDL_GPUTextureTransferInfo destination{};
  destination.transfer_buffer = download;
  destination.pixels_per_row = Uint32(outWidth);
  destination.rows_per_layer = Uint32(outHeight);
  SDL_DownloadFromGPUTexture(copy, &region, &destination);
  SDL_EndGPUCopyPass(copy);

  // The download is only queued until the GPU has run it, so the memory may be mapped only after
  // the fence has signalled.
  SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
  bool done = fence && SDL_WaitForGPUFences(p.device_, true, &fence, 1);
  if (fence) SDL_ReleaseGPUFence(p.device_, fence);
  void* mapped = done ? SDL_MapGPUTransferBuffer(p.device_, download, false) : nullptr;
  if (!mapped) {
    message = SDL_GetError();
    release();
    return false;
  }
  out.resize(size_t(outWidth) * size_t(outHeight));
  std::memcpy(out.data(), mapped, out.size() * 4);
  SDL_UnmapGPUTransferBuffer(p.device_, download);
  release();
  return true;
}

bool Presenter::RenderSdl(const uint32_t* pixels, int width, int height, int outWidth,
                          int outHeight, const SDL_FRect& rect, Scaling scaling,
                          std::vector<uint32_t>& out, std::string& message) {
  if (!SizesOk(width, height, outWidth, outHeight, message)) return false;
  SDL_Surface* surface = SDL_CreateSurface(outWidth, outHeight, SDL_PIXELFORMAT_XBGR8888);
  if (!surface) {
    message = SDL_GetError();
    return false;
  }
  bool ok = false;
  {
    // The inner block ends p's lifetime before the surface its renderer draws on is destroyed.
    Presenter p;
    p.scaling = scaling;
    p.renderer_ = SDL_CreateSoftwareRenderer(surface);
    if (p.renderer_) {
      p.DrawWithRenderer(pixels, width, height, rect);
      SDL_Surface* read = SDL_RenderReadPixels(p.renderer_, nullptr);
      // Same byte order as the renderer's format, but with alpha, which the PNG's pixels need.
      SDL_Surface* rgba = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ABGR8888) : nullptr;
      if (rgba && rgba->w == outWidth && rgba->h == outHeight) {
        out.resize(size_t(outWidth) * size_t(outHeight));
        // Copied row by row because a surface's pitch may be larger than outWidth times 4.
        for (int y = 0; y < outHeight; ++y)
          std::memcpy(&out[size_t(y) * outWidth],
                      static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                      size_t(outWidth) * 4);
        ok = true;
      }
      if (!ok) message = SDL_GetError();
      // SDL ignores a null surface here, so a failed read or conversion needs no check.
      SDL_DestroySurface(rgba);
      SDL_DestroySurface(read);
    } else {
      message = SDL_GetError();
    }
  }
  SDL_DestroySurface(surface);
  return ok;
}

}  // namespace port
#endif
