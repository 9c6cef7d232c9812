// The game program's menu: its pages built from the registry, input words and buttons turned
// into actions, the mute state and the speed.
#include "port/menu/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "tests/port/registry/registry_fixture.h"

namespace {

using Action = port::Menu::Action;

// Each control has one bit of its own in an input word, so 0x005 would be right and down together;
// the tests here send one bit at a time.
constexpr uint16_t kWordRight = 0x001, kWordLeft = 0x002, kWordDown = 0x004, kWordUp = 0x008;
constexpr uint16_t kWordLp = 0x010, kWordStart = 0x400, kWordCoin = 0x800;

// Body for the registered commands. The tests check which action and index the menu reports, so
// the command has nothing to do.
void Nothing(velcor::Machine&) {}

// RowText fills all its outputs through references, so the value, colour and help are given
// variables here and then dropped.
std::string Label(const recomp::Menu& menu, const recomp::MenuRow& row) {
  std::string label, value, help;
  uint32_t colour = recomp::kMenuWhite;
  recomp::RowText(menu, row, label, value, colour, help);
  return label;
}

// Takes an index rather than a row. Callers cast the selection to size_t, so it must not be
// negative.
std::string Value(const recomp::Menu& menu, size_t row) {
  std::string label, value, help;
  uint32_t colour = recomp::kMenuWhite;
  recomp::RowText(menu, menu.rows[row], label, value, colour, help);
  return value;
}

class MenuFrontend : public registryfixture::RegistryTest {
 protected:
  // The base class prepares the registry first and the menu's own entries are appended to it. The
  // order of the two actions matters: "reset_positions" must get index 0 and "record" index 1,
  // which the command checks rely on.
  void SetUp() override {
    RegistryTest::SetUp();
    velcor::Game& game = velcor::TheGame();
    game.pages.push_back({"Modes", "", "Other ways to play.", true});
    game.pages.push_back({"Training mode", "Modes", "Practice.", true});  // has a parent: no link
    game.actions.push_back({"reset_positions", "", "Reset positions", "Both back.", Nothing, 1});
    game.actions.push_back({"record", "Training mode", "Record", "Records the dummy.", Nothing});
    velcor::SetSlowMotion(1);
  }
  // Slow motion is global and SpeedFactors changes it, so it goes back to 1 here even when a test
  // stops early.
  void TearDown() override {
    velcor::SetSlowMotion(1);
    RegistryTest::TearDown();
  }

  // The labels of the current page, with "| " before a row that begins a group.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const recomp::MenuRow& row : menu_.menu.rows)
      out.push_back((row.gap ? "| " : "") + Label(menu_.menu, row));
    return out;
  }

  // Goes down to the row with that label with scripted input words.
  void Choose(const std::string& label) {
    // The label is checked before the key is pressed, so a row that is already selected costs no
    // press. One pass per row bounds the search when the label is missing.
    for (size_t i = 0; i < menu_.menu.rows.size(); i++) {
      // The sign test must come first: a negative selection cast to size_t would index far outside
      // the rows.
      if (menu_.menu.selection >= 0 && Label(menu_.menu, menu_.menu.rows[size_t(menu_.menu.selection)]) == label)
        return;
      menu_.Buttons(kWordDown);
    }
    // FAIL only returns from Choose. The calling test is marked as failed but carries on with
    // whatever row is selected.
    FAIL() << "no row " << label;
  }

  port::Menu menu_;
};

TEST_F(MenuFrontend, FirstPageFromTheRegistryAndTheFrontendsRows) {
  const std::vector<std::string> tail = {
      "| Reset positions", "Display", "Game", "Stages", "Speed", "Sound", "Insert coin",
      "Player 2 joins", "Test menu", "| Reset", "Quit game", "Resume"};
  std::vector<std::string> with = {"Modes", "| Save state", "Load state", "Slot"};
  with.insert(with.end(), tail.begin(), tail.end());
  std::vector<std::string> without = {"Modes"};
  without.insert(without.end(), tail.begin(), tail.end());

  menu_.Open(true);
  EXPECT_TRUE(menu_.IsOpen());
  EXPECT_EQ(Labels(), with);
  EXPECT_EQ(menu_.menu.config.features.size(), velcor::TheGame().features.size());
  EXPECT_EQ(menu_.menu.config.confirmName, "Enter or A");
  // Opened again with no Close between: the rows must be rebuilt, so the three state rows vanish
  // and the others keep their order.
  menu_.Open(false);
  EXPECT_EQ(Labels(), without);
}

TEST_F(MenuFrontend, ConfirmedRowsBecomeActions) {
  struct {
    const char* label;
    Action want;
  } cases[] = {
      {"Save state", Action::SaveState}, {"Load state", Action::LoadState},
      {"Insert coin", Action::Coin},     {"Player 2 joins", Action::Player2Start},
      {"Test menu", Action::TestSwitch}, {"Reset", Action::Reset},
      {"Quit game", Action::Quit},       {"Reset positions", Action::GameCommand},
      {"Slot", Action::None},            {"Resume", Action::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh menu for each case, so that the selection, page and open state of one case can't
    // help or hinder the next.
    menu_ = port::Menu();
    // 9 is no index used here, so finding 0 after "Reset positions" proves that the menu wrote the
    // command.
    menu_.command = 9;
    menu_.Open(true);
    Choose(c.label);
    EXPECT_EQ(menu_.Buttons(kWordLp), c.want);
    if (c.want == Action::GameCommand) {
      EXPECT_EQ(menu_.command, 0u);
    }
  }
  EXPECT_FALSE(menu_.IsOpen());  // Resume

  // A command on a page further down keeps its index in the registry.
  menu_.Open(true);
  Choose("Modes");
  menu_.Buttons(kWordRight);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Training mode", "Training", "Survival", "Ring out", "Back"}));
  // Relies on the new page starting at its first row, "Training mode"; confirming it opens that
  // page.
  menu_.Press(recomp::kButtonConfirm);
  Choose("Record");
  EXPECT_EQ(menu_.Press(recomp::kButtonConfirm), Action::GameCommand);
  EXPECT_EQ(menu_.command, 1u);
}

// Each case starts from slot 3: right gives 4, left gives 2, and light punch and start both step
// on to 4. A word without a menu button still clears the message if it isn't 0.
TEST_F(MenuFrontend, InputWordsAsMenuButtons) {
  struct {
    const char* name;
    uint16_t word;
    int slot;
    bool messageCleared;
  } cases[] = {
      {"right", kWordRight, 4, true},
      {"left", kWordLeft, 2, true},
      {"light punch", kWordLp, 4, true},
      {"start", kWordStart, 4, true},
      {"coin only", kWordCoin, 3, true},
      {"above the controls", 0x1000, 3, true},
      {"nothing", 0, 3, false},
  };
  menu_.Open(true);
  Choose("Slot");
  int32_t slotRow = menu_.menu.selection;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Slot and message are set anew each time, since the case before may have changed both.
    menu_.SetSlot(3);
    menu_.SetMessage("Nothing is kept in slot 3.");
    EXPECT_EQ(menu_.Buttons(c.word), Action::None);
    EXPECT_EQ(menu_.Slot(), c.slot);
    EXPECT_EQ(menu_.menu.message.empty(), c.messageCleared);
    EXPECT_EQ(menu_.menu.selection, slotRow);
    EXPECT_TRUE(menu_.IsOpen());
  }
  menu_.Buttons(kWordUp);
  EXPECT_EQ(menu_.menu.selection, slotRow - 1);

  menu_.Close();
  menu_.SetMessage("kept");
  // The same coin word cleared the message while the menu was open; a closed menu must ignore it.
  menu_.Buttons(kWordCoin);
  EXPECT_EQ(menu_.menu.message, "kept");
}

TEST_F(MenuFrontend, FeatureRowsShowAndChangeTheStoredValue) {
  velcor::TheGame().training_on = registryfixture::TrainingOn;
  velcor::SetFeatureValue("frame_meter", 1);
  ASSERT_EQ(velcor::FeatureValue("frame_meter"), 0);  // a training aid, training is off
  menu_.Open(true);
  Choose("Modes");
  menu_.Buttons(kWordLp);
  Choose("Training mode");
  menu_.Buttons(kWordLp);
  Choose("Frame meter");
  // The row shows the stored setting, which is 1, and not the effective value, which is 0 while
  // training is off.
  EXPECT_EQ(Value(menu_.menu, size_t(menu_.menu.selection)), "On");
  menu_.Buttons(kWordLp);
  EXPECT_EQ(velcor::FeatureSetting("frame_meter"), 0);

  // Two steps back: from "Training mode" to "Modes", then to the first page, where "Stages" is.
  menu_.Press(recomp::kButtonBack);
  menu_.Press(recomp::kButtonBack);
  Choose("Stages");
  menu_.Buttons(kWordRight);
  Choose("Stage");
  menu_.Buttons(kWordRight);
  EXPECT_EQ(velcor::FeatureSetting("stage"), 1);
  EXPECT_EQ(Value(menu_.menu, size_t(menu_.menu.selection)), "Harbour");
}

TEST_F(MenuFrontend, SoundRowSwitchesTheMuteFlag) {
  menu_.Open(true);
  Choose("Sound");
  menu_.Buttons(kWordLp);
  EXPECT_TRUE(menu_.muted);
  EXPECT_EQ(Value(menu_.menu, size_t(menu_.menu.selection)), "Muted");
  // Left switches the flag just as confirming does, so the second press undoes the first.
  menu_.Buttons(kWordLeft);
  EXPECT_FALSE(menu_.muted);
}

TEST_F(MenuFrontend, SpeedFactors) {
  // A requested factor goes up to the next of 1, 2, 4 and 8 and stops at 8: 3 becomes speed 2,
  // which is 4. SlowBy then gives the larger of that and the slow motion, not their product: 4
  // with 6 gives 6.
  struct {
    int setSlowBy;
    int speed;
    int slowMotion;
    int slowBy;
  } cases[] = {
      {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 1, 1, 2}, {3, 2, 1, 4}, {4, 2, 1, 4},
      {5, 3, 1, 8}, {100, 3, 1, 8}, {3, 2, 6, 6}, {-5, 0, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setSlowBy);
    port::Menu menu;  // never opened: the speed keys work all the same
    velcor::SetSlowMotion(c.slowMotion);
    menu.SetSlowBy(c.setSlowBy);
    EXPECT_EQ(menu.menu.speed, c.speed);
    EXPECT_EQ(menu.SlowBy(), c.slowBy);
  }
  velcor::SetSlowMotion(1);
  menu_.menu.speed = 7;  // out of the names counts as full speed
  EXPECT_EQ(menu_.SlowBy(), 1);
}

TEST_F(MenuFrontend, ReopeningKeepsThePlaceAndShowsNewRegistrations) {
  menu_.SetSlowBy(4);
  menu_.Open(true);
  Choose("Modes");
  menu_.Buttons(kWordRight);
  Choose("Survival");
  int32_t selection = menu_.menu.selection;
  menu_.SetSlot(7);
  menu_.Close();

  // The new feature names a page that no entry registered. It doesn't touch "Modes", so the
  // remembered row there still fits.
  velcor::TheGame().features.push_back({"mirror", "Extras", "Mirror", "Flipped.", 0, {}});
  menu_.Open(true);
  EXPECT_EQ(menu_.menu.page, "Modes");
  EXPECT_EQ(menu_.menu.selection, selection);
  EXPECT_EQ(menu_.Slot(), 7);
  EXPECT_EQ(menu_.SlowBy(), 4);
  menu_.Buttons(kWordLeft);  // leaves the page: left on Survival, a switch
  ASSERT_EQ(menu_.menu.page, "");
  std::vector<std::string> labels = Labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Extras"), labels.end());
}

}  // namespace
