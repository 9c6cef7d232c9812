// The CPS-A and CPS-B register files by word number: CPS-A word n at 0x800100 + 2n, CPS-B word
// n at 0x800140 + 2n, both again 0x4000 higher. Numbers not named here are stored and read by
// nothing.
#pragma once

namespace velcor {

struct CpsA {
  static constexpr int kCount = 32;
  enum : int {
    kObjectBase = 0,       // object RAM base; stored only, the objects have their own RAM
    kScroll1Base = 1,      // scroll layer 1's map at value << 8, 16 KiB aligned
    kScroll2Base = 2,      // scroll layer 2's map
    kScroll3Base = 3,      // scroll layer 3's map
    kRowScrollBase = 4,    // row scroll table at value << 8, 2 KiB aligned
    kPaletteBase = 5,      // palette at value << 8, 1 KiB aligned; a write copies the palette
    kScroll1X = 6,         // scroll layer 1, x
    kScroll1Y = 7,         // scroll layer 1, y
    kScroll2X = 8,         // scroll layer 2, x
    kScroll2Y = 9,         // scroll layer 2, y
    kScroll3X = 10,        // scroll layer 3, x
    kScroll3Y = 11,        // scroll layer 3, y
    kRowScrollStart = 16,  // row scroll table entry of board line 0 (the table wraps at 1024)
    kVideoControl = 17,    // bit 0 row scroll on layer 2; bits 2 and 3 show layers 2 and 3
  };
  // The registers of scroll layer 1 + layer (layer 0..2).
  static constexpr int MapBase(int layer) { return kScroll1Base + layer; }
  static constexpr int ScrollX(int layer) { return kScroll1X + 2 * layer; }
  static constexpr int ScrollY(int layer) { return kScroll1Y + 2 * layer; }
};

struct CpsB {
  static constexpr int kCount = 32;
  enum : int {
    kFactor1 = 0,              // multiplier input
    kFactor2 = 1,              // multiplier input
    kProductLow = 2,           // read: low word of factor 1 x factor 2
    kProductHigh = 3,          // read: high word of the product
    kHorizontalPosition = 7,   // bits 1-8: where in the line (4-cycle steps) a raster interrupt
                               // fires; read: that point less the line's time so far
    kRasterCounter1 = 8,       // write: bits 0-8 the reload, bit 15 loads the count; read: count
    kRasterCounter2 = 9,       // the same for raster counter 2
    kLayerControl = 19,        // bits 1-3 enable layers 1-3; bits 6-13 four 2-bit drawing slots
    kPriorityMask1 = 20,       // priority masks 1-4; stored only
    kPriorityMask2 = 21,
    kPriorityMask3 = 22,
    kPriorityMask4 = 23,
    kPaletteControl = 24,      // bits 0-5: the palette pages a palette copy fills
  };
};

}  // namespace velcor
