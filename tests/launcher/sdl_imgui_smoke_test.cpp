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
  io.DisplaySize = ImVec2(320, 240);
  io.Fonts->Build();
  ImGui::NewFrame();
  ImGui::TextUnformatted("hello");
  ImGui::Render();
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
  EXPECT_EQ(std::string(ImGui::GetVersion()).rfind("1.92", 0), 0u);
  ImGui::DestroyContext();
}
