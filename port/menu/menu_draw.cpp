/*
 * Lays out the open menu for one picture and paints it: darkened background, opaque panel, title,
 * a window of rows around the selection, then help or message and the key hints. Draw first wraps
 * the texts to count their lines, derives from that how many rows fit and how tall they are, and
 * then paints downwards with a running y. Measuring and painting use the same spacings, so a
 * change to one needs the same change in the other.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "port/menu/menu_model.h"
#include "port/menu/picture_draw.h"

namespace recomp {

using port::Ink;

void DrawText(uint32_t* pixels, int width, int height, const char* text, size_t length,
              uint32_t colour, float x, float y, float scale) {
  port::DrawGlyphs(pixels, width, height, text, length, colour, x, y, scale, Ink::Blend);
}

namespace {

constexpr uint32_t kGapLine = 0x46FFFFFF;  // white at opacity 70
constexpr uint32_t kBand = 0x28FFFFFF;     // white at opacity 40
constexpr uint32_t kDarken = 0x96000000;   // keeps 105 of 255

struct Canvas {
  uint32_t* pixels;
  int width, height;

  void Text(std::string_view text, uint32_t colour, float x, float y, float scale, Ink ink) const {
    if (ink == Ink::Blend)
      DrawText(pixels, width, height, text.data(), text.size(), colour, x, y, scale);
    else
      port::DrawGlyphs(pixels, width, height, text.data(), text.size(), colour, x, y, scale, ink);
  }
  // Lines of text, one every 10 x scale.
  void Lines(const std::vector<std::string_view>& lines, uint32_t colour, float x, float y,
             float scale, Ink ink) const {
    for (size_t i = 0; i < lines.size(); i++)
      Text(lines[i], colour, x, y + float(i) * 10 * scale, scale, ink);
  }
  void Rect(float x, float y, float w, float h, uint32_t colour, Ink ink) const {
    // Both edges are rounded rather than the size, so rectangles that meet in float positions also
    // meet in pixels.
    int x0 = port::PixelOf(x), y0 = port::PixelOf(y);
    int x1 = port::PixelOf(x + w), y1 = port::PixelOf(y + h);
    if (ink == Ink::Overwrite)
      port::FillRect(pixels, width, height, x0, y0, x1, y1, colour);
    else
      port::BlendRect(pixels, width, height, x0, y0, x1, y1, colour);
  }
};

struct RowTexts {
  std::string label, value, help;
  uint32_t colour = kMenuWhite;
};

RowTexts TextsOf(const Menu& menu, const MenuRow& row) {
  RowTexts t;
  // The fresh RowTexts supplies the empty value and the white colour that RowText leaves alone for
  // rows without a value.
  RowText(menu, row, t.label, t.value, t.colour, t.help);
  return t;
}

}  // namespace

void Menu::Draw(uint32_t* pixels, int width, int height) const {
  if (rows.empty() || !pixels || width <= 0 || height <= 0) return;
  const Canvas canvas{pixels, width, height};
  const int count = int(rows.size());
  const int s = std::max(1, height / 300);
  const float fs = float(s);

  const std::string footer = "Up/Down: choose   Left/Right or " + config.confirmName +
                             ": change   " + config.backName + ": close";
  const float pw = std::min(0.9f * float(width), 450 * fs);
  const float iw = pw - 16 * fs;

  // Heights in units of one font pixel.
  const std::vector<std::string_view> footerLines = port::WrapText(footer, iw, fs);
  const int F = 10 * int(footerLines.size());
  size_t helpLines = 3;
  int G = 0;
  for (const MenuRow& row : rows) {
    // Room is kept for the longest help on the page, so the panel holds its height as the
    // selection moves. Only the line count is taken, since the views end with the temporary text.
    helpLines = std::max(helpLines, port::WrapText(TextsOf(*this, row).help, iw, fs).size());
    G += row.gap ? 1 : 0;
  }
  const int H = 10 * int(std::max(helpLines, port::WrapText(message, iw, fs).size()));

  // The room for rows after the fixed 50: 30 above the rows, 8 before the help, 4 before the
  // footer and 8 below. At height 720, s is 2; with H 30, F 10 and two gaps, A is 360 - 90 - 18 =
  // 252, so 16 rows of at least 15 fit. Twenty rows then show 16 of 15.75 each, while ten rows get
  // the limit of 22.
  const int A = height / s - (H + F + 50) - 9 * G;
  const int f = std::max(1, A / 15);
  const int v = std::min(f, count);
  // Centres the selection but stops at the ends: of 20 rows with 7 shown, selection 10 starts at 7
  // and selection 18 at 13. As v is at most count, the limits of the clamp stay in order.
  const int first = int(std::clamp<int64_t>(int64_t(selection) - v / 2, 0, count - v));
  const float r = std::clamp(float(A) / float(v), 15.0f, 22.0f) * fs;

  const float ph = float((F + H + 50 + 9 * G) * s) + float(v) * r;
  const float x0 = (float(width) - pw) / 2, y0 = (float(height) - ph) / 2;
  const float left = x0 + 8 * fs, right = left + iw;

  port::BlendRect(pixels, width, height, 0, 0, width, height, kDarken);
  canvas.Rect(x0, y0, pw, ph, kMenuPanel, Ink::Overwrite);
  canvas.Text(page.empty() ? "Menu" : page, kMenuWhite, left, y0 + 8 * fs, 2 * fs, Ink::Overwrite);
  if (f < count) {
    std::string counter = std::to_string(int64_t(selection) + 1) + " of " + std::to_string(count);
    canvas.Text(counter, kMenuGrey, right - float(counter.size()) * 6 * fs, y0 + 12 * fs, fs,
                Ink::Overwrite);
  }

  std::string help;
  float y = y0 + 30 * fs;
  for (int i = first; i < first + v; i++) {
    const MenuRow& row = rows[size_t(i)];
    RowTexts t = TextsOf(*this, row);
    if (row.gap && i != first) {
      canvas.Rect(left, y + 4 * fs, iw, fs, kGapLine, Ink::Blend);
      y += 9 * fs;
    }
    if (i == selection) {
      canvas.Rect(x0 + 4 * fs, y, pw - 8 * fs, r, kBand, Ink::Blend);
      help = t.help;
    }
    const float labelY = y + (r - 14 * fs) / 2;
    canvas.Text(t.label, kMenuWhite, left, labelY, 2 * fs, Ink::Overwrite);
    if (!t.value.empty()) {
      // In units of fs a character is 12 wide at double size and 6 at single size. With iw 434 and
      // a label of 20 characters, room is 188: 15 characters fit large, 31 small, and a longer
      // value is cut to 29 plus the two dots.
      const float room = iw - float(t.label.size()) * 12 * fs - 6 * fs;
      auto wide = [&](size_t n, float k) { return float(n) * 6 * k; };
      if (wide(t.value.size(), 2 * fs) <= room) {
        canvas.Text(t.value, t.colour, right - wide(t.value.size(), 2 * fs), labelY, 2 * fs,
                    Ink::Blend);
      } else {
        if (wide(t.value.size(), fs) > room) {
          while (t.value.size() > 1 && wide(t.value.size() + 2, fs) > room) t.value.pop_back();
          t.value += "..";
        }
        canvas.Text(t.value, t.colour, right - wide(t.value.size(), fs), labelY + 4 * fs, fs,
                    Ink::Blend);
      }
    }
    y += r;
  }

  const bool hasMessage = !message.empty();
  canvas.Lines(port::WrapText(hasMessage ? message : help, iw, fs),
               hasMessage ? kMenuWhite : kMenuGrey, left, y + 8 * fs, fs, Ink::Blend);
  canvas.Lines(footerLines, kMenuGrey, left, y + 8 * fs + float(H) * fs + 4 * fs, fs,
               Ink::Overwrite);
}

}  // namespace recomp
