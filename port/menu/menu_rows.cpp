/*
 * Turns a row of the model into what the player reads: label, value, value colour and help, and
 * looks up pages by name. RowText asks the config's functions for the current state on each call
 * and stores nothing in the menu, so a new value shows without refilling the rows. Draw calls it
 * for every row of the page to measure and again for the rows it shows, so get and muted run many
 * times per picture.
 */
#include <algorithm>

#include "port/menu/menu_model.h"

namespace recomp {

namespace {

int FeatureValue(const Menu& menu, size_t index) {
  return menu.config.get ? menu.config.get(index) : 0;
}

}  // namespace

const MenuPage* Menu::PageOf(const std::string& name) const {
  // When several pages share a name the first one wins. The pointer leads into config.pages and is
  // no longer valid once the config is replaced.
  for (const MenuPage& p : config.pages)
    if (p.name == name) return &p;
  return nullptr;
}

std::string Menu::Parent(const std::string& name) const {
  const MenuPage* p = PageOf(name);
  // A page that is not declared has the first page as its parent, which is where Leave then goes.
  return p ? p->parent : std::string();
}

void RowText(const Menu& menu, const MenuRow& row, std::string& label, std::string& value,
             uint32_t& valueColour, std::string& help) {
  const MenuConfig& c = menu.config;
  switch (row.kind) {
    case MenuRow::SaveState:
      label = "Save state";
      help = "Keeps the game as it is now in the slot.";
      break;
    case MenuRow::LoadState:
      label = "Load state";
      help = "Goes back to the game kept in the slot.";
      break;
    case MenuRow::Slot:
      label = "Slot";
      value = std::to_string(menu.slot);
      help = "Left/Right: the slot (1-9) that Save state and Load state use.";
      break;
    case MenuRow::Speed:
      label = "Speed";
      if (menu.speed >= 0 && size_t(menu.speed) < c.speedNames.size())
        value = c.speedNames[size_t(menu.speed)];
      valueColour = menu.speed != 0 ? kMenuGreen : kMenuGrey;
      help = c.speedHelp;
      break;
    case MenuRow::Action:
      if (row.index < menu.items.size()) {
        label = menu.items[row.index].label;
        help = menu.items[row.index].help;
      }
      break;
    case MenuRow::Quit:
      label = "Quit game";
      help = "Closes the game.";
      break;
    case MenuRow::Resume:
      label = "Resume";
      help = "Back to the game.";
      break;
    case MenuRow::Command:
      if (row.index < c.commands.size()) {
        label = c.commands[row.index].label;
        help = c.commands[row.index].help;
      }
      break;
    case MenuRow::PageLink: {
      label = row.page;
      const MenuPage* page = menu.PageOf(row.page);
      int on = 0;
      // A page that is not declared has no count setting and shows the number. Three features on
      // the page with values 0, 2 and 1 give "2 on"; features of child pages are not counted.
      if (!page || page->count) {
        for (size_t i = 0; i < c.features.size(); i++)
          if (c.features[i].page == row.page && FeatureValue(menu, i) != 0) on++;
      }
      if (on >= 1) {
        value = std::to_string(on) + " on  >";
        valueColour = kMenuGreen;
      } else {
        value = ">";
        valueColour = kMenuGrey;
      }
      help = page && !page->help.empty() ? page->help : "The page of " + row.page + " choices.";
      break;
    }
    case MenuRow::Feature: {
      if (row.index >= c.features.size()) break;
      const MenuFeature& f = c.features[row.index];
      int v = FeatureValue(menu, row.index);
      label = f.label;
      if (f.choices.empty()) {
        value = v != 0 ? "On" : "Off";
      } else {
        // Clamped for the text alone: with three choices a value of 7 shows the third, while the
        // colour goes by v itself.
        value = f.choices[size_t(std::clamp(v, 0, int(f.choices.size()) - 1))];
      }
      valueColour = v != 0 ? kMenuGreen : kMenuGrey;
      help = f.help;
      break;
    }
    case MenuRow::Back: {
      label = "Back";
      std::string parent = menu.Parent(menu.page);
      help = parent.empty() ? "To the first page (Left does the same)."
                            : "To the " + parent + " page (Left does the same).";
      break;
    }
    case MenuRow::Muted: {
      label = "Sound";
      // Calling an empty std::function throws, so it is tested first; without one the sound reads
      // as on.
      bool off = c.muted && c.muted();
      value = off ? "Muted" : "On";
      valueColour = off ? kMenuGreen : kMenuGrey;
      help = "Switches the game's sound off and on.";
      break;
    }
  }
}

}  // namespace recomp
