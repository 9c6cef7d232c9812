/*
 * Drives the widgets with simulated mouse, keyboard and gamepad input and checks what they report,
 * which item holds focus and which colours reach the screen. A test passes a draw callback to
 * click(), tap() or frames(), which run it over one or more frames, so callbacks must be
 * repeatable and anything reported in a single frame is counted or accumulated in a captured
 * variable. Widgets start at (20, 20) unless the test moves the cursor, and click points and
 * sampled pixels are worked out from there. The fixture aliases only group the tests by widget.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/ui/ui.h"
#include "tests/launcher/ui/ui_frame.h"

namespace {

// Colours equal within `tolerance` per channel (rasterising rounds).
::testing::AssertionResult near_colour(unsigned got, unsigned want, int tolerance = 2) {
  // The loop stops before bit 24, so opacity is not compared. Channels become int before the
  // subtraction, since an unsigned difference below zero would wrap to a huge value.
  for (int shift = 0; shift < 24; shift += 8) {
    int a = static_cast<int>((got >> shift) & 0xFF);
    int b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
  }
  return ::testing::AssertionSuccess();
}

// `colour` drawn over `under` at its own opacity.
unsigned over(unsigned colour, unsigned under) {
  // With both inputs made opaque, the opacity serves purely as the mixing weight. A channel of 245
  // at opacity 102 over 18 gives 18 + 0.4 x 227 = 108.8, so 109.
  float a = static_cast<float>(colour >> 24) / 255;
  return ui::mix(under | 0xFF000000, colour | 0xFF000000, a);
}

// A resting place for the mouse clear of the widgets, so that hover colours do not disturb pixel
// checks.
const ImVec2 kAway(600, 460);

using UiButton = UiFrame;

TEST_F(UiButton, ClickPressesOnceUnlessDisabled) {
  for (bool enabled : {true, false}) {
    auto draw = [&] { return ui::button("Play###play", ui::Kind::Primary, 200, enabled, 48); };
    EXPECT_EQ(click(ImVec2(120, 44), draw), enabled ? 1 : 0) << enabled;
    mouse_to(kAway);
    // The click left the button hovered; 30 frames with the mouse away give its colour time to
    // settle before it is sampled.
    frames(30, [&] { draw(); });
    // Inside the pill, away from the label: the fill, at 0.4 of its opacity when disabled.
    unsigned fill = ui::palette()[ui::kPrimary];
    unsigned want = enabled ? fill : over(ui::fade(fill, 0.4f), ui::palette()[ui::kBackground]);
    EXPECT_TRUE(near_colour(pixel(44, 44), want)) << enabled;
  }
}

TEST_F(UiButton, IsAsWideAsItsLabelOrTheMinimum) {
  float narrow = 0, wide = 0, label = 0;
  frame([&] {
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    ui::button("Test", ui::Kind::Ordinary, 110, true, 36);
    narrow = ImGui::GetItemRectSize().x;
    ImGui::SetCursorScreenPos(ImVec2(20, 80));
    ui::button("Back to the usual layout", ui::Kind::Quiet, 20, true, 36);
    wide = ImGui::GetItemRectSize().x;
    EXPECT_EQ(ImGui::GetItemRectSize().y, 36);
    label = ui::text_size("Back to the usual layout", ui::Font::SemiBold, 14).x;
  });
  EXPECT_EQ(narrow, 110);
  // The minimum of 20 is too small for this label, so the width is the text plus 40; above, the
  // minimum of 110 wins over the short "Test".
  EXPECT_FLOAT_EQ(wide, label + 40);
}

using UiToggle = UiFrame;

TEST_F(UiToggle, ReportsTheClickAndLeavesTheValueToTheCaller) {
  bool on = false;
  EXPECT_EQ(click(ImVec2(41, 32), [&] { return ui::toggle("##muted", on); }), 1);
  // The widget reports a click but does not flip the value. A caller that ignores the result keeps
  // a switch that never moves.
  EXPECT_FALSE(on);
  EXPECT_EQ(click(ImVec2(100, 32), [&] { return ui::toggle("##muted", on); }), 0);
}

TEST_F(UiToggle, TheKnobSitsOnTheSideOfTheValue) {
  // A switch 42 x 24 at (20, 20): the knob's centre is 12 from either end.
  const ui::Palette& p = ui::palette();
  for (bool on : {false, true}) {
    mouse_to(kAway);
    // Separate IDs keep the second switch from inheriting state held under the first one's ID, and
    // 40 frames let the knob come to rest.
    frames(40, [&] { ui::toggle(on ? "##on" : "##off", on); });
    // Off puts the knob at 20 + 12 = 32, on at 62 - 12 = 50. The track is sampled near the
    // opposite end, where the knob does not cover it.
    ImVec2 knob(on ? 50 : 32, 32), track(on ? 25 : 57, 32);
    // Dark theme: the knob is the text colour when off and the background when on.
    EXPECT_TRUE(near_colour(pixel(knob.x, knob.y), on ? p[ui::kBackground] : p[ui::kText])) << on;
    EXPECT_TRUE(near_colour(pixel(track.x, track.y), on ? p[ui::kText] : p[ui::kTrack])) << on;
  }
}

using UiDropdown = UiFrame;

TEST_F(UiDropdown, ShowsNothingForAnIndexOutsideTheList) {
  const std::vector<std::string> items = {"Enhanced", "Pure", "Custom"};
  for (int index : {7, 0}) {
    mouse_to(kAway);
    int shown = index;
    frames(30, [&] { ui::dropdown("##preset", items, shown, 280); });
    unsigned fill = ui::palette()[ui::kControl];
    int inked = 0;
    // Counts pixels along the box's middle line that differ from the fill by more than 8 in some
    // channel, which is what text leaves. The scan ends at 199, well short of the box's right edge
    // at 300.
    for (int x = 34; x < 200; ++x) inked += near_colour(pixel(x, 38), fill, 8) ? 0 : 1;
    if (index == 7)
      EXPECT_EQ(inked, 0);
    else
      EXPECT_GT(inked, 5);
  }
}

TEST_F(UiDropdown, PickingAnItemSetsTheIndexOnce) {
  const std::vector<std::string> items = {"Enhanced", "Pure", "Custom"};
  int index = -1;
  int changes = 0;
  // Changes are also counted here, so that the extra frames drawn through frames(), which passes
  // no result on, are included.
  auto draw = [&] { bool c = ui::dropdown("##preset", items, index, 280); changes += c; return c; };
  EXPECT_EQ(click(ImVec2(160, 38), draw), 0);
  // Rebuilds the ID from outside the frame: the window's name is hashed, and that hash seeds the
  // item's. The added 7 must match what dropdown() uses for its popup.
  const ImGuiID popup = ImHashStr("##preset", 0, ImHashStr("##root")) + 7;
  EXPECT_TRUE(ImGui::IsPopupOpen(popup, 0));
  // The list opens 6 below the box; items are 34 high inside a padding of 6.
  EXPECT_EQ(click(ImVec2(160, 56 + 6 + 6 + 34 + 17), draw), 1);
  // The click was at y = 119, the middle of the second item, which spans 102 to 136.
  EXPECT_EQ(index, 1);
  frames(3, [&] { draw(); });
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(ImGui::IsPopupOpen(popup, 0));
}

using UiSearchBox = UiFrame;

TEST_F(UiSearchBox, TheCrossEmptiesTheTextAndOnlyWhenThereIsSome) {
  char buffer[128] = "";
  auto draw = [&] { return ui::search_box("##search", buffer, sizeof buffer, "Search features", 400); };
  // The box ends at x = 420, and the cross is centred 17 inside that edge. With no text the same
  // spot must do nothing.
  const ImVec2 cross(420 - 17, 38);
  EXPECT_EQ(click(cross, draw), 0);
  EXPECT_STREQ(buffer, "");

  std::strcpy(buffer, "wide");
  EXPECT_EQ(click(cross, draw), 1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(UiSearchBox, TypingAndEscapeChangeTheText) {
  char buffer[128] = "";
  int changes = 0;
  auto draw = [&] { changes += ui::search_box("##search", buffer, sizeof buffer, "Search", 400); };
  click(ImVec2(120, 38), [&] { draw(); return false; });
  // Characters go to the active text field, so the click above has to come first. The character is
  // queued and arrives in the next frame.
  ImGui::GetIO().AddInputCharacter('t');
  frame(draw);
  EXPECT_STREQ(buffer, "t");
  EXPECT_EQ(changes, 1);
  tap(ImGuiKey_Escape, draw);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(changes, 2);
}

using UiFocus = UiFrame;

TEST_F(UiFocus, FocusNextGoesToTheFirstNavigableWidget) {
  ImGuiID play = 0;
  frame([&] {
    ui::focus_next_item();
    ui::nav_item("Game", true, 180, false);
    // GetID must run inside the frame, while the window that owns the button is current, or it
    // would hash with another seed.
    play = ImGui::GetID("Play");
    ui::button("Play");
  });
  // "Game" is drawn first but passes false for navigation, so the request waits for "Play".
  EXPECT_EQ(GImGui->NavId, play);
  EXPECT_TRUE(ui::focus_shown());
}

TEST_F(UiFocus, AnUntakenRequestIsDroppedByTheNextFrame) {
  // The window's own first focus goes to "One"; a request made after the last widget of a
  // frame must not move it to "Two", drawn first in the next frame.
  frame([&] {
    ui::button("One");
    ui::button("Two");
    ui::focus_next_item();
  });
  frame([&] {
    ui::button("Two");
    ui::button("One");
  });
  EXPECT_EQ(GImGui->NavId, ImHashStr("One", 0, ImHashStr("##root")));
}

TEST_F(UiFocus, ArrowsSkipAnItemOutOfNavigationButTheMouseReachesIt) {
  ImGuiID choose = 0;
  bool pressed_b = false;
  auto draw = [&] {
    ui::nav_item("Game", true, 180, true);
    // The press shows in one of several frames, so it is accumulated. |= still calls nav_item()
    // once the flag is true; || would skip it and the item would no longer be drawn.
    pressed_b |= ui::nav_item("Features", false, 180, false);
    choose = ImGui::GetID("Choose");
    ui::button("Choose");
  };
  frame([&] { ui::focus_next_item(); draw(); });
  EXPECT_EQ(GImGui->NavId, ImHashStr("Game", 0, ImHashStr("##root")));
  tap(ImGuiKey_DownArrow, draw);
  EXPECT_EQ(GImGui->NavId, choose);
  EXPECT_FALSE(ui::gamepad_in_use());

  // "Features" lies directly below the 36-high "Game", so its middle is at 20 + 36 + 18 = 74.
  click(ImVec2(100, 20 + 36 + 18), [&] { draw(); return false; });
  EXPECT_TRUE(pressed_b);
}

TEST_F(UiFocus, GamepadInUseAfterAPadMove) {
  auto draw = [&] {
    ui::button("One");
    ui::button("Two");
  };
  frame([&] { ui::focus_next_item(); draw(); });
  tap(ImGuiKey_GamepadDpadDown, draw);
  EXPECT_EQ(GImGui->NavId, ImHashStr("Two", 0, ImHashStr("##root")));
  EXPECT_TRUE(ui::focus_shown());
  EXPECT_TRUE(ui::gamepad_in_use());
  // The latest navigation input decides: one arrow key after the pad is enough to turn the flag
  // off.
  tap(ImGuiKey_UpArrow, draw);
  EXPECT_FALSE(ui::gamepad_in_use());
}

TEST_F(UiFocus, FocusItemTakesTheItemJustDrawn) {
  ImGuiID two = 0;
  frame([&] {
    ui::button("One");
    ui::button("Two");
    two = ImGui::GetItemID();
    // Acts on the item before it, whereas focus_next_item() has to be called ahead of its target.
    ui::focus_item();
  });
  EXPECT_EQ(GImGui->NavId, two);
  EXPECT_TRUE(ui::focus_shown());
}

using UiMarks = UiFrame;

TEST_F(UiMarks, KeycapAndSeparatorReserveTheirSize) {
  frame([] {
    EXPECT_EQ(ui::keycap("W").x, 30);
    ImVec2 esc = ui::keycap("Backspace");
    EXPECT_FLOAT_EQ(esc.x, ui::text_size("Backspace", ui::Font::SemiBold, 11.5f).x + 14);
    EXPECT_EQ(esc.y, 24);
    float y = ImGui::GetCursorScreenPos().y;
    ui::separator(300);
    EXPECT_EQ(ImGui::GetCursorScreenPos().y, y + 1);
  });
}

TEST_F(UiMarks, DieIsShadedTopToBottomWithATurnedFace) {
  frame([] { ui::die(ImVec2(100, 100), 100); });
  // The samples lie 3 pixels inside the top and bottom edges, where the shading has already moved
  // a little from its end colours, hence the tolerance of 10.
  EXPECT_TRUE(near_colour(pixel(150, 103), 0xFFB46FFF, 10));
  EXPECT_TRUE(near_colour(pixel(150, 197), 0xFF6F14D4, 10));
  EXPECT_TRUE(near_colour(pixel(150, 150), 0xFF261B1B));  // the middle pip
  // A point of the face off its diagonal: (-15, 15) in the face's frame, turned.
  EXPECT_TRUE(near_colour(pixel(132, 161), 0xFFFCF9FA));
}

TEST_F(UiMarks, SpinnerKeepsTheLoopDrawing) {
  // Empty frames let earlier animation run out. Without the false below, the true after the
  // spinner would prove nothing.
  frame([] {});
  frame([] {});
  frame([] {});
  frame([] {});
  EXPECT_FALSE(ui::animating());
  frame([] { ui::spinner(ImVec2(100, 100), 10, ui::palette()[ui::kAccent]); });
  EXPECT_TRUE(ui::animating());
}

}  // namespace
