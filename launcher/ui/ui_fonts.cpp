// The two embedded Inter faces and text drawing.
#include <cstring>

#include "launcher/ui/ui_kit.h"

#if __has_include("font_regular.h") && __has_include("font_semibold.h")
#include "font_regular.h"
#include "font_semibold.h"
// Defined only when both font headers exist. Otherwise blob returns nothing and load_fonts falls
// back to ImGui's default font.
#define TRVN_HAS_FONTS 1
#endif

namespace ui {

std::span<const uint8_t> blob(const char* name) {
#ifdef TRVN_HAS_FONTS
  if (std::strcmp(name, "font_regular") == 0) return {kFontRegular, sizeof kFontRegular};
  if (std::strcmp(name, "font_semibold") == 0) return {kFontSemiBold, sizeof kFontSemiBold};
#else
  (void)name;
#endif
  return {};
}

void load_fonts() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  atlas->Clear();
  kit::State& s = kit::state();
  // The order must match the Font values, because font() uses them as indices into the same slots.
  const char* names[2] = {"font_regular", "font_semibold"};
  for (int i = 0; i < 2; ++i) {
    std::span<const uint8_t> data = blob(names[i]);
    s.fonts[i] = nullptr;
    if (data.empty()) continue;
    ImFontConfig config;
    // By default the atlas frees its font data, which would be invalid for these embedded arrays.
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    config.OversampleV = 2;
    // The atlas only reads the data; it is never freed or written.
    s.fonts[i] = atlas->AddFontFromMemoryTTF(const_cast<uint8_t*>(data.data()),
                                             static_cast<int>(data.size()), 14, &config);
  }
  // Needed only when neither face loaded; with one face the atlas already has a font.
  if (!s.fonts[0] && !s.fonts[1]) atlas->AddFontDefault();
}

ImFont* font(Font f) { return kit::state().fonts[static_cast<int>(f) == 1 ? 1 : 0]; }

void push_font(Font f, float size) { ImGui::PushFont(font(f), size); }

void pop_font() { ImGui::PopFont(); }

void text(const char* text, Font f, float size, unsigned colour, float wrap) {
  push_font(f, size);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  // ImGui takes the wrap position relative to the window, so the cursor's x is added to the width.
  if (wrap > 0) ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
  ImGui::TextUnformatted(text);
  if (wrap > 0) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  pop_font();
}

ImVec2 text_size(const char* text, Font f, float size, float wrap) {
  push_font(f, size);
  // Text after "##" counts here, just as text() draws it; kit::label_size leaves it out.
  ImVec2 out = ImGui::CalcTextSize(text, nullptr, false, wrap > 0 ? wrap : -1.0f);
  pop_font();
  return out;
}

namespace {

// The start of the character that ends just before byte end.
size_t character_before(const std::string& text, size_t end) {
  // end must be at least 1. Continuation bytes have the form 10xxxxxx, so for the two-byte "é" the
  // walk steps from byte 1 back to byte 0.
  size_t at = end - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

std::string fit_start(const std::string& text, Font f, float size, float width) {
  const std::string ellipsis = "\xE2\x80\xA6";
  // Glyph advances summed from the end, so the cost follows what is shown, not the text's
  // length.
  push_font(f, size);
  // The baked glyphs belong to the face and size just pushed, so this must follow push_font.
  ImFontBaked* baked = ImGui::GetFontBaked();
  // Negative when even the ellipsis is too wide; no character is kept then.
  const float room = width - ImGui::CalcTextSize(ellipsis.c_str()).x;
  float sum = 0;
  size_t start = text.size(), cut = text.size();
  // start marks how far the text was measured, cut the earliest character that fits beside the
  // ellipsis. With width 100, an ellipsis of 10 and characters of 8, eleven characters (88) fit
  // the room of 90. Measuring goes on to 104, because a text of just twelve (96) would fit whole
  // without the ellipsis.
  while (start > 0 && sum <= width) {
    const size_t before = character_before(text, start);
    unsigned int c = 0;
    ImTextCharFromUtf8(&c, text.c_str() + before, text.c_str() + start);
    sum += baked->GetCharAdvance(static_cast<ImWchar>(c));
    start = before;
    if (sum <= room) cut = start;
  }
  pop_font();
  // Only a walk that reached the beginning can mean that the whole text fits.
  if (start == 0 && text_size(text.c_str(), f, size).x <= width) return text;
  // The measure of the whole string has the last word: drop more while it is too wide.
  std::string fit = ellipsis + text.substr(cut);
  while (cut < text.size() && text_size(fit.c_str(), f, size).x > width) {
    // Drops one whole character, its continuation bytes included. The loop ends at the latest when
    // only the ellipsis is left.
    ++cut;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    fit = ellipsis + text.substr(cut);
  }
  return fit;
}

namespace kit {

void draw_label(ImDrawList* list, ImVec2 pos, const char* label, Font f, float size,
                unsigned colour) {
  push_font(f, size);
  // Drawing stops at "##", so "Save##1" shows "Save" while the rest can still make the id unique.
  list->AddText(pos, colour, label, ImGui::FindRenderedTextEnd(label));
  pop_font();
}

ImVec2 label_size(const char* label, Font f, float size) {
  push_font(f, size);
  // The last argument ignores text after "##", so the size matches what draw_label draws.
  ImVec2 out = ImGui::CalcTextSize(label, nullptr, true);
  pop_font();
  return out;
}

}  // namespace kit
}  // namespace ui
