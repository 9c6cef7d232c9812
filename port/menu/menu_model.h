// The in-game menu as a model: a first page of fixed rows in sections, and pages of features
// and commands linked from it, with a selection, a page stack, a save slot, a speed and a
// message line. It knows nothing of the game: what it shows comes in a MenuConfig, and what
// it does goes out through the config's functions or as the result of Buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace recomp {

// One fixed row of the first page.
struct MenuItem {
  enum Kind : int32_t {
    SaveState = 0,
    LoadState = 1,
    Slot = 2,
    Speed = 3,
    Commands = 4,
    PageLink = 5,
    Action = 6,
    Quit = 7,
    Resume = 8,
    Muted = 9,
  };
  int32_t kind = SaveState;
  int32_t value = 0;  // handed to the caller when an Action row is confirmed
  std::string label;
  std::string help;
};

// Its position in MenuConfig::features is its feature index.
struct MenuFeature {
  std::string page;
  std::string label;
  std::string help;
  std::vector<std::string> choices;  // empty: an on/off switch
};

// Its position in MenuConfig::commands is its command index.
struct MenuCommand {
  std::string page;
  std::string label;
  std::string help;
};

struct MenuPage {
  std::string name;
  std::string parent;  // empty for a top page
  std::string help;
  bool count = false;  // links to the page show how many of its features are on
};

struct MenuConfig {
  std::vector<std::vector<MenuItem>> sections;
  std::vector<MenuFeature> features;
  std::vector<MenuCommand> commands;
  std::vector<MenuPage> pages;  // pages named by features or commands need not be declared
  std::function<int(size_t)> get;        // feature index -> value; empty reads as 0
  std::function<void(size_t, int)> set;  // feature index, new value; empty sets nothing
  std::vector<std::string> speedNames;
  std::string speedHelp;
  std::function<bool()> muted;  // the Muted row needs both mute functions
  std::function<void(bool)> setMuted;
  std::string confirmName = "a button";
  std::string backName = "Esc";
};

// One row of the current page.
struct MenuRow {
  enum Kind : int32_t {
    SaveState = 0,
    LoadState = 1,
    Slot = 2,
    Speed = 3,
    Action = 4,
    Quit = 5,
    Resume = 6,
    Command = 7,
    PageLink = 8,
    Feature = 9,
    Back = 10,
    Muted = 11,
  };
  int32_t kind = SaveState;
  uint32_t index = 0;  // fixed item, command or feature index by kind; 0 for PageLink and Back
  std::string page;    // the linked page of a PageLink row
  bool gap = false;    // begins a new group on the first page
};

// What Buttons hands the caller.
struct MenuResult {
  enum Code : int32_t {
    Nothing = 0,
    SaveState = 1,  // save the state in the menu's slot
    LoadState = 2,  // load the state of the menu's slot
    Quit = 3,
    Action = 4,   // value: the confirmed Action item's value
    Command = 5,  // value: the confirmed command's index
  };
  int32_t code = Nothing;
  int32_t value = 0;
};

// Button bits: several may come at once.
constexpr unsigned kButtonUp = 1, kButtonDown = 2, kButtonLeft = 4, kButtonRight = 8;
constexpr unsigned kButtonConfirm = 0x10, kButtonBack = 0x20;

class Menu {
 public:
  MenuConfig config;
  std::vector<MenuItem> items;  // every fixed item of every section, in section order
  bool open = false;
  std::vector<MenuRow> rows;  // the current page's
  std::string page;           // the current page; empty for the first page
  int32_t selection = 0;
  std::vector<int32_t> stack;  // a selection for each page entered
  int32_t speed = 0;           // index into the speed names
  int32_t slot = 1;            // 1 to 9
  std::string message;         // shown instead of the help until the next button

  // Takes the config in place of the old one; clamps the speed; refills when open.
  void Configure(MenuConfig next);
  // Clears the message, fills the rows and opens where the menu was left.
  void Open();
  // Rebuilds the rows of the current page.
  void Fill();
  // Stores the speed clamped to the speed names and returns it.
  int SetSpeed(int index);
  const MenuPage* PageOf(const std::string& name) const;
  std::string Parent(const std::string& name) const;
  // Whether the page has something to show.
  bool Exists(const std::string& name) const;
  void Enter(const std::string& name);
  void Leave();
  // One press of buttons.
  MenuResult Buttons(unsigned bits);
  // Darkens the picture and draws the open menu's panel into it; width is the row length.
  void Draw(uint32_t* pixels, int width, int height) const;
};

// Menu colours, 0xAABBGGRR with the opacity in the top byte.
constexpr uint32_t kMenuPanel = 0xFF1E1614;
constexpr uint32_t kMenuGrey = 0xFFB0A4A0;
constexpr uint32_t kMenuGreen = 0xFF78DC6E;
constexpr uint32_t kMenuWhite = 0xFFFFFFFF;

// The texts of one row; the caller sets value to empty and valueColour to white first.
void RowText(const Menu& menu, const MenuRow& row, std::string& label, std::string& value,
             uint32_t& valueColour, std::string& help);

// The first length characters of text, top left at (x, y), each font pixel scale x scale,
// blended with the colour's opacity.
void DrawText(uint32_t* pixels, int width, int height, const char* text, size_t length,
              uint32_t colour, float x, float y, float scale);

}  // namespace recomp
