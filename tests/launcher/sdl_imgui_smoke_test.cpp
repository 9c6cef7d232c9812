// Proves the cached SDL3 and Dear ImGui are found, linked and usable without a display.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

TEST(Dependencies, SdlStartsWithTheDummyDriver) {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
  ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
  EXPECT_GE(SDL_GetVersion(), SDL_VERSIONNUM(3, 2, 0));
  SDL_Quit();
}

TEST(Dependencies, ImGuiRunsAFrame) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(320, 240);
  io.DeltaTime = 1.0f / 60;
  io.Fonts->Build();
  // A new window is laid out on its first frame and drawn from the second on.
  for (int frame = 0; frame < 2; ++frame) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("smoke");
    ImGui::TextUnformatted("hello");
    ImGui::End();
    ImGui::Render();
  }
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
  EXPECT_EQ(std::string(ImGui::GetVersion()).rfind("1.92", 0), 0u);
  ImGui::DestroyContext();
}
