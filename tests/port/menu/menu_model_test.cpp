// The in-game menu's model: rows of each page, moving between pages, and what a press does.
#include "port/menu/menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using recomp::MenuItem;
using recomp::MenuResult;
using recomp::MenuRow;

// Drives recomp::Menu through its public state, without drawing. The fixture builds a config whose
// callbacks read and write the fixture's own values and mute flag; the tests open the menu, enter
// pages, feed button bits to Buttons, and compare rows, page, stack, selection and results.
// Configure fills no rows while the menu is closed, so a test opens it before it selects a row.
// Several tests pass in a changed config to see what is kept and what is corrected.
constexpr unsigned kUp = recomp::kButtonUp, kDown = recomp::kButtonDown;
constexpr unsigned kLeft = recomp::kButtonLeft, kRight = recomp::kButtonRight;
constexpr unsigned kConfirm = recomp::kButtonConfirm, kBack = recomp::kButtonBack;

// For a PageLink the label is the name of the page it leads to; for an Action the value is the
// number its result reports.
MenuItem Item(int32_t kind, std::string label = {}, int32_t value = 0) {
  MenuItem item;
  item.kind = kind;
  item.label = std::move(label);
  item.value = value;
  return item;
}

// A row as kind, index or linked page, and gap, to compare whole pages at once.
struct Shown {
  int32_t kind;
  // For rows made from items, the position in menu.items counted through all sections; for
  // commands and features, the position in the config's own list; 0 for links and Back.
  uint32_t index;
  std::string page;
  bool gap;
  bool operator==(const Shown&) const = default;
};

// gtest finds this operator and prints the rows readably when a comparison of pages fails.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.kind << ", " << s.index << ", \"" << s.page << "\", " << s.gap << "}";
}

std::vector<Shown> Rows(const recomp::Menu& menu) {
  std::vector<Shown> out;
  for (const MenuRow& r : menu.rows) out.push_back({r.kind, r.index, r.page, r.gap});
  return out;
}

class MenuModel : public ::testing::Test {
 protected:
  // The menu is configured but still closed here, so its rows are empty until a test calls Open.
  void SetUp() override { menu_.Configure(Config()); }

  // Builds a fresh config on each call, so a test can change its copy freely. The callbacks
  // capture this: a menu configured with it must not call them after the fixture is gone.
  recomp::MenuConfig Config() {
    recomp::MenuConfig c;
    c.pages = {
        {"Training", "", "Practice tools.", true},
        {"Dummy", "Training", "", false},
        {"Board", "", "", false},
        {"Empty", "Training", "", false},  // nothing names it
    };
    // A feature without choices acts as an on/off switch, one with choices steps through them. The
    // position in this list is what get and set receive, so Guard is 1 and Hitboxes is 4.
    c.features = {
        {"Training", "Meter", "", {}},
        {"Dummy", "Guard", "", {"Never", "Always", "Random"}},
        {"Display", "Shape", "", {}},  // a page nobody declares
        {"Board", "Difficulty", "", {"As set", "Easy"}},
        {"Training", "Hitboxes", "", {}},
    };
    c.commands = {
        {"", "Reset positions", ""},
        {"Training", "Record", ""},
        {"Tools", "Dump", ""},
    };
    // Items are numbered through all sections: the link is 0, Slot 3, Commands 4, Speed 5, "Insert
    // coin" 7, "Reset" 8 and Resume 10. The expected rows and the Select calls rely on these
    // numbers, so an item inserted here shifts them.
    c.sections = {
        {Item(MenuItem::PageLink, "Training")},
        {Item(MenuItem::SaveState), Item(MenuItem::LoadState), Item(MenuItem::Slot)},
        {Item(MenuItem::Commands), Item(MenuItem::Speed), Item(MenuItem::Muted),
         Item(MenuItem::Action, "Insert coin", 1)},
        {Item(MenuItem::Action, "Reset", 3), Item(MenuItem::Quit), Item(MenuItem::Resume)},
    };
    c.get = [this](size_t i) { return values_[i]; };
    c.set = [this](size_t i, int v) { values_[i] = v; };
    c.speedNames = {"Full", "1/2", "1/4", "1/8"};
    c.muted = [this] { return muted_; };
    c.setMuted = [this](bool on) { muted_ = on; };
    return c;
  }

  // Selects the first row of that kind (and index) on the current page.
  void Select(int32_t kind, uint32_t index = UINT32_MAX) {
    for (size_t i = 0; i < menu_.rows.size(); i++) {
      // UINT32_MAX stands for any index, for kinds that occur once on the page.
      if (menu_.rows[i].kind == kind && (index == UINT32_MAX || menu_.rows[i].index == index)) {
        menu_.selection = int32_t(i);
        return;
      }
    }
    // FAIL leaves only this helper, not the calling test, which goes on with the selection
    // unchanged.
    FAIL() << "no row of kind " << kind;
  }
  // Links are found by page name because their index is 0 for all of them.
  void SelectLink(const std::string& page) {
    for (size_t i = 0; i < menu_.rows.size(); i++)
      if (menu_.rows[i].kind == MenuRow::PageLink && menu_.rows[i].page == page)
        return void(menu_.selection = int32_t(i));
    FAIL() << "no link to " << page;
  }

  recomp::Menu menu_;
  // One value for each of the five features in Config; a longer feature list needs more entries
  // here before get or set may reach them.
  std::vector<int> values_ = std::vector<int>(5, 0);
  bool muted_ = false;
};

// The first row of every section but the first carries the gap. The Commands item makes no row of
// its own but is replaced by one command and three links, so its gap lands on the command.
TEST_F(MenuModel, FirstPageRowsInSectionOrderWithGaps) {
  menu_.Open();
  // Commands: the command without a page, then links to top pages as features and then
  // commands first name them; Training is linked by its item, Dummy has a parent.
  std::vector<Shown> want = {
      {MenuRow::PageLink, 0, "Training", false},
      {MenuRow::SaveState, 1, "", true},
      {MenuRow::LoadState, 2, "", false},
      {MenuRow::Slot, 3, "", false},
      {MenuRow::Command, 0, "", true},
      {MenuRow::PageLink, 0, "Display", false},
      {MenuRow::PageLink, 0, "Board", false},
      {MenuRow::PageLink, 0, "Tools", false},
      {MenuRow::Speed, 5, "", false},
      {MenuRow::Muted, 6, "", false},
      {MenuRow::Action, 7, "", false},
      {MenuRow::Action, 8, "", true},
      {MenuRow::Quit, 9, "", false},
      {MenuRow::Resume, 10, "", false},
  };
  EXPECT_EQ(Rows(menu_), want);
  // Eleven items give fourteen rows, since Commands alone expands to four.
  ASSERT_EQ(menu_.items.size(), 11u);
  EXPECT_EQ(menu_.items[8].label, "Reset");
}

// Items left out still use up their number: after three links that lead nowhere, Quit has index 3.
// A gap needs a row above it, so Quit gets none there, while an empty section between two filled
// ones still leaves a single gap.
TEST_F(MenuModel, RowsThatCannotWorkAreLeftOutAndPassNoGapOn) {
  struct Case {
    const char* name;
    std::vector<std::vector<MenuItem>> sections;
    bool speedNames, muteFunctions;
    std::vector<Shown> want;
  } cases[] = {
      {"an empty section between",
       {{Item(MenuItem::Quit), Item(MenuItem::Resume)}, {}, {Item(MenuItem::SaveState)}},
       true, true,
       {{MenuRow::Quit, 0, "", false}, {MenuRow::Resume, 1, "", false}, {MenuRow::SaveState, 2, "", true}}},
      {"a first section that makes no row",
       {{Item(MenuItem::PageLink, "Empty"), Item(MenuItem::PageLink, ""), Item(MenuItem::PageLink, "Nowhere")},
        {Item(MenuItem::Quit)}},
       true, true,
       {{MenuRow::Quit, 3, "", false}}},
      {"speed without names, sound without mute functions",
       {{Item(MenuItem::Quit)}, {Item(MenuItem::Speed), Item(MenuItem::Muted)}, {Item(MenuItem::Resume)}},
       false, false,
       {{MenuRow::Quit, 0, "", false}, {MenuRow::Resume, 3, "", true}}},
      {"a link item to a page only named",
       {{Item(MenuItem::PageLink, "Tools")}},
       true, true,
       {{MenuRow::PageLink, 0, "Tools", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recomp::MenuConfig config = Config();
    config.sections = c.sections;
    if (!c.speedNames) config.speedNames.clear();
    // Taking away the setter alone is enough to drop the sound row; the muted getter stays in
    // place.
    if (!c.muteFunctions) config.setMuted = nullptr;
    // A menu of its own for each case, so that no page, selection or rows carry over from the one
    // before.
    recomp::Menu menu;
    menu.Configure(std::move(config));
    menu.Open();
    EXPECT_EQ(Rows(menu), c.want);
  }
}

TEST_F(MenuModel, AFeaturePageRowsAndItsExistence) {
  menu_.Open();
  menu_.Enter("Training");
  // Commands, links to children with content, features, Back; no gaps.
  std::vector<Shown> want = {
      {MenuRow::Command, 1, "", false},
      {MenuRow::PageLink, 0, "Dummy", false},
      {MenuRow::Feature, 0, "", false},
      {MenuRow::Feature, 4, "", false},
      {MenuRow::Back, 0, "", false},
  };
  EXPECT_EQ(Rows(menu_), want);
  // Items belong to the first page; entering another page empties the list.
  EXPECT_TRUE(menu_.items.empty());

  recomp::MenuConfig config = Config();
  // Outer has no content and its child neither; the grandchild's content counts one level up only.
  config.pages.push_back({"Outer", "", "", false});
  config.pages.push_back({"Inner", "Outer", "", false});
  config.pages.push_back({"Innermost", "Inner", "", false});
  // A page that names itself as its parent must not count as its own child with content.
  config.pages.push_back({"Self", "Self", "", false});
  config.features.push_back({"Innermost", "Deep", "", {}});
  menu_.Configure(std::move(config));
  struct {
    const char* page;
    bool exists;
  } cases[] = {{"", true},         {"Training", true}, {"Dummy", true},  {"Display", true},
               {"Tools", true},    {"Empty", false},   {"Board", true},  {"Nowhere", false},
               {"Innermost", true}, {"Inner", true},   {"Outer", false}, {"Self", false}};
  // The first page, named by the empty string, exists whatever the config holds. Display and Tools
  // exist although they are not declared, because a feature and a command name them.
  for (const auto& c : cases) EXPECT_EQ(menu_.Exists(c.page), c.exists) << c.page;
}

TEST_F(MenuModel, UpAndDownWrap) {
  menu_.Open();
  int32_t last = int32_t(menu_.rows.size()) - 1;
  // Up from row 0 goes to the last row, 13 of the fourteen.
  EXPECT_EQ(menu_.Buttons(kUp).code, MenuResult::Nothing);
  EXPECT_EQ(menu_.selection, last);
  menu_.Buttons(kDown);
  EXPECT_EQ(menu_.selection, 0);
  menu_.Buttons(kUp | kDown);  // up, then down from there
  EXPECT_EQ(menu_.selection, 0);
}

TEST_F(MenuModel, BackClosesTheFirstPageAndTheMenuOpensWhereItWasLeft) {
  menu_.Open();
  menu_.selection = 4;
  menu_.message = "Nothing is kept in slot 1.";
  // Row 4 is the command, whose confirm would return Command. Nothing shows that Back is taken
  // first and ends the press.
  EXPECT_EQ(menu_.Buttons(kBack | kConfirm).code, MenuResult::Nothing);
  EXPECT_FALSE(menu_.open);
  EXPECT_TRUE(menu_.message.empty());
  EXPECT_EQ(menu_.Buttons(kConfirm).code, MenuResult::Nothing);  // closed: nothing
  menu_.message = "old";
  menu_.Open();
  EXPECT_TRUE(menu_.open);
  EXPECT_TRUE(menu_.message.empty());
  // Closing keeps the selection, and Open does not reset it.
  EXPECT_EQ(menu_.selection, 4);
}

TEST_F(MenuModel, LeavingPagesGivesBackEachSelection) {
  menu_.Open();
  menu_.selection = 7;
  menu_.Enter("Training");
  menu_.selection = 1;  // the link to Dummy
  menu_.Buttons(kConfirm);
  EXPECT_EQ(menu_.page, "Dummy");
  // One selection is kept for each page above the current one, the first page's at the bottom: 7
  // from there, then 1 from Training. Leaving takes them off from the end.
  EXPECT_EQ(menu_.stack, (std::vector<int32_t>{7, 1}));
  menu_.Buttons(kBack);
  EXPECT_EQ(menu_.page, "Training");
  EXPECT_EQ(menu_.selection, 1);
  // Confirm on the Back row leaves the page just as the Back button did above.
  Select(MenuRow::Back);
  menu_.Buttons(kConfirm);
  EXPECT_EQ(menu_.page, "");
  EXPECT_EQ(menu_.selection, 7);
  EXPECT_TRUE(menu_.stack.empty());
  EXPECT_TRUE(menu_.open);

  // Right enters a link; left on the first page does not leave anything.
  SelectLink("Board");
  menu_.Buttons(kLeft);
  EXPECT_EQ(menu_.page, "");
  menu_.Buttons(kRight);
  EXPECT_EQ(menu_.page, "Board");
  Select(MenuRow::Back);
  // Left on the Back row leaves the page too, and the selection returns to the link that was
  // entered.
  menu_.Buttons(kLeft);
  EXPECT_EQ(menu_.page, "");
  EXPECT_EQ(menu_.rows[size_t(menu_.selection)].page, "Board");
}

TEST_F(MenuModel, APageGoneFromTheConfigSendsTheMenuToTheFirstPage) {
  menu_.Open();
  menu_.selection = 3;
  menu_.Enter("Training");
  menu_.Enter("Dummy");
  // Closes the menu directly, without leaving Dummy, so that page and stack are still set when the
  // config changes.
  menu_.open = false;
  recomp::MenuConfig config = Config();
  // Guard is the only content of Dummy; once it names another page, Dummy no longer exists.
  config.features[1].page = "Elsewhere";
  menu_.Configure(std::move(config));
  EXPECT_EQ(menu_.page, "Dummy");  // only the next Fill notices
  menu_.Open();
  EXPECT_EQ(menu_.page, "");
  // The selection comes from the bottom of the stack, where entering Training from the first page
  // put 3, not from the entry Training left on top.
  EXPECT_EQ(menu_.selection, 3);
  EXPECT_TRUE(menu_.stack.empty());
}

// Slots run from 1 to 9 and wrap in both directions. Speeds and choices stop at either end with
// left and right, but confirm steps on and wraps to the first. A stored choice beyond the list,
// such as 7 of three, goes to 0 on confirm, and a switch counts any value but 0 as on, so 5
// becomes 0.
TEST_F(MenuModel, ChangingPressesStepSlotSpeedAndFeatures) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t index;
    // Before and after refer to the slot, the speed or the feature's value, depending on kind.
    int before;
    unsigned bits;
    int after;
  } cases[] = {
      {"slot left at 1", MenuRow::Slot, 3, 1, kLeft, 9},
      {"slot right at 9", MenuRow::Slot, 3, 9, kRight, 1},
      {"slot confirm at 4", MenuRow::Slot, 3, 4, kConfirm, 5},
      {"slot left wins over right", MenuRow::Slot, 3, 4, kLeft | kRight, 3},
      {"speed confirm at last", MenuRow::Speed, 5, 3, kConfirm, 0},
      {"speed confirm at first", MenuRow::Speed, 5, 0, kConfirm, 1},
      {"speed right at last", MenuRow::Speed, 5, 3, kRight, 3},
      {"speed left at first", MenuRow::Speed, 5, 0, kLeft, 0},
      {"speed left", MenuRow::Speed, 5, 2, kLeft, 1},
      {"choice left at first", MenuRow::Feature, 1, 0, kLeft, 0},
      {"choice right at last", MenuRow::Feature, 1, 2, kRight, 2},
      {"choice right", MenuRow::Feature, 1, 0, kRight, 1},
      {"choice confirm at last", MenuRow::Feature, 1, 2, kConfirm, 0},
      {"choice confirm beyond the choices", MenuRow::Feature, 1, 7, kConfirm, 0},
      {"choice up, no change", MenuRow::Feature, 1, 1, kUp | kDown, 1},
      {"switch confirm on", MenuRow::Feature, 0, 0, kConfirm, 1},
      {"switch confirm off", MenuRow::Feature, 0, 5, kConfirm, 0},
      {"switch right", MenuRow::Feature, 0, 1, kRight, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts every case from a new menu, so that an earlier case's slot, speed and page are gone.
    menu_ = recomp::Menu();
    menu_.Configure(Config());
    menu_.Open();
    // Feature 1, Guard, is on Dummy; feature 0, Meter, is on Training.
    if (c.kind == MenuRow::Feature) menu_.Enter(c.index == 1 ? "Dummy" : "Training");
    Select(c.kind, c.index);
    int32_t selected = menu_.selection;
    std::string page = menu_.page;
    values_.assign(5, 0);
    // The start values are written straight into the fields, after the page is entered, so only
    // the press under test changes them.
    if (c.kind == MenuRow::Slot) menu_.slot = c.before;
    if (c.kind == MenuRow::Speed) menu_.speed = c.before;
    if (c.kind == MenuRow::Feature) values_[c.index] = c.before;
    EXPECT_EQ(menu_.Buttons(c.bits).code, MenuResult::Nothing);
    int after = c.kind == MenuRow::Slot    ? menu_.slot
                : c.kind == MenuRow::Speed ? menu_.speed
                                           : values_[c.index];
    EXPECT_EQ(after, c.after);
    // This holds for Up with Down as well, since the two moves cancel out.
    EXPECT_EQ(menu_.selection, selected);
    EXPECT_EQ(menu_.page, page);
  }
}

// On a switch, left acts like Back and does not turn it off; on a choice it stays on the page and
// steps down.
TEST_F(MenuModel, LeftOnASwitchLeavesThePage) {
  menu_.Open();
  menu_.Enter("Training");
  Select(MenuRow::Feature, 0);
  values_[0] = 1;
  menu_.Buttons(kLeft);
  EXPECT_EQ(menu_.page, "");
  EXPECT_EQ(values_[0], 1);
}

TEST_F(MenuModel, ConfirmResultsAndResume) {
  menu_.Open();
  struct {
    int32_t kind;
    uint32_t index;
    // For an action the value comes from the item, so item 7 reports 1 and item 8 reports 3; for a
    // command it is the position in the config's command list.
    MenuResult want;
  } cases[] = {
      {MenuRow::SaveState, UINT32_MAX, {MenuResult::SaveState, 0}},
      {MenuRow::LoadState, UINT32_MAX, {MenuResult::LoadState, 0}},
      {MenuRow::Action, 7, {MenuResult::Action, 1}},
      {MenuRow::Action, 8, {MenuResult::Action, 3}},
      {MenuRow::Quit, UINT32_MAX, {MenuResult::Quit, 0}},
      {MenuRow::Command, 0, {MenuResult::Command, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Select(c.kind, c.index);
    MenuResult r = menu_.Buttons(kConfirm);
    EXPECT_EQ(r.code, c.want.code);
    EXPECT_EQ(r.value, c.want.value);
    EXPECT_TRUE(menu_.open);  // the caller closes it
    // Right does not trigger these rows; only confirm does.
    EXPECT_EQ(menu_.Buttons(kRight).code, MenuResult::Nothing);
  }
  menu_.Enter("Training");
  Select(MenuRow::Command, 1);
  EXPECT_EQ(menu_.Buttons(kConfirm).value, 1);
  // Resume is an item row, so the menu has to be back on the first page before it can be selected.
  menu_.Leave();
  Select(MenuRow::Resume);
  // Resume closes the menu itself and leaves the caller nothing to do, unlike the rows above.
  EXPECT_EQ(menu_.Buttons(kConfirm).code, MenuResult::Nothing);
  EXPECT_FALSE(menu_.open);
}

TEST_F(MenuModel, SoundRowFlipsTheMuteState) {
  menu_.Open();
  Select(MenuRow::Muted);
  // Three flips from false end at true, which the check after the loop relies on.
  for (unsigned bits : {kLeft, kRight, kConfirm}) {
    bool before = muted_;
    menu_.Buttons(bits);
    EXPECT_NE(muted_, before) << bits;
  }
  menu_.Buttons(kUp | kDown);
  EXPECT_TRUE(muted_);
}

TEST_F(MenuModel, SpeedStaysWithinTheNames) {
  // SetSpeed clamps to the four names, 0 to 3, and returns the speed it kept.
  EXPECT_EQ(menu_.SetSpeed(9), 3);
  EXPECT_EQ(menu_.SetSpeed(-2), 0);
  EXPECT_EQ(menu_.SetSpeed(2), 2);
  recomp::MenuConfig config = Config();
  config.speedNames.resize(2);
  menu_.Configure(config);
  // Configure clamps the current speed again: it was 2, and with two names left the highest is 1.
  EXPECT_EQ(menu_.speed, 1);
  config.speedNames.resize(1);
  menu_.speed = -4;
  menu_.Configure(config);
  EXPECT_EQ(menu_.speed, 0);
  EXPECT_EQ(menu_.SetSpeed(3), 0);
  config.speedNames.clear();
  menu_.speed = 2;
  menu_.Configure(config);
  // With no names there is no valid index, and the speed falls back to 0 rather than to -1.
  EXPECT_EQ(menu_.speed, 0);
}

TEST_F(MenuModel, ConfigureRefillsAnOpenMenuOnly) {
  recomp::MenuConfig config = Config();
  config.sections = {{Item(MenuItem::Quit)}};
  menu_.Configure(config);
  // The menu has not been opened yet, so the new config makes no rows.
  EXPECT_TRUE(menu_.rows.empty());
  menu_.Open();
  menu_.selection = 0;
  ASSERT_EQ(menu_.rows.size(), 1u);
  config.sections = {{Item(MenuItem::Quit), Item(MenuItem::Resume)}};
  menu_.slot = 6;
  menu_.Configure(config);
  // Here the menu is open, so Configure replaces its rows at once, without another Open, and the
  // slot is kept.
  EXPECT_EQ(menu_.rows.size(), 2u);
  EXPECT_EQ(menu_.slot, 6);

  config.sections.clear();  // no rows at all: presses do nothing
  menu_.Configure(config);
  menu_.message = "kept";
  EXPECT_EQ(menu_.Buttons(kConfirm).code, MenuResult::Nothing);
  EXPECT_EQ(menu_.selection, 0);
  EXPECT_EQ(menu_.message, "kept");
}

}  // namespace
