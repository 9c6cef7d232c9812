/*
 * Builds the rows the menu shows and keeps the current page, the selection and the stack of
 * earlier selections in step with them. Open, Enter and Leave, and Configure while the menu is
 * open, change that state and have Fill turn the config into rows and bring an outdated page or
 * selection back into range. Rows refer to items, commands and features by index, so after a
 * change of config they need a new Fill before use.
 */
#include <algorithm>

#include "port/menu/menu_model.h"

namespace recomp {

namespace {

bool Named(const MenuConfig& c, const std::string& name) {
  for (const MenuFeature& f : c.features)
    if (f.page == name) return true;
  for (const MenuCommand& m : c.commands)
    if (m.page == name) return true;
  return false;
}

MenuRow Row(int32_t kind, size_t index, std::string page = {}) {
  MenuRow row;
  row.kind = kind;
  row.index = uint32_t(index);
  row.page = std::move(page);
  return row;
}

// A link from the first page to a page that features or commands name, once per page and
// only to top pages.
void LinkTopPage(const Menu& menu, const std::string& name, std::vector<std::string>& linked,
                 std::vector<MenuRow>& rows) {
  if (name.empty() || std::find(linked.begin(), linked.end(), name) != linked.end()) return;
  linked.push_back(name);
  const MenuPage* page = menu.PageOf(name);
  // A page that is not declared counts as a top page.
  if (page && !page->parent.empty()) return;
  rows.push_back(Row(MenuRow::PageLink, 0, name));
}

}  // namespace

void Menu::Configure(MenuConfig next) {
  config = std::move(next);
  // Without names the upper limit would be -1, below the lower one, which std::clamp does not
  // allow.
  speed = config.speedNames.empty() ? 0 : std::clamp(speed, 0, int(config.speedNames.size()) - 1);
  if (open) Fill();
}

void Menu::Open() {
  message.clear();
  Fill();
  open = true;
}

int Menu::SetSpeed(int index) {
  int last = config.speedNames.size() < 2 ? 0 : int(config.speedNames.size()) - 1;
  speed = std::clamp(index, 0, last);
  return speed;
}

bool Menu::Exists(const std::string& name) const {
  if (name.empty() || Named(config, name)) return true;
  // A page with nothing of its own still counts when a feature or command names one of its child
  // pages. The search goes one level down, so pages that are each other's parent cannot make it
  // loop.
  for (const MenuPage& p : config.pages)
    if (p.parent == name && p.name != name && Named(config, p.name)) return true;
  return false;
}

void Menu::Enter(const std::string& name) {
  stack.push_back(selection);
  page = name;
  selection = 0;
  Fill();
}

void Menu::Leave() {
  page = Parent(page);
  // Leaving follows the declared parents, not the way the page was entered. A section item can
  // link straight to a page that has a parent, so the stack may run out before the first page is
  // reached.
  if (stack.empty()) {
    selection = 0;
  } else {
    selection = stack.back();
    stack.pop_back();
  }
  if (page.empty()) stack.clear();
  Fill();
}

void Menu::Fill() {
  rows.clear();
  items.clear();
  // A new config may have dropped the page that was open. The oldest entry of the stack is the
  // selection the first page was left with, so the menu returns there.
  if (!page.empty() && !Exists(page)) {
    page.clear();
    selection = stack.empty() ? 0 : stack.front();
    stack.clear();
  }
  if (!page.empty()) {
    for (size_t i = 0; i < config.commands.size(); i++)
      if (config.commands[i].page == page) rows.push_back(Row(MenuRow::Command, i));
    for (const MenuPage& p : config.pages)
      if (p.parent == page && p.name != page && Exists(p.name))
        rows.push_back(Row(MenuRow::PageLink, 0, p.name));
    for (size_t i = 0; i < config.features.size(); i++)
      if (config.features[i].page == page) rows.push_back(Row(MenuRow::Feature, i));
    rows.push_back(Row(MenuRow::Back, 0));
  } else {
    std::vector<std::string> linked;
    // Pages with a link of their own are noted before the rows are made, so a Commands item does
    // not link them a second time even when it comes earlier in the sections.
    for (const std::vector<MenuItem>& section : config.sections)
      for (const MenuItem& item : section)
        if (item.kind == MenuItem::PageLink) linked.push_back(item.label);
    for (const std::vector<MenuItem>& section : config.sections) {
      size_t first = rows.size();
      for (const MenuItem& item : section) {
        // Items that get no row still take a place in items, which keeps the index right for the
        // rows after them.
        size_t index = items.size();
        items.push_back(item);
        switch (item.kind) {
          case MenuItem::SaveState:
            rows.push_back(Row(MenuRow::SaveState, index));
            break;
          case MenuItem::LoadState:
            rows.push_back(Row(MenuRow::LoadState, index));
            break;
          case MenuItem::Slot:
            rows.push_back(Row(MenuRow::Slot, index));
            break;
          case MenuItem::Speed:
            if (!config.speedNames.empty()) rows.push_back(Row(MenuRow::Speed, index));
            break;
          case MenuItem::Commands:
            for (size_t i = 0; i < config.commands.size(); i++)
              if (config.commands[i].page.empty()) rows.push_back(Row(MenuRow::Command, i));
            for (const MenuFeature& f : config.features) LinkTopPage(*this, f.page, linked, rows);
            for (const MenuCommand& m : config.commands) LinkTopPage(*this, m.page, linked, rows);
            break;
          case MenuItem::PageLink:
            if (!item.label.empty() && Exists(item.label))
              rows.push_back(Row(MenuRow::PageLink, 0, item.label));
            break;
          case MenuItem::Action:
            rows.push_back(Row(MenuRow::Action, index));
            break;
          case MenuItem::Quit:
            rows.push_back(Row(MenuRow::Quit, index));
            break;
          case MenuItem::Resume:
            rows.push_back(Row(MenuRow::Resume, index));
            break;
          case MenuItem::Muted:
            if (config.muted && config.setMuted) rows.push_back(Row(MenuRow::Muted, index));
            break;
          default:
            break;
        }
      }
      // A section that gave no rows leaves no gap: with sections of 2, 0 and 3 rows, just row 2
      // gets one.
      if (rows.size() > first) rows[first].gap = first > 0;
    }
  }
  // Negative selections are caught first, because the cast to size_t would turn them into huge
  // numbers and select the last row.
  if (rows.empty() || selection < 0)
    selection = 0;
  else if (size_t(selection) >= rows.size())
    selection = int32_t(rows.size()) - 1;
}

}  // namespace recomp
