// The colour editor's panel, drawn at the right of the machine's picture after the model viewer
// has drawn the character. It only shows the editor's state.
#include <algorithm>
#include <string>

#include "game/colours/colour_editor.h"
#include "game/colours/description.h"
#include "game/colours/editor_state.h"
#include "game/colours/palette_text.h"
#include "port/menu/font5x7.h"
#include "port/menu/picture_draw.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"

namespace velcor::colours {

namespace {

constexpr int kHeight = Machine::kPictureHeight;

// Pixels are 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return b << 16 | g << 8 | r; }
constexpr uint32_t kGround = Rgb(18, 20, 30);
// Out of 255, so 20 parts of the picture show through; it becomes the top byte of the word given
// to the blender.
constexpr uint32_t kGroundOpacity = 235;
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kGrey = Rgb(150, 150, 170);
constexpr uint32_t kBar = Rgb(64, 70, 110);
constexpr uint32_t kTrack = Rgb(50, 52, 64);
constexpr uint32_t kBlack = 0;
// Indexed by row - kRedRow, so the order must follow kRedRow, kGreenRow, kBlueRow.
constexpr uint32_t kChannelColours[3] = {Rgb(230, 60, 60), Rgb(60, 200, 80), Rgb(70, 110, 240)};

// Offsets from the picture's right edge, and rows.
constexpr int kGroundLeft = 144, kGroundRight = 5, kGroundTop = 4, kGroundBottom = 219;
constexpr int kTextLeft = 138;
// Values are right-aligned: n characters begin at W - 10 - 6n, so "15" begins at W - 22.
constexpr int kValueEnd = 10;
constexpr int kBarLeft = 142, kBarWidth = 136;
// The last of the thirteen rows is at 19 + 12 x 10 = 139 and clears the cells at 152; one more
// would start at 149 and run into them.
constexpr int kRowsTop = 19, kRowStep = 10;
constexpr int kTrackLeft = 92, kTrackWidth = 64, kTrackHeight = 6;
constexpr int kCellsTop = 152, kCellHeight = 8, kCellWidth = 7, kCellStep = 8;
constexpr int kSwatchTop = 164;
constexpr int kCodeLeft = 106;
constexpr int kGameRow = 175, kGameSwatch = 80, kCopyLeft = 64, kCopySwatch = 38;
constexpr int kHintRows[3] = {186, 196, 206};
constexpr int kGlyphWidth = 6;

// In the order of EditorRow, because DrawRows indexes it by row; a label too few would leave a
// null pointer for Text to build a string from.
const char* const kLabels[kRowCount] = {"Character", "Background", "Size", "Animation",
                                        "Set", "Line", "Colour", "Red", "Green", "Blue",
                                        "Random colours", "Save set", "Load"};

// Widens a 12-bit colour, four bits per channel with red highest. Times 17 maps 0 to 0 and 15 to
// 255, so 0xF80 becomes 255, 136, 0.
uint32_t TwentyFour(uint16_t colour) {
  return Rgb((colour >> 8 & 0xF) * 17, (colour >> 4 & 0xF) * 17, (colour & 0xF) * 17);
}

// The picture, with a clip rectangle that never reaches outside it.
struct Canvas {
  uint32_t* pixels;
  int width;
  int clipLeft = 0, clipTop = 0, clipRight, clipBottom;  // right and bottom exclusive

  Canvas(uint32_t* p, int w) : pixels(p), width(w), clipRight(w), clipBottom(kHeight) {}

  void Fill(int x0, int y0, int w, int h, uint32_t colour) {
    // A rectangle wholly outside the clip leaves right below left: x0 = -10 and w = 4 give left 0
    // and right -6. The fill takes max(left, right) as its end, so its range is then empty and not
    // reversed.
    const int left = std::max(x0, clipLeft), right = std::min(x0 + w, clipRight);
    const int top = std::max(y0, clipTop), bottom = std::min(y0 + h, clipBottom);
    for (int y = top; y < bottom; ++y)
      std::fill(Row(y) + left, Row(y) + std::max(left, right), colour);
  }
  // Each channel (235 x ground + 20 x pixel) / 255; the top byte stays clear.
  void Ground(int x0, int y0, int w, int h) {
    const int left = std::max(x0, clipLeft), right = std::min(x0 + w, clipRight);
    const int top = std::max(y0, clipTop), bottom = std::min(y0 + h, clipBottom);
    const port::Blender ground(kGroundOpacity << 24 | kGround);
    for (int y = top; y < bottom; ++y)
      for (uint32_t* p = Row(y) + left; p < Row(y) + right; ++p) *p = ground(*p) & 0xFFFFFF;
  }
  // A glyph is five column bytes with bit 0 at the top; the step of six leaves a blank column
  // between characters. Each dot goes through Fill, so text is cut at the clip rectangle pixel by
  // pixel.
  void Text(const std::string& text, int x, int y, uint32_t colour) {
    for (size_t i = 0; i < text.size(); ++i) {
      // Through unsigned char, so that a byte of 0x80 or more does not arrive as a negative
      // number.
      const uint8_t* glyph = port::Glyph(static_cast<unsigned char>(text[i]));
      const int left = x + kGlyphWidth * int(i);
      for (int c = 0; c < 5; ++c) {
        for (int b = 0; b < 8; ++b) {
          if (glyph[c] >> b & 1) Fill(left + c, y + b, 1, 1, colour);
        }
      }
    }
  }
  uint32_t* Row(int y) { return pixels + size_t(y) * size_t(width); }
};

// The text of a feature's present choice. With withBackgrounds the description's names come first
// and the registry's labels serve values beyond them; a null name or an unknown key gives an empty
// text.
std::string Choice(const char* key, bool withBackgrounds) {
  int count = 0;
  const size_t v = size_t(ChoiceValue(key, &count));
  const std::vector<const char*>& backgrounds = TheDescription().backgrounds;
  if (withBackgrounds && v < backgrounds.size()) return backgrounds[v] ? backgrounds[v] : "";
  const GameFeature* f = FindFeature(key);
  if (f && v < f->choices.size() && f->choices[v]) return f->choices[v];
  return "";
}

std::string Decimal(int value) { return std::to_string(value); }

// The text at the right of a row; when it is empty DrawRows writes nothing there.
std::string RowValue(int row) {
  const EditorState& e = Editor();
  const Description& d = TheDescription();
  const bool chosen = e.row == row;
  switch (row) {
    case kCharacterRow: return Name(e.character);
    case kBackgroundRow: return Choice("model_background", true);
    case kSizeRow: return Choice("model_size", false);
    case kAnimationRow: {
      const int v = FeatureValue("colours_animation");
      const std::vector<const char*>& names = AnimationChoices();
      // Value 0 and values past the list both read "Standing", so names[0] is not shown here.
      return v > 0 && size_t(v) < names.size() ? names[size_t(v)] : "Standing";
    }
    case kSetRow:
      // The cast turns a negative index into a huge one, so one comparison covers both ends.
      return size_t(e.set) < d.set_names.size() && d.set_names[size_t(e.set)]
                 ? d.set_names[size_t(e.set)]
                 : "";
    case kLineRow:
      if (size_t(e.line) < d.line_names.size() && d.line_names[size_t(e.line)])
        return d.line_names[size_t(e.line)];
      return e.line == 0 ? "Body" : "Effect " + Decimal(e.line);
    // Stored from 0 but shown from 1: index 14 reads 15.
    case kColourRow: return Decimal(e.colour + 1);
    case kRedRow: return Decimal(EditedColour() >> 8 & 0xF);
    case kGreenRow: return Decimal(EditedColour() >> 4 & 0xF);
    case kBlueRow: return Decimal(EditedColour() & 0xF);
    case kRandomRow:
    case kSaveSetRow: return chosen ? "< >" : "";
    case kLoadRow:
      // load counts from 1 and 0 means none is tried, so load 1 names saved[0].
      if (e.load >= 1 && size_t(e.load) <= e.saved.size())
        return ShortSetName(e.saved[size_t(e.load - 1)], 15);
      if (!chosen) return "";
      return e.saved.empty() ? "none saved" : "< >";
    default: return "";
  }
}

void DrawRows(Canvas& canvas, int W) {
  const EditorState& e = Editor();
  const uint16_t colour = EditedColour();
  for (int r = 0; r < kRowCount; ++r) {
    const int y = kRowsTop + kRowStep * r;
    const bool chosen = e.row == r;
    // Filled first so that label, track and value lie over it. It starts a pixel above the text
    // and is one row step high, so it ends where the next row's bar would begin.
    if (chosen) canvas.Fill(W - kBarLeft, y - 1, kBarWidth, kRowStep, kBar);
    const uint32_t ink = chosen ? kWhite : kGrey;
    canvas.Text(kLabels[r], W - kTextLeft, y, ink);
    if (r >= kRedRow && r <= kBlueRow) {
      // The shift is 8, 4 and 0 for red, green and blue.
      const int value = colour >> (8 - 4 * (r - kRedRow)) & 0xF;
      canvas.Fill(W - kTrackLeft, y + 1, kTrackWidth, kTrackHeight, kTrack);
      // Four pixels a step plus four: 0 still shows a stub, and 15 gives 64, the full track.
      canvas.Fill(W - kTrackLeft, y + 1, 4 * value + 4, kTrackHeight, kChannelColours[r - kRedRow]);
    }
    const std::string value = RowValue(r);
    if (!value.empty()) canvas.Text(value, W - kValueEnd - kGlyphWidth * int(value.size()), y, ink);
  }
}

void DrawCells(Canvas& canvas, int W) {
  const EditorState& e = Editor();
  for (int i = 0; i < kEditedColours; ++i) {
    const int x = W - kTextLeft + kCellStep * i;
    const uint32_t shown = TwentyFour(Colour(e.character, e.set, e.line, i));
    if (i == e.colour) {
      // The white frame uses the one-pixel gaps beside the cell: it covers x - 1 to x + 7, while
      // the neighbours end at x - 2 and begin at x + 8. The black ring keeps a white colour
      // distinct from the frame.
      canvas.Fill(x - 1, kCellsTop - 1, kCellWidth + 2, kCellHeight + 2, kWhite);
      canvas.Fill(x, kCellsTop, kCellWidth, kCellHeight, kBlack);
      canvas.Fill(x + 1, kCellsTop + 1, kCellWidth - 2, kCellHeight - 2, shown);
    } else {
      canvas.Fill(x, kCellsTop, kCellWidth, kCellHeight, shown);
    }
  }
}

void DrawSwatches(Canvas& canvas, int W) {
  const EditorState& e = Editor();
  const uint16_t colour = EditedColour();
  canvas.Fill(W - kTextLeft, kSwatchTop, 26, 18, TwentyFour(colour));
  canvas.Text(ColourWord(colour), W - kCodeLeft, kSwatchTop + 1, kWhite);
  canvas.Text("game", W - kCodeLeft, kGameRow, kGrey);
  canvas.Fill(W - kGameSwatch, kGameRow, 10, 8,
              TwentyFour(GameColour(e.character, e.set, e.line, e.colour)));
  // Tested against -1 and not for zero, because 0 is black and can be copied like other colours.
  if (e.copied >= 0) {
    canvas.Text("copy", W - kCopyLeft, kGameRow, kGrey);
    canvas.Fill(W - kCopySwatch, kGameRow, 10, 8, TwentyFour(uint16_t(e.copied)));
  }
}

void DrawHints(Canvas& canvas, int W) {
  const EditorState& e = Editor();
  const bool load = e.row == kLoadRow;
  canvas.Text(load ? "Left/Right: try one" : "Arrows: choose/change", W - kTextLeft, kHintRows[0],
              kGrey);
  canvas.Text(load ? "LP load it  MK delete" : "LP copy  MP paste", W - kTextLeft, kHintRows[1],
              kGrey);
  // The last hint row holds one text: a running message wins over a waiting save, and that over
  // the key hints. A text of 21 characters takes 126 pixels and stays within the ground.
  if (e.message_time > 0) return canvas.Text(e.message, W - kTextLeft, kHintRows[2], kWhite);
  if (e.save_in >= 0) return canvas.Text("Saving...", W - kTextLeft, kHintRows[2], kGrey);
  const char* hint = load                  ? "Up/Down: put it back"
                     : e.can_undo          ? "HK undo random"
                     : e.row == kRandomRow ? "LK twice: random"
                                           : "HP game's colour";
  canvas.Text(hint, W - kTextLeft, kHintRows[2], kGrey);
}

}  // namespace

void EditorFrame(Machine& machine) {
  const EditorState& e = Editor();
  // character starts at -1, and the cells and swatches look their colours up by it, so nothing is
  // drawn until there is one.
  if (!e.running || e.character < 0) return;
  const int W = std::clamp(int(machine.rowWidth), 0, Machine::kPictureWidth);
  // Row y starts at y x W, so kHeight rows need W x kHeight pixels; a smaller buffer would be
  // written past its end.
  if (machine.picture.size() < size_t(W) * kHeight) return;
  Canvas canvas(machine.picture.data(), W);
  // Both edge columns belong to the ground, hence the + 1: 144 - 5 + 1 = 140.
  const int groundWidth = kGroundLeft - kGroundRight + 1;
  canvas.Ground(W - kGroundLeft, kGroundTop, groundWidth, kGroundBottom - kGroundTop + 1);
  // Nothing of the panel reaches past its ground.
  canvas.clipLeft = std::max(W - kGroundLeft, 0);
  // Exclusive, so W - 4 in a wide picture; the clamp keeps it from going negative in a very narrow
  // one.
  canvas.clipRight = std::clamp(W - kGroundLeft + groundWidth, 0, W);
  canvas.Text("COLOUR EDITOR", W - kTextLeft, 8, kWhite);
  DrawRows(canvas, W);
  DrawCells(canvas, W);
  DrawSwatches(canvas, W);
  DrawHints(canvas, W);
}

}  // namespace velcor::colours
