// The game's camera and wall routines, rewritten to use the wide picture's edges in wide play.
// With the margin 0 and no forced camera they do what the game's own routines do.
#include <algorithm>

#include "game/game_state.h"
#include "game/hook_points.h"
#include "game/modes/battle_modes.h"
#include "game/modes/wide_state.h"
#include "game/modes/widescreen.h"
#include "game/rewrites/fight_layout.h"
#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"
#include "game/work_ram.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

// The camera object (A6).
namespace camera {
inline constexpr uint32_t kFlags = 0x03;
inline constexpr uint32_t kX = 0x20;
inline constexpr uint32_t kY = 0x24;
inline constexpr uint32_t kReferenceX = 0x28;
inline constexpr uint32_t kReferenceY = 0x2C;
inline constexpr uint32_t kXState = 0x38;  // bytes
inline constexpr uint32_t kYState = 0x39;
inline constexpr uint32_t kYSide = 0x3A;
inline constexpr uint32_t kXSide = 0x3B;
inline constexpr uint32_t kHighest = 0x40;  // words
inline constexpr uint32_t kLowest = 0x42;
inline constexpr uint32_t kLeftLimit = 0x44;
inline constexpr uint32_t kRightLimit = 0x46;
inline constexpr uint32_t kXAdjust = 0x50;
inline constexpr uint32_t kYAdjust = 0x54;
}  // namespace camera

// A player object (A6) as the wall routines read it, beyond the fight's own fields.
namespace player {
inline constexpr uint32_t kPush = 0x40;  // word
inline constexpr uint32_t kHalfWidth = 0x12A;
inline constexpr uint32_t kWall = object::kSideLock;  // 0 none, 1 left, 2 right
inline constexpr uint32_t kPinned = 0x13F;
inline constexpr uint32_t kPushesAnyway = 0x23F;
}  // namespace player

constexpr uint32_t kPlayersX = 0x01BFE0;      // leaves the two players' x in D0 and D1
constexpr uint32_t kWantedHeight = 0x01C1D0;  // leaves it in D1
constexpr uint32_t kPictureEdge = 0x019216;   // leaves A3 on the object at the left edge
constexpr uint32_t kCameraMoved[] = {0x01CA9C, 0x01C9FE, 0x01CA34};
constexpr uint32_t kColumnsIn = 0x01CAB8;
constexpr uint32_t kRowsIn = 0x01CB40;

constexpr uint16_t kStandingInPlay = 0x0202;
constexpr int16_t kFollowWidth = 192;  // players this far apart: the camera centres them
constexpr int16_t kCentre = 192, kRightReach = 288, kLeftReach = 96, kHeightReach = 96;
constexpr int32_t kMostStep = 5;
constexpr uint16_t kNearReach = 0x150, kFarReach = 0x100;
constexpr uint8_t kPassedRight = 12, kPassedLeft = 8;
constexpr uint8_t kBelow = 4;
constexpr uint8_t kHalfTile = 0x10;

int16_t Word(M68K& m, uint32_t address) { return int16_t(ReadWord(m, address)); }

// lo when v is below it, else at most hi.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : std::min(v, hi); }

// The last step of both camera routines: the tile columns or rows the move brought in.
void BringIn(M68K& m, uint32_t a6, uint32_t state, uint32_t side, int16_t v, uint32_t last) {
  if (!ReadByte(m, a6 + camera::kFlags)) return;
  const uint8_t was = ReadByte(m, a6 + state);
  SetLowByte(m.d[1], was);
  SetLowByte(m.d[0], was ^ (uint16_t(v) & kHalfTile));
  if (LowByte(m.d[0])) return;
  WriteByte(m, a6 + state, was ^ kHalfTile);
  SetLowByte(m.d[0], ReadByte(m, a6 + side));
  for (uint32_t routine : kCameraMoved) Call(m, routine);
  Call(m, last);
}

// D2 after a move of d pixels: 5 for a long move, else d in its low word.
void NoteMove(M68K& m, int32_t d) {
  if (d > kMostStep) m.d[2] = kMostStep;
  else SetLowWord(m.d[2], uint32_t(d));
}

int16_t MoveRight(M68K& m, uint32_t a6, int16_t c, int32_t d, int16_t right) {
  NoteMove(m, d);
  const int16_t x = int16_t(c + std::min(d, kMostStep));
  WriteWord(m, a6 + camera::kX, uint16_t(x));
  return std::min(x, right);
}

int16_t MoveLeft(M68K& m, uint32_t a6, int16_t c, int32_t d, int16_t left) {
  NoteMove(m, d);
  const int16_t x = int16_t(c - std::min(d, kMostStep));
  WriteWord(m, a6 + camera::kX, uint16_t(x));
  return std::max(x, left);
}

// The camera's horizontal follow.
void CameraAcross(M68K& m) {
  Call(m, kPlayersX);
  const int16_t a = int16_t(m.d[0]), b = int16_t(m.d[1]);
  const uint32_t a6 = m.a[6];
  const int margin = WideMargin();
  const int extra = WidePlay() ? ExtraRightMargin(RamWord(kStageWord)) : 0;
  const int16_t right = int16_t(Word(m, a6 + camera::kRightLimit) - margin - extra);
  const int16_t left = int16_t(Word(m, a6 + camera::kLeftLimit) + margin);

  int16_t x;
  if (CameraAt().x >= 0) {
    x = int16_t(Clamp(CameraAt().x, left, right));
    WriteWord(m, a6 + camera::kX, uint16_t(x));
    SetLowWord(m.d[2], 0);
  } else {
    const int16_t c = Word(m, a6 + camera::kX);
    if (int16_t(b - a) >= kFollowWidth) {
      // The players' middle held at the picture's centre.
      const int16_t d = int16_t((int16_t(a + b) >> 1) - c - kCentre);
      x = d >= 0 ? MoveRight(m, a6, c, d, right) : MoveLeft(m, a6, c, -int32_t(d), left);
    } else if (const int16_t d = int16_t(b - c - kRightReach); d >= 0) {
      x = MoveRight(m, a6, c, d, right);
    } else if (const int16_t d2 = int16_t(a - c - kLeftReach); d2 > 0) {
      SetLowWord(m.d[2], uint16_t(d2));
      x = c;
    } else {
      x = MoveLeft(m, a6, c, -int32_t(d2), left);
    }
  }
  const int16_t v = int16_t(x + Word(m, a6 + camera::kXAdjust));
  SetLowWord(m.d[0], uint16_t(v));
  WriteByte(m, a6 + camera::kXSide,
            v >= Word(m, a6 + camera::kReferenceX) ? kPassedRight : kPassedLeft);
  WriteWord(m, a6 + camera::kX, uint16_t(v));
  BringIn(m, a6, camera::kXState, camera::kXSide, v, kColumnsIn);
}

// The camera's vertical follow, a pixel a frame at most; it has no wide margin.
void CameraUp(M68K& m) {
  Call(m, kWantedHeight);
  const uint32_t a6 = m.a[6];
  const int16_t lowest = Word(m, a6 + camera::kLowest), highest = Word(m, a6 + camera::kHighest);
  int16_t y;
  if (CameraAt().y >= 0) {
    y = int16_t(Clamp(CameraAt().y, lowest, highest));
    WriteWord(m, a6 + camera::kY, uint16_t(y));
    SetLowWord(m.d[2], 0);
  } else {
    const int16_t c = Word(m, a6 + camera::kY);
    const int16_t d = int16_t(int16_t(m.d[1]) - c - kHeightReach);
    SetLowWord(m.d[2], uint16_t(d));
    if (d > 0) {
      if (d != 1) m.d[2] = 1;
      y = int16_t(c + 1);
      WriteWord(m, a6 + camera::kY, uint16_t(y));
      y = std::min(y, highest);
    } else if (d == 0) {
      y = c;
    } else {
      const int32_t e = -int32_t(d);
      if (e < 2) SetLowWord(m.d[2], uint32_t(e));
      else m.d[2] = 1;
      y = int16_t(c - 1);
      WriteWord(m, a6 + camera::kY, uint16_t(y));
      y = std::max(y, lowest);
    }
  }
  const int16_t v = int16_t(y + Word(m, a6 + camera::kYAdjust));
  SetLowWord(m.d[0], uint16_t(v));
  WriteByte(m, a6 + camera::kYSide, v < Word(m, a6 + camera::kReferenceY) ? kBelow : 0);
  WriteWord(m, a6 + camera::kY, uint16_t(v));
  BringIn(m, a6, camera::kYState, camera::kYSide, v, kRowsIn);
}

// The left edge of the picture (A3's x word) less the margin.
uint16_t PictureLeft(M68K& m, int margin) {
  Call(m, kPictureEdge);
  return uint16_t(ReadWord(m, m.a[3] + object::kX) - margin);
}

uint32_t Opponent(M68K& m, uint32_t player) {
  return SignedWord(ReadWord(m, player + object::kOpponent));
}

void MoveBy(M68K& m, uint32_t player, int16_t shift) {
  WriteWord(m, player + object::kX, uint16_t(ReadWord(m, player + object::kX) - shift));
}

// Keeps one player (A6) inside the picture.
void KeepIn(M68K& m) {
  const uint32_t a6 = m.a[6];
  WriteByte(m, a6 + player::kWall, 0);
  if (RingOutLetsOut(a6 & 0xFFFFFF)) return;
  const uint32_t other = Opponent(m, a6);
  m.a[4] = other;
  const bool bothStanding = int8_t(ReadByte(m, a6 + object::kHealth)) >= 0 &&
                            int8_t(ReadByte(m, other + object::kHealth)) >= 0;
  SetLowWord(m.d[6], bothStanding ? kNearReach : kFarReach);
  const uint16_t dist =
      AbsoluteWord(ReadWord(m, a6 + object::kX) - ReadWord(m, other + object::kX));
  SetLowWord(m.d[1], dist);

  const int margin = WideMargin();
  const uint16_t left = PictureLeft(m, margin);
  const uint16_t h = ReadWord(m, a6 + player::kHalfWidth);
  SetLowWord(m.d[2], h);
  const uint16_t px = ReadWord(m, a6 + object::kX);
  int16_t shift;
  uint8_t wall;
  if (uint16_t(px - h) <= left) {
    wall = 1;
    shift = int16_t(px - h - left);
  } else {
    SetLowWord(m.d[2], uint16_t(2 * h));
    shift = int16_t(px + h - (left + 2 * margin + kBoardWidth));
    wall = 2;
    if (shift < 0) {
      SetLowWord(m.d[0], uint16_t(shift));
      return;
    }
  }
  SetLowWord(m.d[0], uint16_t(shift));
  WriteWord(m, a6 + object::kX, uint16_t(px - shift));
  WriteByte(m, a6 + player::kWall, wall);

  if (ReadWord(m, a6 + object::kState) != kStandingInPlay || ReadByte(m, a6 + object::kThrownHit))
    return;
  if (ReadByte(m, a6 + object::kPosture)) {
    if (!ReadByte(m, a6 + player::kPushesAnyway)) return;
    shift = int16_t(shift - ReadWord(m, a6 + player::kPush));
    SetLowWord(m.d[0], uint16_t(shift));
  }
  // A player pushed against the wall pushes a close opponent along.
  if (LowWord(m.d[6]) > dist && !ReadByte(m, a6 + player::kPinned) &&
      !ReadByte(m, other + object::kPosture))
    MoveBy(m, other, shift);
}

// Keeps the two players within the picture's width of each other.
void KeepBothIn(M68K& m) {
  const uint32_t other = Opponent(m, m.a[6]);
  m.a[0] = m.a[4] = other;
  m.a[1] = m.a[6];
  WriteByte(m, other + player::kWall, 0);
  SetLowWord(m.d[1], ReadWord(m, other + object::kX));
  if (ReadWord(m, other + object::kX) >= ReadWord(m, m.a[6] + object::kX)) {
    m.a[0] = m.a[6];
    m.a[1] = other;
  }
  const int margin = WideMargin();
  const uint16_t left = PictureLeft(m, margin);
  const uint32_t leftPlayer = m.a[0], rightPlayer = m.a[1];

  const uint16_t hl = ReadWord(m, leftPlayer + player::kHalfWidth);
  SetLowWord(m.d[2], hl);
  const int16_t d = int16_t(ReadWord(m, leftPlayer + object::kX) - (hl + left));
  SetLowWord(m.d[0], uint16_t(d));
  if (d < 0) {
    MoveBy(m, leftPlayer, d);
    MoveBy(m, rightPlayer, d);
    WriteByte(m, other + player::kWall, 1);
    return;
  }
  const uint16_t hr = ReadWord(m, rightPlayer + player::kHalfWidth);
  SetLowWord(m.d[2], hr);
  const int16_t e =
      int16_t(ReadWord(m, rightPlayer + object::kX) + hr - left - 2 * margin - kBoardWidth);
  SetLowWord(m.d[0], uint16_t(e));
  if (e >= 0) {
    MoveBy(m, leftPlayer, e);
    MoveBy(m, rightPlayer, e);
    WriteByte(m, other + player::kWall, 2);
  }
}

}  // namespace

void RegisterCameraRewrites() {
  AddGameRewrite("CameraAcross", CameraAcross);
  AddGameRewrite("CameraUp", CameraUp);
  AddGameRewrite("KeepIn", KeepIn);
  AddGameRewrite("KeepBothIn", KeepBothIn);
}

}  // namespace velcor
