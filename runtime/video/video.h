// The CPS-A/CPS-B picture: converted palette, latched object list, scroll layers and the
// composition of one picture line at a time.
#pragma once

#include <cstdint>

#include "runtime/state/archive.h"
#include "runtime/video/cps_registers.h"

namespace velcor {

class Video {
 public:
  static constexpr int kColours = 3072;          // 6 pages of 512
  static constexpr int kObjectWords = 4096;      // 1024 entries of 4 words
  static constexpr int kObjectBankBytes = 8192;
  static constexpr int kBoardWidth = 384;
  static constexpr int kMaxWide = 64;
  static constexpr int kMaxLineWidth = kBoardWidth + 2 * kMaxWide;
  static constexpr uint16_t kBlank = 0xBFF;      // colour entry nothing covered
  static constexpr uint8_t kObjectCover = 31;    // cover entry an object claimed
  static constexpr uint32_t kGraphicsRamSize = 0x30000;
  static constexpr uint32_t kGraphicsRamWindow = 0x40000;
  static constexpr uint32_t kLayerTiles = 0x800000;  // scroll-layer tiles in the graphics image
  static constexpr uint32_t kTag = MakeTag("VIDE");

  // Settings.
  int32_t layers = 0xF;  // bit 0 objects, bits 1-3 scroll layers 1-3
  bool (*object_filter)(uint32_t tile, uint16_t attributes) = nullptr;
  bool mark_objects = false;
  void (*on_latch)(uint16_t* objects, int32_t* last) = nullptr;
  int32_t wide = 0;
  int32_t layer_shift[3] = {0, 0, 0};
  const int16_t* row_shift = nullptr;  // 1024 entries
  int (*object_shift)(uint32_t tile, uint16_t attributes, int entry) = nullptr;
  bool (*tile_source)(int layer, int column, int row, int x, uint16_t* tile,
                      uint16_t* attributes) = nullptr;
  bool fill_holes = false;

  // Views into the board, set once by its owner through Attach. Until then they show empty
  // hardware.
  const uint8_t* graphics = nullptr;
  uint64_t graphics_size = 0;
  const uint8_t* graphics_ram;  // kGraphicsRamSize bytes, words high byte first
  const uint16_t* cps_a;        // CpsA::kCount registers
  const uint16_t* cps_b;        // CpsB::kCount registers
  const uint16_t* outputs;      // 6 words

  // State.
  uint32_t palette[kColours];
  uint16_t objects[kObjectWords];
  uint16_t layer_priorities;
  int32_t last_object;

  // Drawing's own memory, neither setting nor state: which latched entries may cover each
  // board line 16..239 and the entries decoded for drawing, with a copy of the entries they
  // were made from. The object drawers compare the copy, the last index, the offsets and the
  // image size with the current ones on every line and remake them when any differs, so
  // writes to `objects` need no notice.
  struct ObjectLines {
    static constexpr int kLines = 224;
    // An entry decoded: block row r of it uses sheet row row_base + r x row_step, block column
    // c the tile ((first + c x step) & columns) in it.
    struct Entry {
      uint32_t row_base, row_step, first, step, columns;
      uint16_t left;      // position of block column 0 before widening, modulo 1024
      uint16_t top;       // line of block row 0, modulo 1024
      uint16_t base;      // colour of pen 0
      uint8_t nx, ny, priority, flip_x, row_flip;
      uint8_t first_group;  // 0, or 4 when flipped across: the group drawn first
      bool in_image;        // every tile row of the block lies in the graphics image
    };
    bool built = false;
    int32_t last = 0;  // entry index (not word index) they were made for
    uint16_t x_offset = 0;
    uint16_t y_offset = 0;
    uint64_t graphics_size = 0;
    int32_t lines_since_build = 0;
    uint16_t copy[kObjectWords];
    uint64_t bits[kLines][kObjectWords / 4 / 64];  // bit e of line i: entry e may cover it
    Entry entries[kObjectWords / 4];
  };
  mutable ObjectLines object_lines;

  // What the views show: board memory that outlives the video.
  struct Views {
    const uint8_t* graphics;
    uint64_t graphics_size;
    const uint8_t* graphics_ram;
    const uint16_t* cps_a;
    const uint16_t* cps_b;
    const uint16_t* outputs;
  };

  Video();

  void Attach(const Views& views);
  void Reset();
  void CopyPalette();
  void LatchObjects(const uint8_t* bank);
  void RenderLine(int line, uint32_t* row) const;
  void FillHoles(uint16_t* line, int count) const;
  void Serialize(Archive& ar);

  // Widening as drawing uses it: the setting clamped to 0..kMaxWide.
  int Wide() const { return wide < 0 ? 0 : wide > kMaxWide ? kMaxWide : wide; }
  // Pixels in a picture line at that widening.
  int LineWidth() const { return kBoardWidth + 2 * Wide(); }
  // Whether a line needs the general renderer.
  bool NeedsGeneral() const;
  // The graphics-RAM word at a byte offset taken in the 256 KiB window; 0 past the RAM.
  uint16_t RamWord(uint32_t offset) const {
    offset &= kGraphicsRamWindow - 1;
    if (offset >= kGraphicsRamSize - 1) return 0;
    return uint16_t(graphics_ram[offset] << 8 | graphics_ram[offset + 1]);
  }
};

// Colour word (brightness, red, green, blue nibbles) to 0x00BBGGRR.
uint32_t ConvertColour(uint16_t word);

// Layer mask text: "0x" hexadecimal, leading 0 octal, else decimal, up to the first
// character that is no digit of the base; low 32 bits kept.
int32_t ParseLayerMask(const char* text);

// Drawers of one board line (16..239) into a colour line and a cover line. The general ones
// honour the widening, shifts and tile source; the plain ones take them as 0 and null.
void DrawObjectsGeneral(const Video& video, int line, uint16_t* colour, uint8_t* cover,
                        const uint32_t* masks);
void DrawObjectsPlain(const Video& video, int line, uint16_t* colour, uint8_t* cover,
                      const uint32_t* masks);
void DrawLayerGeneral(const Video& video, int layer, int line, uint16_t* colour, uint8_t* cover,
                      uint8_t slot);
void DrawLayerPlain(const Video& video, int layer, int line, uint16_t* colour, uint8_t* cover,
                    uint8_t slot);

// Whole picture lines (0..223): the general one writes 384 + 2 x wide pixels, the plain one 384.
void RenderLineGeneral(const Video& video, int line, uint32_t* row);
void RenderLinePlain(const Video& video, int line, uint32_t* row);

// Drawing order and priority masks of a line, from the CPS-B layer control and the latched
// priorities: order[0..2] are layer numbers 0..3 back to front (0 draws nothing).
void LineOrder(const Video& video, int order[3], uint32_t masks[8]);

}  // namespace velcor
