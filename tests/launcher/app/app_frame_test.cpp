// App's frames under ImGui without a renderer: page changes by shoulder buttons, the focus
// moving between the sidebar and the page, and what a frame picks up from other threads and
// from the game.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <SDL3/SDL_scancode.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "launcher/app/app.h"
#include "launcher/ui/ui.h"
#include "tests/launcher/app/app_imgui.h"
#include "tests/temp_folder.h"

namespace {

// Runs the launcher's App frame by frame in an ImGui context with no renderer, with its home in a
// temporary folder. Tests feed key events, or change the App's fields and files as the game or a
// dialog would, and then run frames to let the App react. Its current page, focus, settings and
// chosen file are checked afterwards. The home variable and the ImGui context must be in place
// before the App is built, and both outlive it.
class AppFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TRVN_HOME", home_.path().c_str(), 1);
    StartAppImGui(ImVec2(980, 660), false);
    app_ = std::make_unique<App>(nullptr);
    // The first frames let the layout and the starting focus settle before a test sends keys.
    for (int i = 0; i < 3; ++i) Frame();
  }
  void TearDown() override {
    // Tests raise this flag by hand with no game started, so it is lowered before the App is
    // destroyed.
    app_->process.running = false;
    app_.reset();
    ImGui::DestroyContext();
    unsetenv("TRVN_HOME");
  }

  void Frame() { AppFrame(*app_); }
  // A key pressed for one frame and released the next, then one more frame.
  void Tap(ImGuiKey key) {
    ImGui::GetIO().AddKeyEvent(key, true);
    Frame();
    ImGui::GetIO().AddKeyEvent(key, false);
    Frame();
    Frame();
  }
  bool FocusInSidebar() {
    // The question itself runs a frame, so that a focus change asked for by the last key has taken
    // effect.
    Frame();
    return app_->in_sidebar;
  }

  testfiles::TempFolder home_;
  std::unique_ptr<App> app_;
};

TEST_F(AppFrameTest, ShouldersStepThroughThePagesAndStopAtTheEnds) {
  // There are three pages, 0 to 2. The repeated last step in each direction shows that the page
  // stops at the end and does not wrap around.
  struct Step {
    ImGuiKey key;
    int page;
  } steps[] = {{ImGuiKey_GamepadR1, 1}, {ImGuiKey_GamepadR1, 2}, {ImGuiKey_GamepadR1, 2},
               {ImGuiKey_GamepadL1, 1}, {ImGuiKey_GamepadL1, 0}, {ImGuiKey_GamepadL1, 0}};
  for (const Step& step : steps) {
    Tap(step.key);
    EXPECT_EQ(app_->current_page, step.page);
  }
  // The page's row took the focus.
  EXPECT_TRUE(FocusInSidebar());
}

TEST_F(AppFrameTest, EscapeGoesToTheSidebarRightToThePageLeftBack) {
  Tap(ImGuiKey_Escape);
  ASSERT_TRUE(FocusInSidebar());
  // The row's ID is kept to check that Left returns to this same row and not just to the sidebar.
  const ImGuiID row = ImGui::GetFocusID();

  Tap(ImGuiKey_RightArrow);
  EXPECT_FALSE(FocusInSidebar());
  EXPECT_NE(ImGui::GetFocusID(), 0u);
  EXPECT_NE(ImGui::GetFocusID(), row);
  EXPECT_EQ(app_->current_page, 0);

  Tap(ImGuiKey_LeftArrow);
  Frame();
  EXPECT_TRUE(FocusInSidebar());
  EXPECT_EQ(ImGui::GetFocusID(), row);
}

TEST_F(AppFrameTest, MovingThroughTheSidebarSwitchesPages) {
  Tap(ImGuiKey_Escape);
  ASSERT_TRUE(FocusInSidebar());
  Tap(ImGuiKey_DownArrow);
  Frame();
  EXPECT_EQ(app_->current_page, 1);
  Tap(ImGuiKey_DownArrow);
  Frame();
  EXPECT_EQ(app_->current_page, 2);
}

TEST_F(AppFrameTest, WhileTheGameRunsTheFocusStays) {
  Tap(ImGuiKey_Escape);
  Tap(ImGuiKey_RightArrow);
  ASSERT_FALSE(FocusInSidebar());
  // From here on both keys must do nothing; before this, Escape would have moved the focus and R1
  // the page.
  app_->process.running = true;
  Tap(ImGuiKey_Escape);
  Tap(ImGuiKey_GamepadR1);
  EXPECT_FALSE(FocusInSidebar());
  EXPECT_EQ(app_->current_page, 0);
  EXPECT_TRUE(app_->busy());
}

TEST_F(AppFrameTest, SettingsAreReadAgainWhenTheGameEnds) {
  app_->process.running = true;
  // The App has to see one frame with the game running, because the reread is set off by the
  // change from running to ended.
  Frame();
  // The game changes the settings file while it runs.
  recomp::Ini settings(home_ / "settings.ini");
  // Loading first keeps the other settings in the file when it is saved.
  settings.load();
  settings.set("features", "preset", "custom");
  ASSERT_TRUE(settings.save());
  Frame();
  // The file has already changed, but a frame during the game must not pick it up.
  EXPECT_NE(app_->settings_ini.get("features", "preset"), "custom");
  app_->process.running = false;
  Frame();
  EXPECT_EQ(app_->settings_ini.get("features", "preset"), "custom");
  EXPECT_FALSE(app_->was_running);
}

TEST_F(AppFrameTest, WhatTheGameWroteIsReadAgainAndKeptByTheNextSave) {
  app_->process.running = true;
  Frame();
  // The game writes both files while it runs, as its menu does.
  recomp::Ini launcher_ini(home_ / "launcher.ini"), settings(home_ / "settings.ini");
  launcher_ini.load();
  settings.load();
  launcher_ini.set("video", "widescreen", "1");
  settings.set("features", "run_ahead", "2");
  settings.set("keyboard1", "lp", "Q");
  ASSERT_TRUE(launcher_ini.save());
  ASSERT_TRUE(settings.save());
  app_->process.running = false;
  Frame();
  EXPECT_EQ(app_->launcher_ini.get("video", "widescreen"), "1");
  EXPECT_EQ(app_->keys[0][4], SDL_SCANCODE_Q);  // lp is the controls table's fifth row

  // Each of the next two calls writes a file. If the App still held its old values, these saves
  // would undo what the game wrote.
  app_->set_muted(true);
  // Looks for any feature other than run_ahead, so that the save cannot change the very value
  // checked below.
  size_t other = 0;
  while (other < app_->features.size() && app_->features[other].key == "run_ahead") ++other;
  ASSERT_LT(other, app_->features.size());
  app_->set_feature(other, 1);
  launcher_ini.load();
  settings.load();
  EXPECT_EQ(launcher_ini.get("video", "widescreen"), "1");
  EXPECT_EQ(launcher_ini.get("audio", "muted"), "1");
  EXPECT_EQ(settings.get("features", "run_ahead"), "2");
  EXPECT_EQ(settings.get("keyboard1", "lp"), "Q");
}

TEST_F(AppFrameTest, APathFromTheDialogIsTakenByTheNextFrame) {
  const std::string path = (home_ / "chosen.zip").string();
  {
    // The lock is held only within this block. A std::mutex cannot be taken twice by one thread,
    // so it must be free again before the frame runs.
    std::lock_guard<std::mutex> lock(app_->mutex);
    app_->chosen_path = path;
  }
  Frame();
  EXPECT_EQ(app_->game_file, path);
  // The path is cleared once taken, so later frames do not take it again.
  EXPECT_EQ(app_->chosen_path, "");
  // No file was ever created at this path, and 2 is the status the App gives it.
  EXPECT_EQ(app_->game_file_status, 2);
  EXPECT_FALSE(app_->popup_open);
}

}  // namespace
