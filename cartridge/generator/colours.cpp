#include "cartridge/generator/colours.h"

#include <cstdint>

namespace cartridge {
namespace {

constexpr int kCharacters = 24, kSets = 6, kLines = 5, kPens = 16;
constexpr int kShades = 7;  // the ball's and the diamond's pens 1 (light) to 7 (the rim)

// A colour word of hue h (0-359) and value v (0-15) at three quarters saturation.
uint16_t HueColour(int h, int v) {
  const int low = v / 4, rise = (h % 60) * (v - low) / 60;
  int r, g, b;
  switch (h / 60) {
    case 0: r = v, g = low + rise, b = low; break;
    case 1: r = v - rise, g = v, b = low; break;
    case 2: r = low, g = v, b = low + rise; break;
    case 3: r = low, g = v - rise, b = v; break;
    case 4: r = low + rise, g = low, b = v; break;
    default: r = v, g = low, b = v - rise; break;
  }
  return uint16_t(0xF000 | r << 8 | g << 4 | b);
}

}  // namespace

// Each character its own hue, each set turns it further; line 0 (the body) in shades from
// light to dark, the effect lines in the hues after it; pens 8-14 greys, pen 15 never seen.
void AddCharacterColours(Bytes& program) {
  size_t at = kCharacterColours;
  for (int c = 0; c < kCharacters; c++)
    for (int s = 0; s < kSets; s++)
      for (int line = 0; line < kLines; line++)
        for (int pen = 0; pen < kPens; pen++, at += 2) {
          const int hue = (c * 105 + s * 50 + line * 72) % 360;
          uint16_t colour = 0xF000;
          if (pen >= 1 && pen <= kShades) colour = HueColour(hue, 15 - 2 * (pen - 1));
          else if (pen > kShades && pen < kPens - 1) colour = uint16_t(0xF000 | 0x111 * (pen + 1));
          program[at] = uint8_t(colour >> 8);
          program[at + 1] = uint8_t(colour);
        }
}

}  // namespace cartridge
