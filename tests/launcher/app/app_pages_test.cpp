// The Features and Controllers pages driven headless by the mouse and the keyboard: the search
// shortcut, a switched feature on disk, and starting, moving and ending a binding's wait.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <SDL3/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/app/app.h"
#include "launcher/ui/ui.h"
#include "shared/ini.h"
#include "shared/presets.h"
#include "tests/temp_folder.h"

namespace {

class AppPagesTest : public testing::Test {
 protected:
  static constexpr float kWidth = 600;

  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(760, 2000);
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ui::set_dark(false);
    ui::load_fonts();
    ui::apply_style(1);
    io.Fonts->Build();
    app_ = std::make_unique<App>(nullptr, launcher::describe(), home_.path());
    app_->features = {
        {"training_mode", "Training", "Training mode", "Practice against a dummy.", 0, {}},
        {"hitboxes", "Training", "Hit boxes", "Shows the boxes.", 2, {}},
        {"input_delay", "Play", "Input delay", "Frames.", 0, {"Off", "1 frame", "2 frames"}},
    };
    app_->features_message.clear();
  }
  void TearDown() override {
    app_.reset();
    ImGui::DestroyContext();
  }

  // One frame with the page in a window of its own; `after` runs in the window after the page.
  void Frame(void (App::*page)(float), const std::function<void()>& after = {}) {
    ImGui::GetIO().DeltaTime = 1.0f / 60;
    ui::begin_frame(1.0f / 60);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##page", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetCursorScreenPos(ImVec2(40, 20));
    (app_.get()->*page)(kWidth);
    if (after) after();
    ImGui::End();
    ImGui::Render();
  }
  void Frames(void (App::*page)(float), int n) {
    for (int i = 0; i < n; ++i) Frame(page);
  }

  // The rectangle of a widget of the page: the widget takes the navigation focus, whose
  // rectangle ImGui keeps. `id` works out the widget's identifier inside the page's window.
  ImRect RectOf(void (App::*page)(float), const std::function<ImGuiID()>& id) {
    ImGuiWindow* window = nullptr;
    Frame(page, [&] {
      window = ImGui::GetCurrentWindow();
      window->NavRectRel[0] = ImRect(0, 0, 0, 0);  // stays empty when there is no such widget
      ImGui::SetFocusID(id(), window);
    });
    Frame(page);
    return ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
  }
  // Mouse down and up over the point, one frame each, then one more frame.
  void Click(void (App::*page)(float), ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(at.x, at.y);
    Frame(page);
    io.AddMouseButtonEvent(0, true);
    Frame(page);
    io.AddMouseButtonEvent(0, false);
    Frame(page);
    Frame(page);
  }
  void ClickWidget(void (App::*page)(float), const std::function<ImGuiID()>& id) {
    ImRect rect = RectOf(page, id);
    ASSERT_GT(rect.GetWidth(), 0);
    Click(page, rect.GetCenter());
  }

  testfiles::TempFolder home_;
  std::unique_ptr<App> app_;
};

constexpr auto kFeatures = &App::features_page;
constexpr auto kControllers = &App::controllers_page;

// Identifiers as the pages make them: plain, under a feature's key, under a control's row.
std::function<ImGuiID()> Plain(const char* id) {
  return [id] { return ImGui::GetID(id); };
}
std::function<ImGuiID()> InScope(const char* scope, const char* id) {
  return [scope, id] {
    ImGui::PushID(scope);
    ImGuiID item = ImGui::GetID(id);
    ImGui::PopID();
    return item;
  };
}
std::function<ImGuiID()> InRow(int row, const char* id) {
  return [row, id] {
    ImGui::PushID(row);
    ImGuiID item = ImGui::GetID(id);
    ImGui::PopID();
    return item;
  };
}

TEST_F(AppPagesTest, SearchShortcutTakesTheTyping) {
  for (ImGuiKey mod : {ImGuiMod_Ctrl, ImGuiMod_Super}) {
    app_->search[0] = '\0';
    Frames(kFeatures, 3);
    ImGuiIO& io = ImGui::GetIO();
    io.AddKeyEvent(mod, true);
    io.AddKeyEvent(ImGuiKey_F, true);
    Frame(kFeatures);
    io.AddKeyEvent(ImGuiKey_F, false);
    io.AddKeyEvent(mod, false);
    Frames(kFeatures, 2);
    io.AddInputCharactersUTF8("mode");
    Frames(kFeatures, 2);
    EXPECT_STREQ(app_->search, "mode") << "modifier " << int(mod);
    io.AddKeyEvent(ImGuiKey_Escape, true);  // empties the field
    Frame(kFeatures);
    io.AddKeyEvent(ImGuiKey_Escape, false);
    Frames(kFeatures, 2);
    ImGui::ClearActiveID();
  }
}

TEST_F(AppPagesTest, FocusRequestIsTakenOnce) {
  app_->focus_search = true;
  Frames(kFeatures, 2);
  EXPECT_FALSE(app_->focus_search);
  ImGui::GetIO().AddInputCharactersUTF8("box");
  Frames(kFeatures, 2);
  EXPECT_STREQ(app_->search, "box");
}

TEST_F(AppPagesTest, SwitchingAFeatureUnderPureWritesCustomAtOnce) {
  app_->set_preset("pure");
  Frames(kFeatures, 3);
  ClickWidget(kFeatures, InScope("hitboxes", "##on"));

  recomp::Ini saved(app_->settings_ini.path());
  saved.load();
  EXPECT_EQ(recomp::Preset(saved), "custom");
  EXPECT_EQ(recomp::FeatureValues(saved, app_->features), (std::vector<int32_t>{0, 1, 0}));

  ClickWidget(kFeatures, InScope("hitboxes", "##on"));
  saved.load();
  EXPECT_EQ(recomp::FeatureValues(saved, app_->features), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(AppPagesTest, WhileTheGameRunsThePagesTakeNoEdits) {
  Frames(kFeatures, 3);
  const std::string before = testfiles::ReadFile(app_->settings_ini.path());
  app_->process.running = true;
  ClickWidget(kFeatures, InScope("hitboxes", "##on"));
  EXPECT_EQ(testfiles::ReadFile(app_->settings_ini.path()), before);
  Frames(kControllers, 3);
  ClickWidget(kControllers, InRow(2, "##key"));
  EXPECT_EQ(app_->capture_slot, -1);
  app_->process.running = false;
  ClickWidget(kFeatures, InScope("hitboxes", "##on"));
  EXPECT_NE(testfiles::ReadFile(app_->settings_ini.path()), before);
}

TEST_F(AppPagesTest, ChipsStartMoveAndEndTheWait) {
  Frames(kControllers, 3);
  ClickWidget(kControllers, InRow(2, "##key"));
  EXPECT_EQ(app_->capture_slot, 2);
  EXPECT_FALSE(app_->capture_pad);

  // A click on another chip ends the wait and starts one there.
  ClickWidget(kControllers, InRow(5, "##pad"));
  EXPECT_EQ(app_->capture_slot, 5);
  EXPECT_TRUE(app_->capture_pad);

  // A click on empty space only ends it.
  Click(kControllers, ImVec2(20, 10));
  EXPECT_EQ(app_->capture_slot, -1);
}

TEST_F(AppPagesTest, PlayerButtonsSwitchThePlayerAndEndTheWait) {
  Frames(kControllers, 3);
  app_->capture_slot = 4;
  app_->capture_pad = true;
  // Activated without the mouse, so that no click ends the wait on its own.
  Frame(kControllers, [] { ImGui::ActivateItemByID(ImGui::GetID("Player 2")); });
  Frames(kControllers, 2);
  EXPECT_EQ(app_->capture_player, 1);
  EXPECT_EQ(app_->capture_slot, -1);
}

TEST_F(AppPagesTest, UsualLayoutIsSavedAtOnce) {
  app_->keys[0][0] = SDL_SCANCODE_W;
  app_->keys[1][4] = SDL_SCANCODE_A;  // player 1's default light punch
  app_->pads[1][4] = {SDL_GAMEPAD_BUTTON_NORTH, -1};
  Frames(kControllers, 3);
  ClickWidget(kControllers, Plain("Back to the usual layout"));

  EXPECT_EQ(app_->keys[0][0], SDL_SCANCODE_UP);
  EXPECT_EQ(app_->keys[1][4], 0);
  recomp::Ini saved(app_->settings_ini.path());
  saved.load();
  EXPECT_EQ(saved.get("keyboard1", "up"), "Up");
  EXPECT_EQ(saved.get("keyboard2", "lp"), "none");
  EXPECT_EQ(saved.get("gamepad2", "lp"), "y");
}

TEST_F(AppPagesTest, FourOfFivePadsAreListedAndEveryPadIsOpenedOnce) {
  ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
  std::vector<SDL_JoystickID> attached;
  for (int i = 0; i < 5; ++i) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = 6;
    desc.nbuttons = 26;
    desc.name = "Virtual pad";
    attached.push_back(SDL_AttachVirtualJoystick(&desc));
    ASSERT_NE(attached.back(), 0u) << SDL_GetError();
  }
  Frames(kControllers, 3);
  EXPECT_EQ(app_->opened_pads, attached);
  for (int row = 0; row < 5; ++row) {
    ImRect rect = RectOf(kControllers, InRow(row, "###test"));
    EXPECT_EQ(rect.GetWidth() > 0, row < 4) << "row " << row;
  }
  ClickWidget(kControllers, InRow(2, "###test"));
  EXPECT_EQ(app_->test_pad, 2);

  // A tested pad that went away: the last one is tested and nothing new is opened.
  app_->test_pad = 9;
  Frames(kControllers, 2);
  EXPECT_EQ(app_->opened_pads, attached);

  for (SDL_JoystickID id : attached) SDL_DetachVirtualJoystick(id);
  Frames(kControllers, 2);
  EXPECT_EQ(app_->opened_pads.size(), 5u);  // the list only grows
  SDL_Quit();
}

}  // namespace
