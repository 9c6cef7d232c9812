/*
 * Checks how keyboard and pad state become game words, menu buttons and per-pass actions, with
 * bindings, key arrays and pad states built by hand, so no window or running game is needed. The
 * first tests cover translation that depends only on its arguments: a set of bindings plus what is
 * held gives one word per player. The later ones call PlanControls or GameWords repeatedly with
 * one ControlsState, because the answer for a pass depends on what earlier passes held. There the
 * order of calls is part of the test, and a call whose result is dropped still moves the state on.
 */
#include "port/window/controls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using port::Bindings;
using port::PadState;

constexpr int kUpArrow = 82, kKeyA = 4, kKeyQ = 20;
// One bit per control, so held controls combine with OR: kUp | kLp is 0x18.
constexpr uint16_t kRight = 1, kLeft = 2, kDown = 4, kUp = 8, kLp = 0x10, kHk = 0x200,
                   kStart = 0x400, kCoin = 0x800;

// Codes must be below 512, as the index is not checked.
std::vector<bool> KeysDown(std::initializer_list<int> codes) {
  std::vector<bool> keys(512);
  for (int c : codes) keys[c] = true;
  return keys;
}

// The keys are copied into a plain array because vector<bool> packs its bits and cannot be viewed
// as a span of bool.
uint16_t Keyboard(const Bindings& b, int player, std::initializer_list<int> codes) {
  std::vector<bool> v = KeysDown(codes);
  bool keys[512];
  for (int i = 0; i < 512; ++i) keys[i] = v[i];
  return port::KeyboardWord(b, player, keys);
}

TEST(KeyboardWord, BoundKeysReturnAndService) {
  Bindings defaults = port::ResetBindings(port::BindingTable());
  Bindings returnBound = defaults;
  // The first index is the player and the second the control, which is not the bit number: control
  // 10 gives kStart (bit 10), but control 0, bound below, gives kUp (bit 3).
  returnBound.keys[1][10] = port::kScancodeReturn;
  Bindings nineBound = defaults;
  nineBound.keys[0][0] = port::kScancode9;
  struct Case {
    const char* name;
    const Bindings& bindings;
    int player;
    std::initializer_list<int> keys;
    uint16_t word;
  } cases[] = {
      {"arrow and punch", defaults, 0, {kUpArrow, kKeyA}, kUp | kLp},
      {"a key bound to nothing", defaults, 0, {kKeyQ}, 0},
      {"player 2 has no keys", defaults, 1, {kUpArrow, kKeyA}, 0},
      {"Return is Start for player 1", defaults, 0, {port::kScancodeReturn}, kStart},
      {"not for player 2", defaults, 1, {port::kScancodeReturn}, 0},
      {"not when Return is bound", returnBound, 0, {port::kScancodeReturn}, 0},
      {"bound Return for player 2", returnBound, 1, {port::kScancodeReturn}, kStart},
      {"9 bound to up", nineBound, 0, {port::kScancode9}, kUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Keyboard(c.bindings, c.player, c.keys), c.word);
  }
  std::vector<bool> nine = KeysDown({port::kScancode9});
  bool keys[512];
  for (int i = 0; i < 512; ++i) keys[i] = nine[i];
  EXPECT_TRUE(port::ServiceHeld(defaults, keys));
  // Key 9 works the service switch only while no control is bound to it; here it is player 1's up.
  EXPECT_FALSE(port::ServiceHeld(nineBound, keys));
  // A shorter key state than the scancodes bound is read safely.
  EXPECT_EQ(port::KeyboardWord(defaults, 0, std::span<const bool>(keys, 10)), 0);
}

// An axis counts only beyond 16000 in either direction: 16001 presses, 16000 does not, and -16001
// on the X axis is left. Negative Y is up.
TEST(PadWord, ButtonsTriggersAndTheLeftStick) {
  Bindings b = port::ResetBindings(port::BindingTable());
  struct Case {
    const char* name;
    int button;       // -1: none
    int axis;         // -1: none
    int16_t value;
    uint16_t word;
  } cases[] = {
      {"west face button", 2, -1, 0, kLp},
      {"start and back", 6, -1, 0, kStart},
      {"back", 4, -1, 0, kCoin},
      {"right trigger above the threshold", -1, 5, 16001, kHk},
      {"right trigger at the threshold", -1, 5, 16000, 0},
      {"left trigger is bound to nothing", -1, 4, 32767, 0},
      {"stick left", -1, port::kAxisLeftX, -16001, kLeft},
      {"stick right", -1, port::kAxisLeftX, 16001, kRight},
      {"stick up", -1, port::kAxisLeftY, -32768, kUp},
      {"stick down", -1, port::kAxisLeftY, 20000, kDown},
      {"stick inside the dead zone", -1, port::kAxisLeftY, -16000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PadState pad;
    // The -1 of an unused button or axis must be skipped, since it would index before the array.
    if (c.button >= 0) pad.buttons[c.button] = true;
    if (c.axis >= 0) pad.axes[c.axis] = c.value;
    EXPECT_EQ(port::PadWord(b, 0, pad), c.word);
  }
  // A binding to the left trigger makes it a control.
  b.pads[1][9] = {-1, port::kAxisLeftTrigger};
  PadState pad;
  pad.axes[port::kAxisLeftTrigger] = 30000;
  EXPECT_EQ(port::PadWord(b, 1, pad), kHk);
  // AxisBound takes no player: the binding just made for player 2 is enough.
  EXPECT_TRUE(port::AxisBound(b, port::kAxisLeftTrigger));
  EXPECT_FALSE(port::ButtonBound(b, 5));
  EXPECT_TRUE(port::ButtonBound(b, 2));
}

TEST(MenuButtons, FromWordsKeysAndPads) {
  // Both players' words drive the menu, so up from one and right from the other arrive together.
  uint16_t held[2] = {kUp, kRight};
  EXPECT_EQ(port::MenuButtons(held, 0), port::kMenuUp | port::kMenuRight);
  uint16_t none[2] = {kLp, 0};
  EXPECT_EQ(port::MenuButtons(none, port::kMenuBack), port::kMenuBack);
  PadState pad;
  pad.buttons[0] = pad.buttons[1] = pad.buttons[13] = true;
  EXPECT_EQ(port::PadMenuButtons(pad), port::kMenuConfirm | port::kMenuBack | port::kMenuLeft);
}

TEST(PlanControls, LeftTriggerStepsAtOnceThenEveryFourPassesFromThe28th) {
  port::ControlsState state;
  port::ControlsInput input;
  input.left_trigger = true;
  input.stopped = true;
  std::vector<int> steps;
  // The count rises by one each pass, with steps at 1, at 28 and then at each fourth count: 32,
  // 36, 40.
  for (int pass = 1; pass <= 40; ++pass)
    if (port::PlanControls(state, input).step_frame) steps.push_back(pass);
  EXPECT_EQ(steps, (std::vector<int>{1, 28, 32, 36, 40}));

  // Released, or running, starts the count again; with the menu open it counts but sends none.
  input.left_trigger = false;
  port::PlanControls(state, input);
  EXPECT_EQ(state.step_repeat, 0);
  input.left_trigger = true;
  input.menu_open = true;
  EXPECT_FALSE(port::PlanControls(state, input).step_frame);
  EXPECT_EQ(state.step_repeat, 1);
  // A running game resets the count even though the trigger is still held and the menu open.
  input.stopped = false;
  port::PlanControls(state, input);
  EXPECT_EQ(state.step_repeat, 0);
}

TEST(PlanControls, StartBackTogglesOnceAndHoldsOverWhatIsHeld) {
  port::ControlsState state;
  port::ControlsInput input;
  input.start_back = true;
  input.held[0] = kStart | kCoin;
  input.held[1] = kLp;
  EXPECT_TRUE(port::PlanControls(state, input).toggle_menu);
  // The words of both players are merged into one mask: 0x400 | 0x800 | 0x10 is 0xC10.
  EXPECT_EQ(state.held_over, kStart | kCoin | kLp);
  EXPECT_FALSE(port::PlanControls(state, input).toggle_menu);  // still held: not new
  // PlanControls only asks for the toggle; the caller opens the menu and reports it back through
  // menu_open.
  input.menu_open = true;
  input.menu_buttons = port::kMenuConfirm;
  EXPECT_EQ(port::PlanControls(state, input).press, 0u);  // no presses while START+BACK
  input.start_back = false;
  EXPECT_FALSE(port::PlanControls(state, input).toggle_menu);
}

TEST(PlanControls, MenuPressesAreNewButtonsOnly) {
  port::ControlsState state;
  port::ControlsInput input;
  input.menu_open = true;
  input.menu_buttons = port::kMenuDown;
  EXPECT_EQ(port::PlanControls(state, input).press, port::kMenuDown);
  EXPECT_EQ(port::PlanControls(state, input).press, 0u);  // held down: no repeat
  input.menu_buttons = port::kMenuDown | port::kMenuConfirm;
  // Down was already held in the pass before, so only confirm is new.
  EXPECT_EQ(port::PlanControls(state, input).press, port::kMenuConfirm);

  // A new game control that makes no menu button clears the message.
  input.held[1] = kCoin;
  // The menu buttons are unchanged, so press is 0 and the coin bit alone clears the message, once.
  port::ControlsPlan plan = port::PlanControls(state, input);
  EXPECT_EQ(plan.press, 0u);
  EXPECT_TRUE(plan.clear_message);
  EXPECT_FALSE(port::PlanControls(state, input).clear_message);

  // Menu closed: nothing goes to the menu, but the buttons are remembered.
  input.menu_open = false;
  input.menu_buttons = port::kMenuUp;
  EXPECT_EQ(port::PlanControls(state, input).press, 0u);
  input.menu_open = true;
  // Up was first held while the menu was closed, so opening the menu with it still down must not
  // move the selection.
  EXPECT_EQ(port::PlanControls(state, input).press, 0u);
}

TEST(GameWords, APressThatClosedTheMenuWaitsForItsRelease) {
  port::ControlsState state;
  uint16_t out[2];
  uint16_t held[2] = {kLp, kDown};
  // The true argument marks everything held now, kLp and kDown, as waiting for release, so neither
  // reaches the game.
  port::GameWords(state, held, true, out);  // confirm on the pad closed the menu
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  uint16_t more[2] = {kLp | kUp, kDown};
  port::GameWords(state, more, false, out);
  EXPECT_EQ(out[0], kUp);
  EXPECT_EQ(out[1], 0);
  uint16_t released[2] = {kUp, kDown};
  // This pass must be made although its output is not checked: seeing kLp up is what frees it for
  // the next press.
  port::GameWords(state, released, false, out);
  uint16_t again[2] = {kLp, kDown};
  port::GameWords(state, again, false, out);
  EXPECT_EQ(out[0], kLp);  // pressed anew after the release
  EXPECT_EQ(out[1], 0);    // down was never released
}

}  // namespace
