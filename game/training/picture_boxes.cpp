/*
 * Adds the throw range of each player who can act and converts stage boxes to picture rectangles.
 * Stage boxes are a centre with half sizes, y counting upward from the floor, while the picture
 * has a top left corner with y counting downward. AddThrowRange takes positions and pointers from
 * work RAM and the push box from the program image, checking each address before it is read.
 */
#include "game/training/picture_boxes.h"

#include "game/work_ram.h"
#include "port/registry/game_memory.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

constexpr uint32_t kPlayers[] = {0xFF8400, 0xFF8800};
// Player object fields.
constexpr uint32_t kMoveState = 0x05;    // byte: 0 free of any reel
constexpr uint32_t kAction = 0x06;       // byte
constexpr uint32_t kFacing = 0x0B;       // byte: 0 facing left
constexpr uint32_t kX = 0x10;            // word, stage pixels
constexpr uint32_t kHeight = 0x14;       // word: 40 on the floor
constexpr uint32_t kFramePointer = 0x1C; // long
constexpr uint32_t kPushTable = 0x120;   // long
constexpr uint16_t kOnTheFloor = 40;
constexpr uint32_t kPushIndex = 12;      // byte of a frame record
constexpr uint32_t kRomEnd = 0x3FFFFF;

// The centre lies 20 ahead and the box reaches 20 to either side, so it spans from the player's
// own x to 40 in front: x 100 facing right gives 100 to 140.
constexpr int32_t kReachOffset = 20;
constexpr int32_t kReachHalfWidth = 20;
// Centre 36 with half height 36 covers heights 0 to 72.
constexpr int32_t kRangeCentreY = 36;
constexpr int32_t kRangeHalfHeight = 36;

struct Colour {
  uint8_t red, green, blue, opacity;
};
constexpr Colour kHurtColour = {70, 130, 255, 56};
constexpr Colour kAttackColour = {255, 40, 40, 56};
constexpr Colour kThrownColour = {255, 140, 40, 56};
constexpr Colour kPushColour = {60, 220, 90, 56};
constexpr Colour kTargetColour = {250, 230, 60, 56};
constexpr Colour kReachColour = {250, 230, 60, 0};

Colour ColourOf(const fight::StageBox& box) {
  switch (box.kind) {
    case fight::kAttackBox: return box.thrown ? kThrownColour : kAttackColour;
    case fight::kPushBox: return kPushColour;
    case fight::kThrowTarget: return kTargetColour;
    case fight::kThrowReach: return kReachColour;
    default: return kHurtColour;
  }
}

// Inside the program image: n bytes from address.
bool InImage(uint32_t address, uint32_t n) {
  // The first test also keeps address + n from wrapping round 32 bits and passing the second.
  return address <= kRomEnd && address + n <= ProgramSize();
}

}  // namespace

bool FreeToAct(uint32_t player) {
  const uint8_t action = RamByte(player + kAction);
  return RamByte(player + kMoveState) == 0 &&
         (action == 0 || action == 2 || action == 4 || action == 12);
}

namespace fight {

// The y axis is flipped here. With cameraY 0 and floor 200, a box at y 36 with half height 36 has
// its top at 200 - 36 - 36 = 128 and, being 72 high, ends at the floor line.
HudBox ToPicture(const StageBox& box, int cameraX, int cameraY, int floor) {
  const Colour c = ColourOf(box);
  return {box.x - cameraX - box.half_width, cameraY + floor - box.y - box.half_height,
          2 * box.half_width, 2 * box.half_height, c.red, c.green, c.blue, c.opacity};
}

}  // namespace fight

void AddThrowRange(Machine& machine, std::vector<fight::StageBox>& boxes) {
  for (int p = 0; p < 2; ++p) {
    const uint32_t player = kPlayers[p], other = kPlayers[1 - p];
    if (RamWord(player + kHeight) != kOnTheFloor || !FreeToAct(player)) continue;
    // Stage positions are signed words; without the cast a negative one would become a large
    // positive number.
    const int32_t x = int16_t(RamWord(player + kX));
    const int32_t reach = RamByte(player + kFacing) == 0 ? x - kReachOffset : x + kReachOffset;
    boxes.push_back({fight::kThrowReach, reach, kRangeCentreY, kReachHalfWidth, kRangeHalfHeight});

    const uint32_t frame = RamLong(other + kFramePointer);
    const uint32_t table = RamLong(other + kPushTable);
    // From here on a failed check skips only the target line; the reach box is already added. An
    // odd table address is refused because the 68000 reads words at even addresses.
    if (!InImage(frame + kPushIndex, 1) || (table & 1)) continue;
    const int8_t index = int8_t(machine.Read8(frame + kPushIndex));
    // The index is signed, and 0 or below gives no target. Entries are 8 bytes apart, so index 3
    // lies at table + 24, and only the first 6 bytes are needed.
    if (index <= 0 || !InImage(table + 8 * uint32_t(index), 6)) continue;
    const uint32_t entry = table + 8 * uint32_t(index);
    // Centre offset less half width is the front edge for a player facing left; facing right
    // mirrors it. Offset 5 and half width 25 give -20, so at x 160 the edge is 140 facing left and
    // 180 facing right.
    int32_t edge = int16_t(machine.Read16(entry)) - int16_t(machine.Read16(entry + 4));
    if (RamByte(other + kFacing) != 0) edge = -edge;
    edge += int16_t(RamWord(other + kX));
    boxes.push_back({fight::kThrowTarget, edge, kRangeCentreY, 1, kRangeHalfHeight});
  }
}

}  // namespace velcor
