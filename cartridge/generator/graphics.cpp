#include "cartridge/generator/graphics.h"

#include <cstdlib>

#include "cartridge/art_ids.h"
#include "cartridge/generator/font.h"

namespace cartridge {

void GraphicsImage::SetPen(uint32_t row, int k, int pen) {
  uint32_t group = row + (k / 8) * 4;
  uint8_t bit = 0x80 >> (k % 8);
  for (int p = 0; p < 4; p++) {
    uint8_t& b = bytes_.at(group + p);
    b = (pen >> p) & 1 ? (b | bit) : (b & ~bit);
  }
}

namespace {

// Pixel (x, y) of a picture w tiles wide, drawn into an object block starting at tile t.
void BlockPixel(GraphicsImage& g, uint32_t t, int x, int y, int pen) {
  g.ObjectPixel(t + 16 * (y / 16) + x / 16, x % 16, y % 16, pen);
}

// Player 1: a shaded ball, 32 x 32. Pens 1 (light) to 6 (dark), 7 the rim.
void DrawBall(GraphicsImage& g) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      int dx = 2 * x - 31, dy = 2 * y - 31;
      int d = dx * dx + dy * dy;
      if (d > 900) continue;
      int hx = 2 * x - 20, hy = 2 * y - 20;
      int shade = 1 + (hx * hx + hy * hy) / 300;
      BlockPixel(g, OBJ_BALL, x, y, d > 700 ? 7 : (shade > 6 ? 6 : shade));
    }
}

// Player 2: a cut diamond, 32 x 32, same pens as the ball.
void DrawDiamond(GraphicsImage& g) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      int dx = 2 * x - 31, dy = 2 * y - 31;
      int d = std::abs(dx) + std::abs(dy);
      if (d > 31) continue;
      int pen = d > 26 ? 7 : 1 + (dx + dy + 62) / 22;
      if (dx == dy || dx == -dy) pen = 1;  // facet edges
      BlockPixel(g, OBJ_DIAMOND, x, y, pen > 6 ? 6 : pen);
    }
}

// Four frames of a turning four-pointed star, 16 x 16. Pens 1 to 3, light to dark.
void DrawStars(GraphicsImage& g) {
  static const int kTurn[4][2] = {{64, 0}, {59, 24}, {45, 45}, {24, 59}};
  for (int f = 0; f < 4; f++)
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        int dx = 2 * x - 15, dy = 2 * y - 15;
        int c = kTurn[f][0], s = kTurn[f][1];
        int u = std::abs((dx * c + dy * s) / 64), v = std::abs((dy * c - dx * s) / 64);
        if (u * v > 12 || u > 15 || v > 15) continue;
        int pen = u + v <= 6 ? 1 : (u * v <= 4 ? 2 : 3);
        g.ObjectPixel(OBJ_STAR + f, x, y, pen);
      }
}

// The banner: TEST in double-size letters on a framed plate, 64 x 16.
// Pens 1 plate, 2 frame, 3 letters, 4 their shadow.
void DrawBanner(GraphicsImage& g) {
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 64; x++)
      BlockPixel(g, OBJ_BANNER, x, y, (y == 0 || y == 15 || x == 0 || x == 63) ? 2 : 1);
  const char* word = "TEST";
  for (int i = 0; i < 4; i++) {
    uint8_t rows[7];
    GlyphRows(word[i], rows);
    for (int y = 0; y < 14; y++)
      for (int x = 0; x < 10; x++) {
        if (!(rows[y / 2] & (0x10 >> (x / 2)))) continue;
        if (y + 2 <= 14) BlockPixel(g, OBJ_BANNER, 16 * i + 4 + x, y + 2, 4);
      }
    for (int y = 0; y < 14; y++)
      for (int x = 0; x < 10; x++)
        if (rows[y / 2] & (0x10 >> (x / 2))) BlockPixel(g, OBJ_BANNER, 16 * i + 3 + x, 1 + y, 3);
  }
}

// Layer 1: one code per printable character, the glyph in both halves. Pen 1 ink,
// pen 2 a shadow down and to the right.
void DrawFont(GraphicsImage& g) {
  for (int ch = TEXT_FIRST; ch <= TEXT_LAST; ch++) {
    uint8_t rows[7];
    GlyphRows(static_cast<char>(ch), rows);
    auto ink = [&](int x, int y) {
      return x >= 1 && x <= 5 && y >= 0 && y <= 6 && (rows[y] & (0x10 >> (x - 1)));
    };
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        int pen = ink(x, y) ? 1 : (ink(x - 1, y - 1) ? 2 : 15);
        g.TextPixel(ch, x, y, pen);
        g.TextPixel(ch, x + 8, y, pen);
      }
  }
}

// Brick rows for layer 2: pens 1 brick, 2 mortar, 3 brick shadow.
int BrickPen(int x, int y) {
  int joint = (y / 8) % 2 ? 7 : 15;
  if (y % 8 == 7 || x == joint) return 2;
  if (y % 8 == 6 || x == (joint + 15) % 16) return 3;
  return 1;
}

// Layer 2: ground, grass, stone pillars and lit windows. Pens 4-5 grass, 6-8 stone,
// 9 window, 10 its light.
void DrawMiddle(GraphicsImage& g) {
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      g.MiddlePixel(MID_BRICK, x, y, BrickPen(x, y));

      int top = 15;
      if (y >= 8) top = BrickPen(x, y);
      else if (y >= 4) top = (x + y) % 3 ? 4 : 5;
      else if (y >= 1 && (x * 7 + y) % 5 == 0) top = 4;
      g.MiddlePixel(MID_TOP, x, y, top);

      int stone = 15;
      if (x >= 4 && x <= 11) stone = y % 8 == 0 ? 8 : (x <= 5 ? 6 : (x <= 9 ? 7 : 8));
      g.MiddlePixel(MID_PILLAR, x, y, stone);

      int dx = 2 * x - 15, dy = 2 * y - 12;
      bool hole = x >= 4 && x <= 11 && y <= 14 && (y >= 6 || dx * dx + dy * dy <= 64);
      int window = BrickPen(x, y);
      if (hole) window = (x == 7 || x == 8 || y == 9) ? 10 : 9;
      g.MiddlePixel(MID_WINDOW, x, y, window);
    }
}

// Layer 3: 32 x 32 tiles of eight 4-line colour bands (pens 0-7, dithered where they
// meet); each map row takes its own palette, so the bands make one sky from top to
// bottom. Pens 8-9 clouds, 10-11 hills.
void DrawBack(GraphicsImage& g) {
  struct Ellipse {
    int cx, cy, rx, ry;
  };
  static const Ellipse kCloud[] = {{10, 17, 8, 5}, {18, 13, 9, 6}, {25, 18, 6, 4}};
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      int band = y / 4;
      if (y % 4 == 0 && band > 0 && (x + y / 4) % 2) band--;
      g.BackPixel(BACK_SKY, x, y, band);

      int cloud = band;
      for (const Ellipse& e : kCloud) {
        int dx = x - e.cx, dy = y - e.cy;
        if (dx * dx * e.ry * e.ry + dy * dy * e.rx * e.rx <= e.rx * e.rx * e.ry * e.ry)
          cloud = dy > e.ry / 2 ? 9 : 8;
      }
      g.BackPixel(BACK_CLOUD, x, y, cloud);

      int height = 12 + (x - 16) * (x - 16) / 22;
      int hill = y < height ? band : (y <= height + 1 ? 11 : 10);
      g.BackPixel(BACK_HILL, x, y, hill);
    }
}

}  // namespace

void DrawArt(GraphicsImage& image) {
  DrawBall(image);
  DrawDiamond(image);
  DrawStars(image);
  DrawBanner(image);
  DrawFont(image);
  DrawMiddle(image);
  DrawBack(image);
}

}  // namespace cartridge
