// An ImGui context for App's frames without a renderer: the launcher's fonts and style, no
// settings or log file, keyboard and gamepad navigation, Escape keeping the focused item.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "launcher/app/app.h"
#include "launcher/ui/ui.h"

inline void StartAppImGui(ImVec2 size, bool dark) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = size;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  io.ConfigNavEscapeClearFocusItem = false;
  ui::set_dark(dark);
  ui::load_fonts();
  ui::apply_style(1);
  io.Fonts->Build();
}

// One frame of the App at 60 frames a second.
inline void AppFrame(App& app) {
  ImGui::GetIO().DeltaTime = 1.0f / 60;
  ui::begin_frame(1.0f / 60);
  ImGui::NewFrame();
  app.frame();
  ImGui::Render();
}

// One frame of the App, with the texts it drew in the order drawn.
inline std::string AppFrameText(App& app) {
  ImGui::GetIO().DeltaTime = 1.0f / 60;
  ui::begin_frame(1.0f / 60);
  ImGui::NewFrame();
  ImGui::LogToBuffer();
  app.frame();
  std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
  ImGui::LogFinish();
  ImGui::Render();
  return text;
}
