/* Text on layer 1: each character's code is its ASCII value. */
#include "cartridge/art_ids.h"
#include "cartridge/m68k/game.h"

void Print(int col, int row, int palette, const char* text) {
  for (; *text; text++, col++) {
    u8 ch = (u8)*text;
    /* Folding comes before the range check, so a lower-case letter reaches the check as its
       capital. */
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    if (ch < TEXT_FIRST || ch > TEXT_LAST) ch = '?';
    SetText(col, row, ch, palette);
  }
}

/* Fills from the right, lowest nibble first. Higher digits that do not fit are dropped: 0x1A3 in
   two digits shows A3. */
void PrintHex(int col, int row, int palette, u16 value, int digits) {
  int i;
  for (i = digits - 1; i >= 0; i--, value >>= 4) {
    u8 nibble = value & 15;
    SetText(col + i, row, nibble < 10 ? '0' + nibble : 'A' + nibble - 10, palette);
  }
}

/* Pads with leading zeros: 7 in three digits shows 007. */
void PrintDecimal(int col, int row, int palette, u16 value, int digits) {
  int i;
  for (i = digits - 1; i >= 0; i--, value /= 10) SetText(col + i, row, '0' + value % 10, palette);
}

/* Both end rows are cleared. */
void ClearRows(int first, int last) {
  int col, row;
  for (row = first; row <= last; row++)
    for (col = 0; col < 48; col++) SetText(col, row, ' ', 0);
}
