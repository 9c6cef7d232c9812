/*
 * Lists the boxes of the four characters and the thrown slots in stage coordinates. AllBoxes takes
 * each object's frame and table pointers from work RAM; the frame record in ROM then picks the box
 * records, which AddIndexedBox and AddBox turn into placed boxes. Objects with unusable pointers
 * and boxes without an index or a size are left out, so the list may be empty.
 */
#include "game/rewrites/collision_boxes.h"

#include "game/rewrites/fight_layout.h"
#include "game/work_ram.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

using fight::StageBox;

constexpr uint32_t kCharacters[] = {kPlayer1, kPlayer2, kCharacter3, kCharacter4};
constexpr uint8_t kInPlay = 2;

uint8_t RomByte(M68KBus& board, uint32_t address) { return board.Read8(address & 0xFFFFFF); }
// The mask keeps the 68000's 24 address bits and clears bit 0, so the word read is aligned.
int16_t RomWord(M68KBus& board, uint32_t address) {
  return int16_t(board.Read16(address & 0xFFFFFE));
}

// The box of the record at that address, placed by the object's position and facing; a record
// whose half sizes are not above 0 makes none.
void AddBox(M68KBus& board, std::vector<StageBox>& boxes, uint32_t object, uint32_t record,
            uint8_t kind, bool thrown) {
  StageBox b;
  b.kind = kind;
  b.thrown = thrown;
  b.half_width = RomWord(board, record + box::kHalfWidth);
  b.half_height = RomWord(board, record + box::kHalfHeight);
  if (b.half_width <= 0 || b.half_height <= 0) return;
  int32_t dx = RomWord(board, record + box::kDx);
  // The offset is mirrored before x is added: dx 16 at x 300 gives 284 when the facing byte is
  // set.
  if (RamByte(object + object::kFacing)) dx = -dx;
  b.x = int16_t(RamWord(object + object::kX)) + dx;
  b.y = int16_t(RamWord(object + object::kY)) + RomWord(board, record + box::kDy);
  boxes.push_back(b);
}

// The box that the frame's index byte picks from the table whose pointer lies at tablePlace.
void AddIndexedBox(M68KBus& board, std::vector<StageBox>& boxes, uint32_t object,
                   uint32_t indexPlace, uint32_t tablePlace, uint32_t recordSize, uint8_t kind) {
  // The index is a signed byte, so 0 and 0x80 to 0xFF both give no box.
  const int8_t index = int8_t(RomByte(board, indexPlace));
  const uint32_t table = RamLong(tablePlace);
  if (index <= 0 || !UsableRomPointer(table)) return;
  AddBox(board, boxes, object, table + uint32_t(index) * recordSize, kind, false);
}

}  // namespace

std::vector<StageBox> AllBoxes(M68KBus& board) {
  std::vector<StageBox> boxes;
  for (const uint32_t object : kCharacters) {
    const uint32_t frame = RamLong(object + object::kFrame);
    if (!RamByte(object + object::kInUse) || RamByte(object + object::kState) != kInPlay ||
        !UsableRomPointer(frame))
      continue;
    AddIndexedBox(board, boxes, object, frame + frame::kPushIndex, object + object::kPushTable,
                  box::kSize, fight::kPushBox);
    for (uint32_t i = 0; i < 3; ++i)
      AddIndexedBox(board, boxes, object, frame + frame::kHurtIndex + i,
                    object + object::kHurtTables + 4 * i, box::kSize, fight::kHurtBox);
    // Bit 7 of the flags hides the attack box alone; push and hurt boxes are still listed.
    if (int8_t(RomByte(board, frame + frame::kFlags)) >= 0)
      AddIndexedBox(board, boxes, object, frame + frame::kAttackIndex,
                    object + object::kAttackTable, box::kAttackSize, fight::kAttackBox);
  }
  for (uint32_t k = 0; k < kThrownSlotCount; ++k) {
    const uint32_t slot = kThrownSlots + k * kSlotSize;
    const uint32_t frame = RamLong(slot + object::kFrame);
    const uint32_t table = RamLong(slot + object::kBoxTable);
    // In use has to be exactly 1, the value the hit tests ask for, so an object already spent on a
    // hit is not drawn.
    if (RamByte(slot + object::kInUse) != 1 || !UsableRomPointer(frame) ||
        !UsableRomPointer(table))
      continue;
    const int8_t index = int8_t(RomByte(board, frame + frame::kAttackIndex));
    if (index <= 0) continue;
    // The offset word is relative to the table. Its sign survives the cast, since unsigned
    // addition wraps.
    const uint32_t record = table + uint32_t(RomWord(board, table + box::kAttackBoxesOffset)) +
                            uint32_t(index) * box::kAttackSize;
    AddBox(board, boxes, slot, record, fight::kAttackBox, true);
  }
  return boxes;
}

}  // namespace velcor
