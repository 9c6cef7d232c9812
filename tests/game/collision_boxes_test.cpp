// The box listing that training mode draws: the characters' push, hurt and attack boxes and the
// thrown objects' attack boxes, in stage coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rewrites/collision_boxes.h"
#include "tests/game/fight_fixture.h"

namespace velcor {
namespace {

using testing::GameBoard;
using testing::PutBox;
using testing::PutFrame;
using testing::PutPosition;

// These addresses lie in the program image and inside the range UsableRomPointer accepts. The
// character and the thrown object have separate frame records, so a case can change one without
// touching the other.
constexpr uint32_t kFrame = 0x30000, kPushes = 0x31000, kAttacks = 0x33000;
constexpr uint32_t kHurt[] = {0x32000, 0x32100, 0x32200};
constexpr uint32_t kSlot = 0xFF9480, kSlotFrame = 0x34000, kSlotBoxes = 0x35000;

// One string per list lets a single comparison check kind, order, place, size and the thrown mark
// together; an empty list gives "".
std::string Listed(const std::vector<fight::StageBox>& boxes) {
  static const char* kKinds[] = {"hurt", "attack", "push"};
  std::string text;
  for (const fight::StageBox& b : boxes) {
    if (!text.empty()) text += "; ";
    // The kind is checked before it indexes kKinds, so an unexpected value prints "?" instead of
    // reading past the array.
    text += std::string(b.kind < 3 ? kKinds[b.kind] : "?") + " " + std::to_string(b.x) + "," +
            std::to_string(b.y) + " " + std::to_string(b.half_width) + "x" +
            std::to_string(b.half_height) + (b.thrown ? " thrown" : "");
  }
  return text;
}

// A character in play at (100, 200): push box 1, hurt boxes 1 and 2 of tables 0 and 1 (table
// 2's index is 0), attack box 1.
void PutCharacter(GameBoard& g, uint32_t object) {
  // Push and hurt records are 8 bytes apart and attack records 32, so index 1 is at +8 in the push
  // table and +32 in the attack table, and hurt index 2 is at +16.
  PutFrame(g, kFrame, {.hurt = {1, 2, 0}, .attack = 1, .push = 1});
  PutBox(g, kPushes + 8, {0, -40, 15, 40});
  PutBox(g, kHurt[0] + 8, {5, -60, 10, 20});
  PutBox(g, kHurt[1] + 16, {-5, -20, 12, 20});
  // The frame gives this table index 0, meaning no box. The record sits at index 1, so a 50x50
  // entry in a listing would show that another table's index had been used.
  PutBox(g, kHurt[2] + 8, {0, 0, 50, 50});
  PutBox(g, kAttacks + 32, {30, -50, 20, 8});
  g.SetByte(object + object::kInUse, 1);
  // Both bytes are needed for the character to be listed; two cases below each spoil one and
  // expect nothing.
  g.SetByte(object + object::kState, 2);
  g.SetLong(object + object::kFrame, kFrame);
  g.SetLong(object + object::kPushTable, kPushes);
  for (uint32_t i = 0; i < 3; ++i) g.SetLong(object + object::kHurtTables + 4 * i, kHurt[i]);
  g.SetLong(object + object::kAttackTable, kAttacks);
  PutPosition(g, object, 100, 200);
}

// A thrown object at (50, 100) facing left, attack box 2 of its table.
void PutThrown(GameBoard& g) {
  // The word at +2 of a thrown object's table is the offset to its attack boxes. Index 2 is
  // therefore at 0x40 + 2 * 32, and facing left turns dx -10 into +10, which lists the box at
  // 60,100.
  PutFrame(g, kSlotFrame, {.attack = 2});
  g.SetWord(kSlotBoxes + 2, 0x40);
  PutBox(g, kSlotBoxes + 0x40 + 64, {-10, 0, 6, 6});
  g.SetByte(kSlot + object::kInUse, 1);
  g.SetLong(kSlot + object::kFrame, kSlotFrame);
  g.SetLong(kSlot + object::kBoxTable, kSlotBoxes);
  g.SetByte(kSlot + object::kFacing, 1);
  PutPosition(g, kSlot, 50, 100);
}

// The range runs from 0x001000 to 0x3FFF00, both ends included, and odd addresses are refused. The
// top byte counts too: 0x01001000 is not cut down to 0x001000.
TEST(UsableRomPointer, EvenAndInsideTheProgramsRange) {
  const struct {
    uint32_t pointer;
    bool usable;
  } cases[] = {{0x001000, true},  {0x000FFE, false}, {0x001001, false},
               {0x3FFF00, true},  {0x3FFF02, false}, {0x3FFFFE, false},
               {0xFF1000, false}, {0x01001000, false}};
  for (const auto& c : cases) EXPECT_EQ(UsableRomPointer(c.pointer), c.usable) << c.pointer;
}

// Each case makes one change to the standing character. A bad frame pointer empties the whole
// list, while a bad table, index or size drops only its own box. The order is push, hurt, attack,
// then thrown objects.
TEST(AllBoxes, TheCharactersAndTheThrownObjects) {
  // Each centre is the position plus the box's offset: the attack box is at 100 + 30, 200 - 50.
  // Facing left subtracts dx instead, giving 70,150.
  constexpr const char* kStanding =
      "push 100,160 15x40; hurt 105,140 10x20; hurt 95,180 12x20; attack 130,150 20x8";
  struct Case {
    const char* name;
    void (*set)(GameBoard&);
    const char* boxes;
  } cases[] = {
      {"standing", [](GameBoard&) {}, kStanding},
      {"facing mirrors dx, never dy",
       [](GameBoard& g) { g.SetByte(kPlayer1 + object::kFacing, 1); },
       "push 100,160 15x40; hurt 95,140 10x20; hurt 105,180 12x20; attack 70,150 20x8"},
      {"odd frame pointer", [](GameBoard& g) { g.SetLong(kPlayer1 + object::kFrame, kFrame + 1); },
       ""},
      {"frame pointer past 0x3FFF00",
       [](GameBoard& g) { g.SetLong(kPlayer1 + object::kFrame, 0x3FFF02); }, ""},
      {"not in play", [](GameBoard& g) { g.SetByte(kPlayer1 + object::kState, 4); }, ""},
      {"not in use", [](GameBoard& g) { g.SetByte(kPlayer1 + object::kInUse, 0); }, ""},
      {"half width 0", [](GameBoard& g) { PutBox(g, kHurt[0] + 8, {5, -60, 0, 20}); },
       "push 100,160 15x40; hurt 95,180 12x20; attack 130,150 20x8"},
      {"negative half height", [](GameBoard& g) { PutBox(g, kHurt[1] + 16, {-5, -20, 12, -1}); },
       "push 100,160 15x40; hurt 105,140 10x20; attack 130,150 20x8"},
      {"attack box hidden by the frame's flags",
       [](GameBoard& g) { g.SetByte(kFrame + frame::kFlags, 0x80); },
       "push 100,160 15x40; hurt 105,140 10x20; hurt 95,180 12x20"},
      {"negative index", [](GameBoard& g) { g.SetByte(kFrame + frame::kPushIndex, 0x80); },
       "hurt 105,140 10x20; hurt 95,180 12x20; attack 130,150 20x8"},
      {"unusable table", [](GameBoard& g) { g.SetLong(kPlayer1 + object::kPushTable, 0x800); },
       "hurt 105,140 10x20; hurt 95,180 12x20; attack 130,150 20x8"},
      {"the fourth character",
       [](GameBoard& g) {
         // Player 1 leaves play so that only the fourth character is listed. Its position is set
         // after PutCharacter, which puts it at (100, 200); x -20 must come out negative, not as
         // 65516.
         g.SetByte(kPlayer1 + object::kInUse, 0);
         PutCharacter(g, kCharacter4);
         PutPosition(g, kCharacter4, -20, 0);
       },
       "push -20,-40 15x40; hurt -15,-60 10x20; hurt -25,-20 12x20; attack 10,-50 20x8"},
      {"a thrown object", PutThrown, "push 100,160 15x40; hurt 105,140 10x20; hurt 95,180 12x20; "
                                     "attack 130,150 20x8; attack 60,100 6x6 thrown"},
      {"a thrown object's attack boxes before its table",
       [](GameBoard& g) {
         PutThrown(g);
         // The offset is signed. Index 2 lands at -0x20 + 64, or 0x20 past the table's start; read
         // unsigned, the offset would be 0xFFE0 and the 3x3 box would not be found.
         g.SetWord(kSlotBoxes + 2, uint16_t(-0x20));
         PutBox(g, kSlotBoxes - 0x20 + 64, {0, 0, 3, 3});
       },
       "push 100,160 15x40; hurt 105,140 10x20; hurt 95,180 12x20; attack 130,150 20x8; "
       "attack 50,100 3x3 thrown"},
      {"a thrown object not in use as 1",
       [](GameBoard& g) {
         PutThrown(g);
         // A thrown object needs exactly 1 here, so another nonzero value leaves just the
         // character's boxes.
         g.SetByte(kSlot + object::kInUse, 2);
       },
       kStanding},
      {"a thrown object without an attack box",
       [](GameBoard& g) {
         PutThrown(g);
         // Index 0 means no attack box for thrown objects as well, although the table behind it is
         // still filled.
         g.SetByte(kSlotFrame + frame::kAttackIndex, 0);
       },
       kStanding},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new board for each case, since the cases also write to the program image. The change
    // follows PutCharacter, which would otherwise overwrite it.
    GameBoard g;
    PutCharacter(g, kPlayer1);
    c.set(g);
    EXPECT_EQ(Listed(AllBoxes(g.bus)), c.boxes);
  }
}

}  // namespace
}  // namespace velcor
