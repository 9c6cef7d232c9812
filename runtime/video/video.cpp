/*
 * Keeps the picture's converted palette and object list, and sends each line to one of two
 * renderers. Attach supplies pointers to board memory; CopyPalette and LatchObjects then take
 * copies, so later board writes leave colours and objects alone until the next copy. Scroll
 * registers and maps are instead read through the pointers while a line is drawn. Save states hold
 * the copies but neither the pointers nor the settings.
 */
#include "runtime/video/video.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velcor {
namespace {

const uint8_t kNoGraphicsRam[Video::kGraphicsRamSize] = {};
const uint16_t kNoRegisters[CpsA::kCount] = {};

// Channel value of a nibble at a brightness: nibble x (255 + 34 x brightness) / 45.
struct ChannelTable {
  // Indexed by brightness, then nibble: nibble 15 gives 15 x 255 / 45 = 85 at brightness 0 and 15
  // x 765 / 45 = 255 at brightness 15.
  uint8_t value[16][16];
  constexpr ChannelTable() : value() {
    for (int b = 0; b < 16; ++b)
      for (int n = 0; n < 16; ++n) value[b][n] = uint8_t(n * (255 + 34 * b) / 45);
  }
};
constexpr ChannelTable kChannels;

// The top byte stays 0, which leaves room for the object marks added during composition. For
// example, 0xF840 becomes 0x00004488.
inline uint32_t Convert(uint16_t word) {
  const auto& c = kChannels.value[word >> 12];
  return uint32_t(c[(word >> 8) & 15]) | uint32_t(c[(word >> 4) & 15]) << 8 |
         uint32_t(c[word & 15]) << 16;
}

// Keeps a last-entry index to -4 or a multiple of 4 up to the list's last word group.
int32_t LastInRange(int32_t last) {
  // -4 means an empty list, as the last entry's first word would lie one entry before word 0. An
  // index of 10 becomes 8, and 5000 becomes 4092.
  if (last < 0) return -4;
  return std::min(last, Video::kObjectWords - 4) & ~3;
}

}  // namespace

uint32_t ConvertColour(uint16_t word) { return Convert(word); }

int32_t ParseLayerMask(const char* text) {
  unsigned base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  } else if (text[0] == '0') {
    base = 8;
  }
  uint32_t value = 0;
  for (;; ++text) {
    const char ch = *text;
    unsigned digit;
    if (ch >= '0' && ch <= '9') digit = unsigned(ch - '0');
    else if (ch >= 'a' && ch <= 'f') digit = unsigned(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') digit = unsigned(ch - 'A' + 10);
    else break;
    // A digit too large for the base ends the number, so "08" gives 0 and "017" gives 15. Text
    // with no leading digit gives 0.
    if (digit >= base) break;
    value = value * base + digit;
  }
  return int32_t(value);
}

Video::Video()
    : graphics_ram(kNoGraphicsRam), cps_a(kNoRegisters), cps_b(kNoRegisters),
      outputs(kNoRegisters) {
  Reset();
}

void Video::Attach(const Views& views) {
  graphics = views.graphics;
  graphics_size = views.graphics_size;
  graphics_ram = views.graphics_ram;
  cps_a = views.cps_a;
  cps_b = views.cps_b;
  outputs = views.outputs;
}

// An all-zero list has no end marker, so last_object has to say that it is empty. Settings and
// attached pointers are kept.
void Video::Reset() {
  std::fill(std::begin(palette), std::end(palette), 0u);
  std::fill(std::begin(objects), std::end(objects), uint16_t(0));
  layer_priorities = 0;
  last_object = -4;
}

// Source pages are packed from the first enabled page on. With pages 1 and 3 enabled, page 1 comes
// from the base and page 3 from base + 2048: page 0 uses up no source, but page 2 does. Pages not
// enabled keep their colours.
void Video::CopyPalette() {
  const uint32_t base = (uint32_t(cps_a[CpsA::kPaletteBase]) << 8) & 0x3FC00;
  const unsigned enable = cps_b[CpsB::kPaletteControl];
  uint32_t src = base;
  bool converted = false;
  for (int page = 0; page < 6; ++page) {
    if (enable >> page & 1) {
      uint32_t* out = palette + page * 512;
      const uint32_t from = src & (kGraphicsRamWindow - 1);
      if (from + 1024 <= kGraphicsRamSize) {
        const uint8_t* words = graphics_ram + from;
        for (uint32_t k = 0; k < 512; ++k)
          out[k] = Convert(uint16_t(words[2 * k] << 8 | words[2 * k + 1]));
      } else {
        for (uint32_t k = 0; k < 512; ++k) out[k] = Convert(RamWord(src + 2 * k));
      }
      src += 1024;
      converted = true;
    } else if (converted) {
      src += 1024;
    }
  }
}

void Video::LatchObjects(const uint8_t* bank) {
  layer_priorities = outputs[2];
  for (int i = 0; i < kObjectWords; ++i) objects[i] = uint16_t(bank[2 * i] << 8 | bank[2 * i + 1]);
  last_object = kObjectWords - 4;
  for (int e = 0; e < kObjectWords / 4; ++e) {
    // The first entry that meets either test ends the list and is left out: entry 5 gives last
    // index 16, entry 0 gives -4.
    if (objects[4 * e + 1] >= 0x8000 || objects[4 * e + 3] >= 0xFF00) {
      last_object = 4 * e - 4;
      break;
    }
  }
  if (on_latch) {
    on_latch(objects, &last_object);
    // The hook may set any index, so it is brought back into range before drawing uses it.
    last_object = LastInRange(last_object);
  }
}

void Video::Serialize(Archive& ar) {
  ar.Tag(kTag);
  ar.Raw(palette);
  ar.Raw(objects);
  ar.Raw(layer_priorities);
  ar.Raw(last_object);
  // A loaded index comes from outside and is limited in the same way as the hook's.
  if (!ar.saving) last_object = LastInRange(last_object);
}

// fill_holes is not tested here because it acts only when the line is widened, which already
// selects the general renderer.
bool Video::NeedsGeneral() const {
  return Wide() != 0 || layer_shift[0] != 0 || layer_shift[1] != 0 || layer_shift[2] != 0 ||
         row_shift || object_shift || tile_source;
}

void Video::RenderLine(int line, uint32_t* row) const {
  if (NeedsGeneral())
    RenderLineGeneral(*this, line, row);
  else
    RenderLinePlain(*this, line, row);
}

// Fills blank runs no longer than the widening by mirroring the pixels beside them. Longer runs
// and wholly blank lines stay as they are. Reading from a copy keeps filled pixels from becoming
// sources.
void Video::FillHoles(uint16_t* line, int count) const {
  if (count <= 0) return;
  uint16_t small[kMaxLineWidth];
  std::vector<uint16_t> large;
  const uint16_t* copy = small;
  if (count <= kMaxLineWidth) {
    std::memcpy(small, line, size_t(count) * sizeof(uint16_t));
  } else {
    large.assign(line, line + count);
    copy = large.data();
  }
  const int wide_now = Wide();
  int i = 0;
  while (i < count) {
    if (copy[i] != kBlank) {
      ++i;
      continue;
    }
    int end = i;
    while (end < count && copy[end] == kBlank) ++end;
    const int n = end - i;
    if (!(i == 0 && end == count) && n <= wide_now) {
      for (int m = 0; m < n; ++m) {
        const int x = i + m;
        int c;
        // Each half mirrors about its nearer edge, and a middle pixel goes left. For blanks 10 to
        // 13, pixels 10 and 11 take 8 and 7, while 12 and 13 take 16 and 15. A run at the line's
        // end has one edge to use.
        if (i > 0 && end < count) c = 2 * m + 1 <= n ? i - 1 : end;
        else c = i == 0 ? end : i - 1;
        const int mirror = 2 * c - x;
        line[x] = mirror >= 0 && mirror < count && copy[mirror] != kBlank ? copy[mirror] : copy[c];
      }
    }
    i = end;
  }
}

}  // namespace velcor
