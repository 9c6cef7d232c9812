// The Game page and the in-window file browser through App's frames, without a renderer: the
// switches, the focus hand-over to Play, and the browser's start folder, focus, walking up and
// down folders, choosing a file and closing.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_hints.h>

#include "launcher/app/app.h"
#include "launcher/ui/ui.h"
#include "tests/launcher/app/app_imgui.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

launcher::Check AnySet(const std::string&) { return {0, "fine"}; }

class GamePageTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TRVN_HOME", (files_ / "home").c_str(), 1);
    fs::create_directories(files_ / "roms" / "sub");
    testfiles::WriteFile(files_ / "roms" / "trvnu.zip", "x");
    testfiles::WriteFile(files_ / "roms" / "sub" / "inner.zip", "x");
    testfiles::WriteFile(files_ / "notes.txt", "x");

    StartAppImGui(ImVec2(980, 660), true);
    description_.check = AnySet;
    description_.find_game_file = nullptr;
    Start();
  }
  void Start() {
    app_ = std::make_unique<App>(nullptr, description_);
    for (int i = 0; i < 3; ++i) Frame();
  }
  void TearDown() override {
    app_.reset();
    ImGui::DestroyContext();
    unsetenv("TRVN_HOME");
  }

  void Frame() { AppFrame(*app_); }
  // Keys held together for one frame, released the next, then one more frame.
  void Tap(std::initializer_list<ImGuiKey> keys) {
    for (ImGuiKey key : keys) ImGui::GetIO().AddKeyEvent(key, true);
    Frame();
    for (ImGuiKey key : keys) ImGui::GetIO().AddKeyEvent(key, false);
    Frame();
    Frame();
  }
  void Open() {
    app_->open_browser();
    Frame();
    Frame();
  }
  bool Shown() { return ImGui::IsPopupOpen("##browse", ImGuiPopupFlags_AnyPopupId); }
  std::string Folder(const char* name) { return (files_ / name).string(); }

  testfiles::TempFolder files_;
  launcher::Description description_ = launcher::describe();
  std::unique_ptr<App> app_;
};

// From the sidebar into the page, whose first control is "Choose…", then down to a switch.
TEST_F(GamePageTest, SwitchesAreWrittenAtOnce) {
  struct Case {
    int down;  // presses of Down from "Choose…"
    const char* section;
    const char* key;
  };
  const Case cases[] = {
      {1, "video", "fullscreen"}, {2, "video", "widescreen"}, {3, "audio", "muted"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    {
      recomp::Ini stored(files_ / "home" / "launcher.ini");
      stored.set(c.section, c.key, "true");  // counts as off
      ASSERT_TRUE(stored.save());
    }
    Start();
    Tap({ImGuiKey_Escape});
    Tap({ImGuiKey_RightArrow});
    for (int i = 0; i < c.down; ++i) Tap({ImGuiKey_DownArrow});
    for (const char* after : {"1", "0", "1"}) {
      Tap({ImGuiKey_Space});
      recomp::Ini stored(files_ / "home" / "launcher.ini");
      stored.load();
      EXPECT_EQ(stored.get(c.section, c.key), after);
    }
    ASSERT_TRUE(fs::remove(files_ / "home" / "launcher.ini"));
  }
}

TEST_F(GamePageTest, FocusHandOverWaitsForPlayAndEndsWhenTheFocusMoves) {
  // No game program beside the tests: Play stays disabled, so the hand-over waits.
  Tap({ImGuiKey_Escape});
  Tap({ImGuiKey_RightArrow});
  const ImGuiID choose = ImGui::GetFocusID();
  ASSERT_NE(choose, 0u);
  app_->first_focus_id = choose;
  Frame();
  Frame();
  EXPECT_EQ(app_->first_focus_id, choose);
  EXPECT_EQ(ImGui::GetFocusID(), choose);

  Tap({ImGuiKey_DownArrow});
  EXPECT_EQ(app_->first_focus_id, 0u);
}

TEST_F(GamePageTest, StartsBesideTheChosenSetElseAtHome) {
  app_->use_game_file(Folder("roms") + "/trvnu.zip");
  app_->open_browser();
  EXPECT_TRUE(app_->browser_open);
  EXPECT_EQ(app_->browser_folder, Folder("roms"));
  ASSERT_EQ(app_->browser_entries.size(), 2u);
  EXPECT_EQ(app_->browser_entries[0].name, "sub");
  EXPECT_TRUE(app_->browser_entries[0].folder);
  EXPECT_EQ(app_->browser_entries[1].name, "trvnu.zip");
  Frame();
  EXPECT_FALSE(app_->browser_open);
  EXPECT_TRUE(Shown());

  app_->game_file.clear();
  app_->open_browser();
  const char* home = SDL_GetUserFolder(SDL_FOLDER_HOME);
  EXPECT_TRUE(fs::equivalent(app_->browser_folder, home ? fs::path(home) : fs::current_path()));
}

// A cancelled dialog hands nothing over; a dialog SDL cannot show opens the browser instead,
// beside the chosen set.
TEST_F(GamePageTest, ADialogThatFailsOpensTheBrowser) {
  app_->use_game_file(Folder("roms") + "/trvnu.zip");
  const char* const cancelled[] = {nullptr};
  App::file_dialog_callback(app_.get(), cancelled, -1);
  Frame();
  Frame();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(app_->game_file, Folder("roms") + "/trvnu.zip");

  SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "no-such-dialog");
  app_->choose_game_file();
  SDL_ResetHint(SDL_HINT_FILE_DIALOG_DRIVER);
  Frame();
  Frame();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(app_->browser_folder, Folder("roms"));
}

TEST_F(GamePageTest, GamepadGoesUpAndDownAndChoosesAFile) {
  app_->game_file = Folder("roms") + "/sub/inner.zip";
  Open();
  EXPECT_EQ(app_->browser_folder, Folder("roms") + "/sub");

  Tap({ImGuiKey_GamepadFaceDown});  // ".." has the focus
  EXPECT_EQ(app_->browser_folder, Folder("roms"));
  Tap({ImGuiKey_GamepadFaceDown});  // and again after the new listing
  EXPECT_EQ(app_->browser_folder, files_.path().string());
  ASSERT_EQ(app_->browser_entries.size(), 2u);  // home/ and roms/; notes.txt is no zip
  EXPECT_EQ(app_->browser_entries[1].name, "roms");
  EXPECT_TRUE(Shown());

  Tap({ImGuiKey_GamepadDpadDown});
  Tap({ImGuiKey_GamepadDpadDown});
  Tap({ImGuiKey_GamepadFaceDown});
  EXPECT_EQ(app_->browser_folder, Folder("roms"));
  EXPECT_TRUE(Shown());

  Tap({ImGuiKey_GamepadDpadDown});
  Tap({ImGuiKey_GamepadDpadDown});
  Tap({ImGuiKey_GamepadFaceDown});
  EXPECT_FALSE(Shown());
  EXPECT_EQ(app_->game_file, Folder("roms") + "/trvnu.zip");
  EXPECT_EQ(app_->launcher_ini.get("game", "rom"), Folder("roms") + "/trvnu.zip");
}

// A set whose path the launcher cannot keep is refused with a message on the page, whether or
// not the game program is there, and the set shown with its mark stays the stored one.
TEST_F(GamePageTest, ASetWhosePathCannotBeKeptIsRefusedWithAMessage) {
  const std::string kept = Folder("roms") + "/trvnu.zip";
  const std::string odd = Folder("roms") + "/new\nline.zip";
  testfiles::WriteFile(odd, "x");
  app_->use_game_file(kept);
  for (bool program : {true, false}) {
    SCOPED_TRACE(program);
    testfiles::TempFolder beside;
    if (program) testfiles::WriteFile(beside / "trvn", "");
    app_->launcher_path = beside.path().string();
    {
      std::lock_guard<std::mutex> lock(app_->mutex);
      app_->chosen_path = odd;  // as the dialog hands it over
    }
    const std::string shown = AppFrameText(*app_);
    EXPECT_NE(shown.find(launcher::kPathNotKept), std::string::npos) << shown;
    EXPECT_NE(shown.find(kept), std::string::npos) << shown;
    EXPECT_EQ(app_->game_file, kept);
    EXPECT_EQ(app_->game_file_status, 0);
    EXPECT_EQ(app_->launcher_ini.get("game", "rom"), kept);
  }
}

TEST_F(GamePageTest, EscapeOrRightFaceButtonClosesWithoutChoosing) {
  for (ImGuiKey key : {ImGuiKey_Escape, ImGuiKey_GamepadFaceRight}) {
    app_->game_file = Folder("roms") + "/trvnu.zip";
    Open();
    ASSERT_TRUE(Shown());
    Tap({key});
    EXPECT_FALSE(Shown());
    EXPECT_EQ(app_->game_file, Folder("roms") + "/trvnu.zip");
    EXPECT_EQ(app_->browser_folder, Folder("roms"));
  }
}

TEST_F(GamePageTest, AFolderActivatedWhileEscapeIsPressedIsListedAndTheWindowCloses) {
  app_->game_file = Folder("roms") + "/sub/inner.zip";
  Open();
  Tap({ImGuiKey_GamepadFaceDown, ImGuiKey_Escape});
  EXPECT_EQ(app_->browser_folder, Folder("roms"));
  EXPECT_FALSE(Shown());
}

TEST_F(GamePageTest, AFolderThatCannotBeListedStillLeadsUp) {
  app_->list_folder(files_ / "gone");
  app_->browser_open = true;
  Frame();
  Frame();
  EXPECT_TRUE(app_->browser_entries.empty());
  Tap({ImGuiKey_GamepadFaceDown});
  EXPECT_EQ(app_->browser_folder, files_.path().string());
  EXPECT_TRUE(Shown());
}

TEST_F(GamePageTest, OnTheRootTheFirstEntryHasTheFocus) {
  app_->list_folder("/");
  app_->browser_open = true;
  Frame();
  Frame();
  EXPECT_EQ(app_->browser_folder, "/");
  ASSERT_FALSE(app_->browser_entries.empty());
  ASSERT_TRUE(app_->browser_entries[0].folder);
  const std::string first = app_->browser_entries[0].name;
  Tap({ImGuiKey_GamepadFaceDown});
  EXPECT_EQ(app_->browser_folder, "/" + first);
}

}  // namespace
