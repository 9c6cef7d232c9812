// A headless ImGui frame for the widget kit's tests: an ImGui context with the kit's fonts and
// style, drawn by ImGui's SDL_Renderer backend on a software renderer into a surface, and mouse
// and key input fed straight into ImGui.
#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui_impl_sdlrenderer3.h>

#include <functional>

#include "launcher/ui/ui.h"

class UiFrame : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  void SetUp() override {
    surface_ = SDL_CreateSurface(kWidth, kHeight, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    ui::load_fonts();
    ImGui_ImplSDLRenderer3_Init(renderer_);
    ui::set_dark(true);
    ui::apply_style(1);
  }

  void TearDown() override {
    if (ImGui::GetCurrentContext()) {
      ImGui_ImplSDLRenderer3_Shutdown();
      ImGui::DestroyContext();
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_DestroySurface(surface_);
  }

  // One frame with `draw` inside a full-size window at (0, 0) whose cursor starts at `at`.
  void frame(const std::function<void()>& draw, ImVec2 at = ImVec2(20, 20)) {
    ui::begin_frame(1.0f / 60);
    ImGui::GetIO().DeltaTime = 1.0f / 60;
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin("##root", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::SetCursorScreenPos(at);
    draw();
    ImGui::Dummy(ImVec2(0, 0));
    ImGui::End();
    ImGui::Render();
    unsigned bg = ui::palette()[ui::kBackground];
    SDL_SetRenderDrawColor(renderer_, bg & 0xFF, (bg >> 8) & 0xFF, (bg >> 16) & 0xFF, 0xFF);
    SDL_RenderClear(renderer_);
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer_);
    SDL_FlushRenderer(renderer_);
  }

  void frames(int n, const std::function<void()>& draw) {
    for (int i = 0; i < n; ++i) frame(draw);
  }

  void mouse_to(ImVec2 p) { ImGui::GetIO().AddMousePosEvent(p.x, p.y); }
  void mouse_button(bool down) { ImGui::GetIO().AddMouseButtonEvent(0, down); }
  void key(ImGuiKey k, bool down) { ImGui::GetIO().AddKeyEvent(k, down); }

  // Moves the mouse to p, presses and releases the left button, frame by frame; returns how
  // many of those frames `pressed` came back true.
  int click(ImVec2 p, const std::function<bool()>& draw) {
    int presses = 0;
    auto run = [&] { frame([&] { presses += draw() ? 1 : 0; }); };
    mouse_to(p);
    run();
    run();  // ImGui reacts to a press over what was already hovered
    mouse_button(true);
    run();
    mouse_button(false);
    run();
    return presses;
  }

  // Presses and releases a key, one frame each, then draws one more frame.
  void tap(ImGuiKey k, const std::function<void()>& draw) {
    key(k, true);
    frame(draw);
    key(k, false);
    frame(draw);
    frame(draw);
  }

  // The rendered pixel at (x, y) as 0xAABBGGRR.
  unsigned pixel(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint8_t* p = row + x * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned>(p[3]) << 24);
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};
