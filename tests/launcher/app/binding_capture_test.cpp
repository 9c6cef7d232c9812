/*
 * Checks the text helpers and the reset routine behind a page for binding keys and gamepad
 * buttons. The text tests pass plain values to one helper at a time and compare the caption that
 * comes back, including for numbers SDL has no name for. The layout tests build a Layout from the
 * port's defaults, change a few slots, let reset_to_usual_layout edit the two tables in place, and
 * compare the result with a second, untouched Layout. Player numbers count from zero in calls and
 * from one in the captions.
 */
#include "launcher/app/binding_capture.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(BindingChips, KeyChipText) {
  // Scancode 0 means that no key is bound, and it reads differently from "none", which is for a
  // number without a name.
  EXPECT_EQ(launcher::key_chip_text(0), "Not set");
  EXPECT_EQ(launcher::key_chip_text(SDL_SCANCODE_A), "A");
  EXPECT_EQ(launcher::key_chip_text(SDL_SCANCODE_UP), "Up");
  // Scancodes SDL has no name for.
  EXPECT_EQ(launcher::key_chip_text(3), "none");
  EXPECT_EQ(launcher::key_chip_text(SDL_SCANCODE_COUNT + 5), "none");
}

TEST(BindingChips, PadChipText) {
  // In a PadInput the button comes first and the axis second, and -1 in either place means that
  // half is unused.
  struct Case {
    recomp::PadInput input;
    const char* text;
  };
  const Case cases[] = {
      {{-1, -1}, "Not set"},
      {{SDL_GAMEPAD_BUTTON_SOUTH, -1}, "A / Cross (bottom)"},
      {{SDL_GAMEPAD_BUTTON_EAST, -1}, "B / Circle (right)"},
      {{SDL_GAMEPAD_BUTTON_WEST, -1}, "X / Square (left)"},
      {{SDL_GAMEPAD_BUTTON_NORTH, -1}, "Y / Triangle (top)"},
      {{SDL_GAMEPAD_BUTTON_BACK, -1}, "Back / Select"},
      {{SDL_GAMEPAD_BUTTON_DPAD_UP, -1}, "D-pad up"},
      {{SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, -1}, "Right shoulder"},
      {{SDL_GAMEPAD_BUTTON_LEFT_STICK, -1}, "Left stick click"},
      {{-1, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER}, "Right trigger"},
      {{-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}, "Left trigger"},
      // A button wins over an axis.
      {{SDL_GAMEPAD_BUTTON_START, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}, "Start"},
      // Names outside the table are shown as SDL gives them.
      {{SDL_GAMEPAD_BUTTON_MISC1, -1}, "misc1"},
      {{-1, SDL_GAMEPAD_AXIS_LEFTX}, "leftx"},
      // Numbers SDL has no name for.
      {{200, -1}, "Not set"},
      {{-1, 50}, "Not set"},
  };
  for (const Case& c : cases) {
    // The rows share one source line, so the streamed numbers are what tells a failing row from
    // the others.
    EXPECT_EQ(launcher::pad_chip_text(c.input), c.text)
        << "button " << c.input.button << " axis " << c.input.axis;
  }
  EXPECT_STREQ(launcher::waiting_chip_text(false), "Press a key...");
  EXPECT_STREQ(launcher::waiting_chip_text(true), "Press a button...");
}

TEST(GamepadTest, ButtonsLine) {
  EXPECT_EQ(launcher::held_buttons_text({}), "(press any button)");
  // This line uses SDL's short names joined by two spaces, not the chip captions, and a number
  // without a name shows as "?" instead of being dropped.
  EXPECT_EQ(launcher::held_buttons_text({SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_BUTTON_START}),
            "a  start");
  EXPECT_EQ(launcher::held_buttons_text({SDL_GAMEPAD_BUTTON_SOUTH, 99}), "a  ?");
}

TEST(GamepadTest, SticksLine) {
  const int16_t rest[4] = {0, 0, 0, 0};
  EXPECT_EQ(launcher::sticks_text(rest), "left +0.00 +0.00   right +0.00 +0.00");
  // The order is left x, left y, right x, right y. Full scale is about 32768, so 16384 gives +0.50
  // and -8192 gives -0.25, while 32767 still rounds to +1.00.
  const int16_t moved[4] = {-32768, 32767, 16384, -8192};
  EXPECT_EQ(launcher::sticks_text(moved), "left -1.00 +1.00   right +0.50 -0.25");
}

TEST(GamepadTest, TestedPositionAndRows) {
  EXPECT_EQ(launcher::test_position(0, 3), 0);
  EXPECT_EQ(launcher::test_position(2, 3), 2);
  EXPECT_EQ(launcher::test_position(3, 3), 2);  // unplugged: the last connected pad
  // A wanted position past the end is pulled back to the last pad: with one pad connected, 5
  // becomes 0.
  EXPECT_EQ(launcher::test_position(5, 1), 0);
  EXPECT_EQ(launcher::controller_help(0), "Controller 1");
  EXPECT_EQ(launcher::controller_help(3), "Controller 4");
}

TEST(BindingsHeader, TitlePerPlayerCount) {
  EXPECT_STREQ(launcher::player_header(2, 0).title, "Player 1");
  EXPECT_STREQ(launcher::player_header(2, 1).title, "Player 2");
  // With a single player the title has nobody to tell apart, so it names the buttons instead.
  EXPECT_STREQ(launcher::player_header(1, 0).title, "Buttons");
  EXPECT_NE(std::string(launcher::player_header(2, 0).help).find("the first gamepad"),
            std::string::npos);
  EXPECT_NE(std::string(launcher::player_header(2, 1).help).find("the second gamepad"),
            std::string::npos);
}

// Bindings as App holds them, started from the defaults.
struct Layout {
  // Both tables are indexed by player first and slot second; key 0 stands for no key.
  launcher::KeyTable keys;
  launcher::PadTable pads;
  port::BindingSpan table = port::BindingTable();

  // Copies all kBindingSlots slots for each player, not just the table.count that are in use. The
  // table member has its initializer, so it is ready before this body reads it.
  Layout() {
    port::Bindings b = port::ResetBindings(table);
    for (int p = 0; p < port::kBindingPlayers; ++p) {
      for (int i = 0; i < port::kBindingSlots; ++i) {
        keys[p][i] = b.keys[p][i];
        pads[p][i] = b.pads[p][i];
      }
    }
  }
};

// Slot numbers in the binding table. The tests depend on player 1's defaults here: slot 0 is the
// Up key and slot 4 is the A key.
constexpr int kUp = 0, kLp = 4, kHk = 9;

TEST(UsualLayout, PlayerOneTakesTheDefaultsAndPlayerTwoLosesThoseKeys) {
  Layout l;
  l.keys[0][kUp] = SDL_SCANCODE_W;
  l.keys[0][kLp] = 0;
  l.pads[0][kHk] = {SDL_GAMEPAD_BUTTON_NORTH, -1};
  l.keys[1][kUp] = SDL_SCANCODE_UP;  // player 1's default up
  l.keys[1][kLp] = SDL_SCANCODE_A;   // player 1's default light punch
  l.keys[1][kHk] = SDL_SCANCODE_K;   // nobody's default
  l.pads[1][kUp] = {SDL_GAMEPAD_BUTTON_SOUTH, -1};

  launcher::reset_to_usual_layout(l.keys, l.pads, l.table, 0);

  // A fresh Layout supplies the expected defaults, so the test needs no copy of the default table.
  Layout defaults;
  for (int i = 0; i < l.table.count; ++i) {
    EXPECT_EQ(l.keys[0][i], defaults.keys[0][i]) << "control " << i;
    EXPECT_EQ(l.pads[0][i], defaults.pads[0][i]) << "control " << i;
  }
  // Up and A went back to player 1, so player 2's slots holding them drop to 0. K is in no default
  // and survives.
  EXPECT_EQ(l.keys[1][kUp], 0);
  EXPECT_EQ(l.keys[1][kLp], 0);
  EXPECT_EQ(l.keys[1][kHk], SDL_SCANCODE_K);
  // Player 2's gamepad inputs are left alone.
  EXPECT_EQ(l.pads[1][kUp], (recomp::PadInput{SDL_GAMEPAD_BUTTON_SOUTH, -1}));
}

TEST(UsualLayout, PlayerTwoHasNoDefaultKeysAndKeepsPlayerOnesAlone) {
  Layout l;
  l.keys[1][kUp] = SDL_SCANCODE_I;
  l.pads[1][kLp] = {-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER};
  l.keys[0][kHk] = SDL_SCANCODE_K;

  launcher::reset_to_usual_layout(l.keys, l.pads, l.table, 1);

  Layout defaults;
  for (int i = 0; i < l.table.count; ++i) {
    // Player 2's default is key 0 in each control, yet the gamepad defaults are still restored.
    EXPECT_EQ(l.keys[1][i], 0) << "control " << i;
    EXPECT_EQ(l.pads[1][i], defaults.pads[1][i]) << "control " << i;
  }
  // Player 2's keys are all none, so none of player 1's keys is cleared.
  EXPECT_EQ(l.keys[0][kHk], SDL_SCANCODE_K);
  EXPECT_EQ(l.keys[0][kUp], SDL_SCANCODE_UP);
}

TEST(UsualLayout, OnePlayerTableAndPlayersOutsideIt) {
  Layout l;
  // Only this copy of the span is cut to one player; l.table keeps its own count.
  port::BindingSpan one = l.table;
  one.players = 1;
  l.keys[0][kUp] = SDL_SCANCODE_W;
  // With the two-player table this A would be cleared, because player 1's reset takes it back.
  l.keys[1][kLp] = SDL_SCANCODE_A;
  launcher::reset_to_usual_layout(l.keys, l.pads, one, 0);
  EXPECT_EQ(l.keys[0][kUp], SDL_SCANCODE_UP);
  EXPECT_EQ(l.keys[1][kLp], SDL_SCANCODE_A);  // not a player of this table

  launcher::reset_to_usual_layout(l.keys, l.pads, one, 1);  // no such player: nothing changes
  EXPECT_EQ(l.keys[1][kLp], SDL_SCANCODE_A);
}

}  // namespace
