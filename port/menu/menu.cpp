/*
 * Joins the game registry to the generic menu model. Open turns the registered pages, features and
 * actions into a fresh configuration, adds the frontend's own rows and hands it all to the model.
 * Afterwards Buttons and Press pass input to the model and translate its results into actions for
 * the run state. Feature values and the mute state are reached through callbacks, so the model
 * keeps no copy of them in its configuration.
 */
#include "port/menu/menu.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"

namespace port {

namespace {

const char* const kSpeedNames[] = {"Full", "1/2", "1/4", "1/8"};
// Runs parallel to kSpeedNames: step 2 is shown as 1/4 and runs a game frame every 4 passes.
constexpr int kSpeedFactor[] = {1, 2, 4, 8};

// A std::string must not be built from a null pointer, so a text the registry leaves null becomes
// empty.
std::string Text(const char* text) { return text ? text : ""; }

recomp::MenuItem Item(int32_t kind, int32_t value = 0, std::string label = {},
                      std::string help = {}) {
  recomp::MenuItem item;
  item.kind = kind;
  item.value = value;
  item.label = std::move(label);
  item.help = std::move(help);
  return item;
}

// A save or slot item with the label and help its row shows.
recomp::MenuItem StateItem(const recomp::Menu& menu, int32_t itemKind, int32_t rowKind) {
  // The kind is enough to pick the text; the rest of the row keeps its defaults.
  recomp::MenuRow row;
  row.kind = rowKind;
  std::string label, value, help;
  uint32_t colour = recomp::kMenuWhite;
  recomp::RowText(menu, row, label, value, colour, help);
  return Item(itemKind, 0, std::move(label), std::move(help));
}

}  // namespace

Menu::Menu() {
  // The speed keys work before the menu was ever opened.
  menu.config.speedNames.assign(std::begin(kSpeedNames), std::end(kSpeedNames));
}

void Menu::Open(bool withStates) {
  const velcor::Game& game = velcor::TheGame();
  recomp::MenuConfig config;

  std::vector<recomp::MenuItem> links;
  for (const velcor::GamePage& p : game.pages) {
    recomp::MenuPage page;
    page.name = Text(p.name);
    page.parent = Text(p.parent);
    page.help = Text(p.help);
    // A page with a parent gets no link here, even when it is flagged for the first page.
    if (p.first_page_link && page.parent.empty())
      links.push_back(Item(recomp::MenuItem::PageLink, 0, page.name));
    config.pages.push_back(std::move(page));
  }

  using recomp::MenuItem;
  if (!links.empty()) config.sections.push_back(std::move(links));
  if (withStates) {
    config.sections.push_back({StateItem(menu, MenuItem::SaveState, recomp::MenuRow::SaveState),
                               StateItem(menu, MenuItem::LoadState, recomp::MenuRow::LoadState),
                               StateItem(menu, MenuItem::Slot, recomp::MenuRow::Slot)});
  }
  // The numbers given to the Action items here and in the next section are what Press gets back,
  // so both places must change together.
  config.sections.push_back({
      Item(MenuItem::Commands),
      Item(MenuItem::Speed),
      Item(MenuItem::Muted),
      Item(MenuItem::Action, 1, "Insert coin", "Puts a coin in the first slot."),
      Item(MenuItem::Action, 2, "Player 2 joins",
           "Presses player 2's Start: with a coin in (or free play), a second player to "
           "practise against."),
      Item(MenuItem::Action, 4, "Test menu",
           "The game's own operator menu (the board's test switch, F2): its settings, such as "
           "difficulty and rounds. Its Exit row goes back."),
  });
  config.sections.push_back({
      Item(MenuItem::Action, 3, "Reset", "Starts the board again, as if switched off and on."),
      Item(MenuItem::Quit),
      Item(MenuItem::Resume),
  });

  std::vector<const char*> keys;
  for (const velcor::GameFeature& f : game.features) {
    recomp::MenuFeature feature;
    feature.page = Text(f.page);
    feature.label = Text(f.label);
    feature.help = Text(f.help);
    for (const char* choice : f.choices) feature.choices.push_back(Text(choice));
    config.features.push_back(std::move(feature));
    // Pushed even when null, so that keys and config.features share the same index.
    keys.push_back(f.key);
  }
  // Registry order is kept because the chosen index comes back through Press as command.
  for (const velcor::GameAction& a : game.actions)
    config.commands.push_back({Text(a.page), Text(a.label), Text(a.help)});

  // The callbacks outlive this call, so they hold their own copy of the key list. The key strings
  // are not copied and must stay valid. A feature without a key reads as 0 and ignores changes.
  config.get = [keys](size_t i) {
    return i < keys.size() && keys[i] ? int(velcor::FeatureSetting(keys[i])) : 0;
  };
  config.set = [keys](size_t i, int value) {
    if (i < keys.size() && keys[i]) velcor::SetFeatureValue(keys[i], value);
  };
  config.speedNames.assign(std::begin(kSpeedNames), std::end(kSpeedNames));
  config.speedHelp =
      "Left/Right: slow motion. While playing, P (or a click of the right stick) stops the game "
      "and starts it again; O (or, once stopped, the left trigger) goes on by one frame; - and = "
      "change the speed.";
  // These two hold this object's address, so a configured Menu must not be moved or copied
  // elsewhere and used there.
  config.muted = [this] { return muted; };
  config.setMuted = [this](bool on) { muted = on; };
  config.confirmName = "Enter or A";
  config.backName = "Esc";

  menu.Configure(std::move(config));
  menu.Open();
}

// Several bits can be set at once: 0x009 becomes right and up together.
Menu::Action Menu::Buttons(uint16_t word) {
  unsigned bits = 0;
  if (word & 0x001) bits |= recomp::kButtonRight;
  if (word & 0x002) bits |= recomp::kButtonLeft;
  if (word & 0x004) bits |= recomp::kButtonDown;
  if (word & 0x008) bits |= recomp::kButtonUp;
  if (word & 0x7F0) bits |= recomp::kButtonConfirm;  // the six attack buttons and Start
  // The model returns early on zero bits and would leave the message standing, so a word with no
  // menu meaning, such as 0x800, clears it here.
  if (word && !bits && menu.open) menu.message.clear();
  return Press(bits);
}

Menu::Action Menu::Press(unsigned bits) {
  recomp::MenuResult result = menu.Buttons(bits);
  switch (result.code) {
    case recomp::MenuResult::SaveState:
      return Action::SaveState;
    case recomp::MenuResult::LoadState:
      return Action::LoadState;
    case recomp::MenuResult::Quit:
      return Action::Quit;
    case recomp::MenuResult::Action:
      // Any value other than 1, 2 or 4 ends up as Reset, so a new Action item needs its own case
      // here.
      return result.value == 1   ? Action::Coin
             : result.value == 2 ? Action::Player2Start
             : result.value == 4 ? Action::TestSwitch
                                 : Action::Reset;
    case recomp::MenuResult::Command:
      // Going through 32 unsigned bits keeps a negative value from being sign-extended to 64.
      command = uint64_t(uint32_t(result.value));
      return Action::GameCommand;
    default:
      return Action::None;
  }
}

int Menu::SlowBy() const {
  // A step outside the table counts as full speed. The slower side wins: step 1 with a slow motion
  // of 4 gives 4.
  int factor = kSpeedFactor[menu.speed >= 0 && menu.speed <= 3 ? menu.speed : 0];
  return std::max(factor, int(velcor::SlowMotion()));
}

// Rounds up to a factor the menu has: 3 becomes 4, and anything from 5 up becomes 8.
void Menu::SetSlowBy(int n) { menu.SetSpeed(n < 2 ? 0 : n == 2 ? 1 : n <= 4 ? 2 : 3); }

}  // namespace port
