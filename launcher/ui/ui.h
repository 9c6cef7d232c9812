// The launcher's widget kit: two colour themes, the window's scale, the fonts, the ImGui style,
// animated values, navigation focus helpers, the shared page layout and the launcher's own
// widgets, built on ImGui's item API. Main thread only.
//
// Every length a caller passes to the kit is a length at scale 1 unless it says "pixels";
// the kit scales it with px(). Colours are ImGui's packed 0xAABBGGRR words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace ui {

// ---- Theme, palette, scale, style ----

// Palette entries by role: palette()[kText] and so on.
enum Colour : int {
  kBackground = 0,     // window and page background, clear colour
  kSidebar = 1,        // sidebar background
  kCard = 2,           // card panels
  kText = 3,           // main text
  kTextDim = 4,        // secondary text, headings, icons
  kTextFaint = 5,      // hints, faint text, scrollbar grab
  kLine = 6,           // separators, borders, key edges
  kControl = 7,        // fill of controls at rest
  kControlHover = 8,   // fill of hovered or selected controls
  kTrack = 9,          // toggle track when off
  kPrimary = 10,       // fill of the primary button
  kPrimaryHover = 11,  // fill of the hovered primary button
  kPrimaryText = 12,   // text on the primary button
  kAccent = 13,        // focus ring, accent marks, progress
  kAccentSoft = 14,    // selected text background, waiting key chip
  kError = 15,         // error text, failure marks
  kSuccess = 16,       // success marks
  kShade = 17,         // dimming behind modal windows
};
inline constexpr int kPaletteSize = 18;
using Palette = std::array<unsigned, kPaletteSize>;

void set_dark(bool dark);
bool dark();
// The 18 colours of the current theme.
const Palette& palette();
// The 18 colours of either theme.
const Palette& palette(bool dark);

// The window's content scale (1 until apply_style sets it).
float scale();
// v x scale rounded to the nearest whole number, a half away from 0.
float px(float v);
// v rounded to the nearest whole number, a half away from 0.
float round_half_away(float v);

// Stores the scale and replaces ImGui's style with the launcher's, in the current theme.
void apply_style(float scale);

// ---- Fonts and text ----

enum class Font : int { Regular = 0, SemiBold = 1 };

// Embedded data by name: "font_regular", "font_semibold"; any other name: empty.
std::span<const uint8_t> blob(const char* name);

// Empties ImGui's font atlas and adds the Regular face (the default font) and the SemiBold face.
void load_fonts();
// The loaded face (nullptr before load_fonts; ImGui's default font is used then).
ImFont* font(Font font);

void push_font(Font font, float size);
void pop_font();

// Unformatted text at the cursor; wrap > 0 wraps at wrap pixels right of the cursor's x.
void text(const char* text, Font font, float size, unsigned colour, float wrap = 0);
// The size in pixels the text would take (wrap <= 0: no wrapping).
ImVec2 text_size(const char* text, Font font, float size, float wrap = 0);
// The text when it is at most `width` pixels wide, else its end behind "…", cut before whole
// UTF-8 characters, or "…" alone when nothing else fits.
std::string fit_start(const std::string& text, Font font, float size, float width);

// ---- Colours ----

// Red, green, blue and opacity each interpolated from a to b by t.
unsigned mix(unsigned a, unsigned b, float t);
// The colour with its opacity multiplied by f.
unsigned fade(unsigned colour, float f);

// ---- Animation ----

// Once per frame before ImGui's new frame; dt in seconds.
void begin_frame(float dt);
// The frame loop must draw another frame at once.
bool animating();
// The next n frames are drawn without waiting for events.
void request_frames(int n);
// A value under `key` that glides towards `target`; the first call returns the target.
float animate(unsigned key, float target, float speed);
// Stores the value under `key` and keeps the loop drawing.
void set_value(unsigned key, float value);
// 1 - (1 - t)^3 with t clamped to 0..1.
float ease_out(float t);

// ---- Focus ----

// The item just drawn takes the navigation focus and the navigation cursor is shown.
void focus_item();
// The next navigable widget drawn this frame takes the focus.
void focus_next_item();
void show_focus();
bool focus_shown();
// The navigation cursor is visible and navigation was last driven by a gamepad.
bool gamepad_in_use();

// ---- Layout ----

// Vertical space: an invisible item px(h) high and no width.
void gap(float h);

// Page head: title, optional introduction wrapped at min(px(620), width), then a gap.
// `width` is the page's content width in pixels.
void page_head(const char* title, const char* intro, float width);
// Section heading: the text in SemiBold 12.5 in text_dim, then a gap.
void heading(const char* text);

// A card: a rounded panel behind its rows. Rows are drawn between begin_card and end_card;
// `width` is in pixels.
struct Card {
  ImVec2 top_left;
  float width = 0;
  int rows = 0;
};
Card begin_card(float width);
void end_card(Card& card);

// A row of a card: title and help on the left, one control on the right. begin_row draws the
// separator (every row but the first), the title and the help, and leaves the cursor where the
// control of w x h (scale 1) goes; end_row moves the cursor below the row.
struct Row {
  float left = 0;
  float top = 0;
  float bottom = 0;
  float width = 0;
  ImVec2 control;  // top-left of the control, pixels
};
Row begin_row(Card& card, const char* title, const char* help, float w, float h);
void end_row(const Row& row);
// Where a control h pixels high goes in a row from top to bottom (pixels).
float row_control_y(float top, float bottom, float h);
// Thickness in pixels of separators: the scale rounded down, at least 1.
float line_thickness();

// ---- Widgets ----

// Items made while one lives show themselves but take no input (nestable).
class Disabled {
 public:
  explicit Disabled(bool disabled) { ImGui::BeginDisabled(disabled); }
  ~Disabled() { ImGui::EndDisabled(); }
  Disabled(const Disabled&) = delete;
  Disabled& operator=(const Disabled&) = delete;
};

enum class Kind : int { Primary = 0, Ordinary = 1, Quiet = 2 };

bool button(const char* label, Kind kind = Kind::Ordinary, float min_width = 0,
            bool enabled = true, float height = 36);
// Returns pressed; the caller flips its value.
bool toggle(const char* id, bool on);
// Returns true when the user picked an item (index set).
bool dropdown(const char* id, const std::vector<std::string>& items, int& index, float width);
bool list_item(const char* label, bool selected, float width);
// Returns true when the text changed this frame.
bool search_box(const char* id, char* buffer, size_t size, const char* hint, float width);
bool nav_item(const char* label, bool selected, float width, bool navigable = true);
// The chip's rectangle is written to rect.
bool key_chip(const char* id, const char* text, bool waiting, float width, ImRect& rect);
// A key symbol in the flow of text; returns its size in pixels.
ImVec2 keycap(const char* text);
void separator(float width);
void progress_bar(unsigned key, float fraction, float width, float height);

// Marks drawn at a point without taking layout space; centre, corner, size and radius in
// pixels, stroke widths through px().
void chevron(ImVec2 centre, float size, unsigned colour, bool down);
void cross_mark(ImVec2 centre, float size, unsigned colour);
void check_mark(ImVec2 centre, float size, unsigned colour);
void spinner(ImVec2 centre, float radius, unsigned colour);
void die(ImVec2 corner, float size);

}  // namespace ui
