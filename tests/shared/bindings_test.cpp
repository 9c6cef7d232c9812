/*
 * Checks the table of key and pad bindings, the defaults made from it, and the reading of settings
 * text over those defaults. BindingTable gives the rows, ResetBindings fills a Bindings from them,
 * ApplyBinding changes one slot for one section, key and value, and LoadBindings does that for a
 * whole file. Bindings is indexed by player, then by row position; a key is an SDL scancode with 0
 * for none, and a PadInput holds a button and an axis with -1 for none. Tests that need SDL's own
 * names are built only where TRVN_HAS_SDL is set, and the others use plain numbers.
 */
#include "shared/bindings.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/ini.h"
#include "tests/shared/rom_test_files.h"

#if TRVN_HAS_SDL
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include "tests/shared/hand_edited_bindings.h"
#endif

namespace {

using port::Bindings;
using recomp::PadInput;

// Row positions in the table, which are also the slot indices in Bindings; a row put in before one
// of them shifts its number.
constexpr int kLp = 4, kHk = 9, kStart = 10;

TEST(BindingTable, RowsInOrderWithTheirDefaults) {
  port::BindingSpan table = port::BindingTable();
  ASSERT_EQ(table.count, 12);
  EXPECT_EQ(table.players, 2);
  EXPECT_EQ(table.rows, port::BindingTable().rows);
  const char* names[] = {"up", "down", "left", "right", "lp", "mp",
                         "hp", "lk",   "mk",   "hk",    "start", "coin"};
  // Scancodes as plain numbers, so that this test also runs without SDL.
  int keys[] = {82, 81, 80, 79, 4, 22, 7, 29, 27, 6, 30, 34};
  int buttons[] = {11, 12, 13, 14, 2, 3, 10, 0, 1, -1, 6, 4};
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(table.rows[i].name, names[i]);
    EXPECT_EQ(table.rows[i].key[0], keys[i]);
    EXPECT_EQ(table.rows[i].key[1], 0);
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(table.rows[i].pad[p].button, buttons[i]);
      // hk is the one row bound to an axis, so its button is -1; the other rows have a button and
      // no axis.
      EXPECT_EQ(table.rows[i].pad[p].axis, i == kHk ? 5 : -1);
    }
  }
  EXPECT_STREQ(table.rows[kLp].label, "Light punch");
}

TEST(ResetBindings, SlotsPastTheTableAndPlayersPastTheCountAreEmpty) {
  port::BindingSpan table = port::BindingTable();
  Bindings all = port::ResetBindings(table);
  EXPECT_EQ(all.keys[0][kStart], 30);
  EXPECT_EQ(all.pads[1][kHk], (PadInput{-1, 5}));
  for (int p = 0; p < 2; ++p)
    for (int i = 12; i < port::kBindingSlots; ++i) {
      EXPECT_EQ(all.keys[p][i], 0);
      EXPECT_EQ(all.pads[p][i], PadInput{});
    }
  // table is a local copy of the span, so lowering its count here leaves the players value of
  // later BindingTable calls alone.
  table.players = 1;
  Bindings one = port::ResetBindings(table);
  EXPECT_EQ(one.keys[0][kLp], 4);
  EXPECT_EQ(one.pads[1][kLp], PadInput{});
}

TEST(TrimLine, BlanksTabsAndReturnsAtBothEnds) {
  // Only the ends are trimmed: the blanks around the = stay and are left to whoever splits the
  // line.
  EXPECT_EQ(port::TrimLine(" \t lp = A \r"), "lp = A");
  EXPECT_EQ(port::TrimLine(" \t\r"), "");
  EXPECT_EQ(port::TrimLine("a b"), "a b");
}

#if TRVN_HAS_SDL

std::string KeyName(SDL_Scancode code) { return SDL_GetScancodeName(code); }
// Pass only real buttons: SDL returns null for an unknown one, and a std::string cannot be made
// from null.
std::string ButtonName(SDL_GamepadButton b) { return SDL_GetGamepadStringForButton(b); }
std::string AxisName(SDL_GamepadAxis a) { return SDL_GetGamepadStringForAxis(a); }

// An unknown name acts differently on the two devices: lp keeps key 4 when the value is Nokey,
// while hk loses its axis 5 when the value is nobutton. A pad line replaces the whole PadInput, so
// hk goes from {-1, 5} to the north button with axis -1.
TEST(ApplyBinding, OneLineAtATime) {
  struct Case {
    const char* name;
    std::string section, key, value;
    int player;
    int slot;
    int32_t key_after;    // -2: not checked
    PadInput pad_after;
  } cases[] = {
      {"none clears a key", "keyboard1", "lp", "none", 0, kLp, 0, {2, -1}},
      {"a known name binds it", "keyboard1", "lp", KeyName(SDL_SCANCODE_Q), 0, kLp,
       SDL_SCANCODE_Q, {2, -1}},
      {"an unknown key name keeps the old key", "keyboard1", "lp", "Nokey", 0, kLp, 4, {2, -1}},
      {"None is not none", "keyboard1", "lp", "None", 0, kLp, 4, {2, -1}},
      {"player 2's keys", "keyboard2", "start", KeyName(SDL_SCANCODE_KP_ENTER), 1, kStart,
       SDL_SCANCODE_KP_ENTER, {6, -1}},
      {"a pad button", "gamepad2", "hk", ButtonName(SDL_GAMEPAD_BUTTON_NORTH), 1, kHk, 0,
       {SDL_GAMEPAD_BUTTON_NORTH, -1}},
      {"the left trigger", "gamepad2", "hk", AxisName(SDL_GAMEPAD_AXIS_LEFT_TRIGGER), 1, kHk, 0,
       {-1, 4}},
      {"a stick axis clears the control", "gamepad2", "hk", AxisName(SDL_GAMEPAD_AXIS_LEFTX), 1,
       kHk, 0, {}},
      {"an unknown pad name clears it", "gamepad2", "hk", "nobutton", 1, kHk, 0, {}},
      {"none clears a pad control", "gamepad1", "lp", "none", 0, kLp, 4, {}},
      {"a section with a capital letter", "Keyboard1", "lp", "none", 0, kLp, 4, {2, -1}},
      {"a player past the count", "keyboard3", "lp", "none", 0, kLp, 4, {2, -1}},
      {"a key that names no row", "keyboard1", "LP", "none", 0, kLp, 4, {2, -1}},
      {"no section", "", "lp", "none", 0, kLp, 4, {2, -1}},
  };
  port::BindingSpan table = port::BindingTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh defaults for each case, so that no case sees what an earlier one bound.
    Bindings b = port::ResetBindings(table);
    port::ApplyBinding(b, table, c.section, c.key, c.value);
    EXPECT_EQ(b.keys[c.player][c.slot], c.key_after);
    // Key and pad are both compared in each case, so a keyboard line that also touched the pad
    // slot would show.
    EXPECT_EQ(b.pads[c.player][c.slot], c.pad_after);
  }
}

TEST(LoadBindings, FileOverDefaults) {
  velcor::test::TempFolder folder;
  std::string path = folder.Write(
      "settings.ini",
      "lp=none\n"                          // before any section: nothing
      "[features]\npreset=pure\n"
      "[keyboard1]\n"
      "  lp   =   " + KeyName(SDL_SCANCODE_Q) + "  \r\n"
      "mp=none\nmp=" + KeyName(SDL_SCANCODE_W) + "\n"   // the first line counts
      "# hp=none\n"
      "stray words\n"
      "[gamepad2\n"                         // no "]": not a section line
      "lk=" + AxisName(SDL_GAMEPAD_AXIS_LEFT_TRIGGER) + "\n"
      "[keyboard2]\nup=" + KeyName(SDL_SCANCODE_I) + "\n"
      "[keyboard1]\ncoin=none\n");           // a section again applies too
  Bindings b = port::LoadBindings(path, port::BindingTable());
  EXPECT_EQ(b.keys[0][kLp], SDL_SCANCODE_Q);
  // Slot 5 is mp: its first line says none, so the later line with W must not bind it.
  EXPECT_EQ(b.keys[0][5], 0);
  EXPECT_EQ(b.keys[0][6], SDL_SCANCODE_D);
  EXPECT_EQ(b.keys[0][11], 0);
  EXPECT_EQ(b.keys[1][0], SDL_SCANCODE_I);
  // Slot 7 is lk. The open bracket starts no section, so the trigger's name is read under
  // keyboard1, where it names no key, and both pads keep button 0.
  EXPECT_EQ(b.pads[1][7], (PadInput{0, -1}));
  EXPECT_EQ(b.pads[0][7], (PadInput{0, -1}));
}

// Hand-edited files: whatever the reader takes from them, a value the launcher sets (through
// recomp::Ini) is what is read back, and an untouched binding reads as recomp::Ini reads it.
TEST(LoadBindings, ReadsWhatTheSettingsFileWriterWrote) {
  const port::BindingSpan table = port::BindingTable();
  const Bindings defaults = port::ResetBindings(table);
  velcor::test::TempFolder folder;
  for (const auto& file : testfiles::HandEditedBindingFiles()) {
    SCOPED_TRACE(file.name);
    const std::string path = folder.Write("settings.ini", file.text);
    recomp::Ini ini(path);
    ini.load();
    // Untouched bindings read as the settings file's reader reads them.
    const Bindings before = port::LoadBindings(path, table);
    // mp is never set below, which makes it the probe for untouched bindings. Where the file gives
    // it twice, both readers must take the first line.
    const std::string mp = ini.get("keyboard1", "mp");
    EXPECT_EQ(before.keys[0][5], mp.empty() ? defaults.keys[0][5]
                                             : SDL_GetScancodeFromName(mp.c_str()));

    ASSERT_TRUE(ini.set("keyboard1", "lp", KeyName(SDL_SCANCODE_Q)));
    ASSERT_TRUE(ini.set("gamepad1", "hk", ButtonName(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER)));
    std::string message;
    ASSERT_TRUE(ini.save_changes(message)) << message;
    const Bindings after = port::LoadBindings(path, table);
    EXPECT_EQ(after.keys[0][kLp], SDL_SCANCODE_Q);
    EXPECT_EQ(after.pads[0][kHk], (PadInput{SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, -1}));
    // Rewriting the file for lp and hk must not change which mp line is the one read.
    EXPECT_EQ(after.keys[0][5], before.keys[0][5]);
  }
}

#endif

TEST(LoadBindings, NoFileGivesTheDefaults) {
  velcor::test::TempFolder folder;
  port::BindingSpan table = port::BindingTable();
  Bindings defaults = port::ResetBindings(table);
  // A missing file, a folder and an empty path all fall back to the defaults without an error.
  for (std::string path : {folder.Path("missing.ini"), folder.path(), std::string()}) {
    SCOPED_TRACE(path);
    Bindings b = port::LoadBindings(path, table);
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < port::kBindingSlots; ++i) {
        EXPECT_EQ(b.keys[p][i], defaults.keys[p][i]);
        EXPECT_EQ(b.pads[p][i], defaults.pads[p][i]);
      }
  }
  // Player 1: arrows, A S D, Z X C, 1 and 5; player 2 no keys.
  EXPECT_EQ(defaults.keys[0][0], 82);
  EXPECT_EQ(defaults.keys[0][kStart], 30);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(defaults.keys[1][i], 0);
}

}  // namespace
