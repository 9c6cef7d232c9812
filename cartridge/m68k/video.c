/* Video: registers, palettes, the three layer maps, row scroll and the raster band. */
#include "cartridge/art_ids.h"
#include "cartridge/m68k/board.h"
#include "cartridge/m68k/game.h"
#include "cartridge/sine_table.h"

#define BASE(offset) (u16)((GFX_RAM + (offset)) >> 8)
#define BAND_LINES 20   /* height of the raster band */
#define BAND_SHIFT 24   /* how far the band moves the backdrop ... */
#define BAND_MIDDLE 12  /* ... and the middle layer */

volatile u8 vblank_done;
volatile u16 vblank_count;
volatile u8 raster_count;
volatile u8 list_ready;
volatile struct Shown next_shown;

static u8 object_bank;
static u16 shown_back_x, shown_middle_x;

/* Map entry addresses: layer 1 has 8-pixel tiles in 32-row strips, layer 2 16-pixel
   tiles in 16-row strips, layer 3 32-pixel tiles in 8-row strips. */
static u32 TextEntry(int c, int r) { return TEXT_MAP + 4 * (c * 32 + (r & 31) + (r & 32) * 64); }
static u32 MiddleEntry(int c, int r) { return MIDDLE_MAP + 4 * (c * 16 + (r & 15) + (r & 48) * 64); }
static u32 BackEntry(int c, int r) { return BACK_MAP + 4 * (c * 8 + (r & 7) + (r & 56) * 64); }

static void SetEntry(u32 at, u16 tile, u16 attributes) {
  GFX16(at) = tile;
  GFX16(at + 2) = attributes;
}

void SetText(int col, int row, u16 code, u16 palette) { SetEntry(TextEntry(col, row), code, palette); }

/* Colour word: brightness, red, green, blue, a nibble each. */
static u16 Colour(int r, int g, int b) { return 0xF000 | (r << 8) | (g << 4) | b; }

static void SetColour(u32 page_at, int palette, int pen, u16 colour) {
  GFX16(page_at + palette * 32 + pen * 2) = colour;
}

/* Objects: ball, diamond, yellow (a button held; the stars too), banner, in these palettes;
   the stars and the banner belong to the stage and take the stage's palettes. */
static const u8 kObjectPalettes[4] = {0, 1, 2, BANNER_PALETTE};
static const u16 kObjectColours[4][8] = {
    {0, 0xFFDD, 0xFF88, 0xFE44, 0xFC22, 0xFA11, 0xF700, 0xF300},
    {0, 0xFDEF, 0xF9CF, 0xF59F, 0xF37E, 0xF25C, 0xF139, 0xF013},
    {0, 0xFFFF, 0xFFF8, 0xFFC2, 0, 0, 0, 0},
    {0, 0xF226, 0xFFF0, 0xFFFF, 0xF000, 0, 0, 0},
};
/* Text: ink and shadow of five palettes. */
static const u16 kTextInk[5] = {0xFFFF, 0xFFF4, 0xF8FF, 0xF8F8, 0xFF66};
/* Middle layer: brick, mortar, brick shadow, grass, grass shadow, stone x 3, window, light. */
static const u16 kMiddleColours[11] = {0,      0xFB43, 0xF988, 0xF722, 0xF6C3, 0xF391,
                                       0xFDDC, 0xFAA9, 0xF665, 0xF224, 0xFFD6};

static void MakePalettes(void) {
  u32 page0 = PALETTES, page1 = PALETTES + 0x400, page2 = PALETTES + 0x800;
  u32 page3 = PALETTES + 0xC00, page5 = PALETTES + 0x1400;
  int p, k;
  for (p = 0; p < 4; p++)
    for (k = 0; k < 8; k++) SetColour(page0, kObjectPalettes[p], k, kObjectColours[p][k]);
  for (k = 0; k < 8; k++) SetColour(page0, STAR_PALETTE, k, kObjectColours[2][k]);
  for (p = 0; p < 5; p++) {
    SetColour(page1, p, 1, kTextInk[p]);
    SetColour(page1, p, 2, 0xF000);
  }
  for (k = 0; k < 11; k++) SetColour(page2, 0, k, kMiddleColours[k]);
  /* The sky: 64 steps from deep blue to warm orange, 8 to a map row's palette; the
     band shows it with red and blue exchanged. */
  for (p = 0; p < 8; p++) {
    for (k = 0; k < 8; k++) {
      int s = p * 8 + k;
      int r = s * 15 / 63, g = 2 + s * 7 / 63, b = 12 - s * 10 / 63;
      SetColour(page3, p, k, Colour(r, g, b));
      SetColour(BAND_PAGE, p, k, Colour(b, g + 3, r));
    }
    SetColour(page3, p, 8, 0xFFFF);
    SetColour(page3, p, 9, 0xFBBD);
    SetColour(page3, p, 10, 0xF252);
    SetColour(page3, p, 11, 0xF373);
    SetColour(BAND_PAGE, p, 8, 0xFEFF);
    SetColour(BAND_PAGE, p, 9, 0xF9BD);
    SetColour(BAND_PAGE, p, 10, 0xF225);
    SetColour(BAND_PAGE, p, 11, 0xF337);
  }
  SetColour(page5, 31, 15, 0xFF0F); /* shown where nothing is drawn: never, we hope */
}

static void MakeMaps(void) {
  int c, r;
  for (c = 0; c < 64; c++) {
    for (r = 0; r < 32; r++) SetEntry(TextEntry(c, r), ' ', 0);
    for (r = 0; r < 16; r++) {
      u16 mid = MID_EMPTY;
      int x = c % 8;
      if (r == 10) mid = MID_TOP;
      else if (r > 10) mid = (r == 12 && x == 3) ? MID_WINDOW : MID_BRICK;
      else if (r == 4 && x >= 4 && x <= 6) mid = MID_TOP;
      else if (r > 4 && x == 5) mid = MID_PILLAR;
      SetEntry(MiddleEntry(c, r), mid, 0);
    }
    for (r = 0; r < 8; r++) {
      u16 back = BACK_SKY;
      if (r == 6 && c % 3 != 1) back = BACK_HILL;
      else if (r >= 1 && r <= 3 && (c * 5 + r * 3) % 7 == 0) back = BACK_CLOUD;
      SetEntry(BackEntry(c, r), back, r);
    }
  }
  /* Row scroll: a wave of 3 pixels each way, 64 lines long. */
  for (r = 0; r < 1024; r++) GFX16(ROW_TABLE + 2 * r) = (u16)(kSine[(r * 4) & 255] / 32);
}

void VideoInit(void) {
  MakePalettes();
  MakeMaps();
  CPSA(CPSA_OBJECTS) = 0x9200;
  CPSA(CPSA_TEXT_MAP) = BASE(TEXT_MAP);
  CPSA(CPSA_MIDDLE_MAP) = BASE(MIDDLE_MAP);
  CPSA(CPSA_BACK_MAP) = BASE(BACK_MAP);
  CPSA(CPSA_ROW_TABLE) = BASE(ROW_TABLE);
  /* Scroll so that map column 0 and row 0 are the picture's top left corner. */
  CPSA(CPSA_TEXT_X) = (u16)-64;
  CPSA(CPSA_TEXT_Y) = (u16)-16;
  CPSA(CPSA_MIDDLE_X) = (u16)-64;
  CPSA(CPSA_MIDDLE_Y) = (u16)-16;
  CPSA(CPSA_BACK_X) = (u16)-64;
  CPSA(CPSA_BACK_Y) = (u16)-16;
  CPSA(CPSA_ROW_START) = 0;
  CPSA(CPSA_VIDEO) = 0x000D;
  /* Back to front: layer 3, layer 2, objects, layer 1; all three layers on. */
  CPSB(CPSB_LAYERS) = (3 << 6) | (2 << 8) | (0 << 10) | (1 << 12) | 0x0E;
  /* Layer 1 priority 3, layer 2 priority 2, layer 3 priority 0: objects of priority 1-2
     show only over the backdrop, 3 also over the middle layer, 4 and up over all. */
  OUTPUT(OUTPUT_PRIORITIES) = 0x0230;
  OUTPUT(OUTPUT_OBJECT_X) = 64;
  OUTPUT(OUTPUT_OBJECT_Y) = 16;
  CPSB(CPSB_RASTER_X) = 0x0020;
  CPSB(CPSB_RASTER_0) = 0x01FF; /* no raster interrupt until the first frame is set up */
  CPSB(CPSB_RASTER_1) = 0x01FF;
  CPSB(CPSB_PALETTE_PAGES) = 0x3F;
  CPSA(CPSA_PALETTE) = BASE(PALETTES);
}

/* The CPS-B multiplier: a x b, low word returned, high word in *high. */
u16 HardwareMultiply(u16 a, u16 b, u16* high) {
  CPSB(CPSB_FACTOR_A) = a;
  CPSB(CPSB_FACTOR_B) = b;
  *high = CPSB(CPSB_PRODUCT_HIGH);
  return CPSB(CPSB_PRODUCT_LOW);
}

/* Game-side work of a frame: the scroll values and raster line for the next vertical
   blank, and the stars' colour cycle. */
void VideoFrame(u16 frame) {
  static const u16 kStarCycle[8] = {0xFFC2, 0xFFA2, 0xFF82, 0xFF62, 0xFF84, 0xFFA6, 0xFFC8, 0xFFE4};
  next_shown.middle_x = (u16)(-64 + frame);
  next_shown.back_x = (u16)(-64 + (frame >> 1));
  next_shown.row_start = frame & 0x3FF;
  next_shown.raster_line = (u16)(110 + kSine[(frame * 2) & 255] * 70 / 128);
  SetColour(PALETTES, STAR_PALETTE, 3, kStarCycle[(frame >> 2) & 7]);
}

/* Vertical blank: show the finished object list, upload the palette, scroll, and set
   the raster band's first line for the coming frame. */
void OnVblank(void) {
  if (list_ready) {
    object_bank ^= 1;
    OBJECT_BANK = object_bank;
    list_ready = 0;
  }
  CPSB(CPSB_PALETTE_PAGES) = 0x3F;
  CPSA(CPSA_PALETTE) = BASE(PALETTES);
  shown_middle_x = next_shown.middle_x;
  CPSA(CPSA_MIDDLE_X) = shown_middle_x;
  shown_back_x = next_shown.back_x;
  CPSA(CPSA_BACK_X) = shown_back_x;
  CPSA(CPSA_ROW_START) = next_shown.row_start;
  CPSB(CPSB_RASTER_0) = next_shown.raster_line;
  CPSB(CPSB_RASTER_1) = 0x01FF;
  raster_count = 0;
  vblank_count++;
  vblank_done = 1;
}

/* Raster: counter 0 starts the band (the backdrop's page 3 from the band colours, the
   backdrop and the middle layer shifted) and loads counter 1 at once to end it
   BAND_LINES lines later. */
void OnRaster(void) {
  raster_count++;
  CPSB(CPSB_PALETTE_PAGES) = 0x08;
  if (raster_count == 1) {
    CPSA(CPSA_PALETTE) = BASE(BAND_PAGE);
    CPSA(CPSA_BACK_X) = shown_back_x + BAND_SHIFT;
    CPSA(CPSA_MIDDLE_X) = shown_middle_x + BAND_MIDDLE;
    CPSB(CPSB_RASTER_1) = 0x8000 | BAND_LINES;
  } else {
    CPSA(CPSA_PALETTE) = BASE(PALETTES + 0xC00);
    CPSA(CPSA_BACK_X) = shown_back_x;
    CPSA(CPSA_MIDDLE_X) = shown_middle_x;
  }
}
