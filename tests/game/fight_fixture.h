// Fight scenes for the game layer's tests: frame records and box records in the program image,
// objects placed by field name, and stubs of the game's routines that note their calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>

#include "game/rewrites/fight_layout.h"
#include "tests/game/game_fixture.h"

namespace velcor::testing {

struct BoxRecord {
  int16_t dx = 0, dy = 0, half_width = 0, half_height = 0;
};

struct FrameRecord {
  uint8_t hurt[3] = {};
  uint8_t attack = 0;
  uint8_t push = 0;
  uint8_t thrown_level = 0;
  uint8_t level = 0;
  uint8_t flags = 0;
  uint16_t flags_word = 0;
};

inline void PutBox(GameBoard& b, uint32_t at, const BoxRecord& r) {
  b.SetWord(at + box::kDx, uint16_t(r.dx));
  b.SetWord(at + box::kDy, uint16_t(r.dy));
  b.SetWord(at + box::kHalfWidth, uint16_t(r.half_width));
  b.SetWord(at + box::kHalfHeight, uint16_t(r.half_height));
}

inline void PutFrame(GameBoard& b, uint32_t at, const FrameRecord& f) {
  b.SetWord(at + frame::kFlagsWord, f.flags_word);
  for (uint32_t i = 0; i < 3; ++i) b.SetByte(at + frame::kHurtIndex + i, f.hurt[i]);
  b.SetByte(at + frame::kAttackIndex, f.attack);
  b.SetByte(at + frame::kPushIndex, f.push);
  b.SetByte(at + frame::kThrownLevel, f.thrown_level);
  b.SetByte(at + frame::kLevel, f.level);
  b.SetByte(at + frame::kFlags, f.flags);
}

// Whole pixels into the object's 16.16 position longs.
inline void PutPosition(GameBoard& b, uint32_t object, int16_t x, int16_t y) {
  b.SetLong(object + object::kX, uint32_t(uint16_t(x)) << 16);
  b.SetLong(object + object::kY, uint32_t(uint16_t(y)) << 16);
}

// The routines the collision rewrites call, each a stub that notes its calls in work RAM: the
// turn of its last call and how often it was called. The stubs touch no register.
inline constexpr uint32_t kCalledRoutines[] = {kHitLandsRoutine, kTakeDamageRoutine,
                                               kAfterHitFirstRoutine, kAfterHitSecondRoutine,
                                               kThrownClashRoutine};
inline constexpr const char* kCalledNames[] = {"HitLands", "TakeDamage", "AfterHit1", "AfterHit2",
                                               "Clash"};
inline constexpr uint32_t kCallTurns = 0xFF0100;  // byte: calls so far
inline constexpr uint32_t kLastTurn = 0xFF0110;   // bytes by stub
inline constexpr uint32_t kCallCount = 0xFF0120;  // bytes by stub

// Stub i of kCalledRoutines; the extra 68000 words run first.
inline void PutCountingStub(GameBoard& b, unsigned i, std::initializer_list<uint16_t> first = {}) {
  uint32_t at = kCalledRoutines[i];
  b.bus.Words(at, first);
  at += uint32_t(2 * first.size());
  const uint16_t turn = uint16_t(kLastTurn + i), count = uint16_t(kCallCount + i);
  b.bus.Words(at, {0x5239, 0x00FF, uint16_t(kCallTurns),           // addq.b #1,(turns).l
                   0x13F9, 0x00FF, uint16_t(kCallTurns), 0x00FF, turn,  // move.b (turns).l,(turn).l
                   0x5239, 0x00FF, count,                         // addq.b #1,(count).l
                   0x4E75});                                      // rts
}

inline void PutCountingStubs(GameBoard& b) {
  for (unsigned i = 0; i < std::size(kCalledRoutines); ++i) PutCountingStub(b, i);
}

// The stubs called, by the turn of their last call: "HitLands TakeDamage", "Clash x2".
inline std::string CallsMade(const GameBoard& b) {
  std::string text;
  for (unsigned turn = 1; turn <= b.Byte(kCallTurns); ++turn)
    for (unsigned i = 0; i < std::size(kCalledRoutines); ++i)
      if (b.Byte(kLastTurn + i) == turn) {
        if (!text.empty()) text += " ";
        text += kCalledNames[i];
        if (b.Byte(kCallCount + i) > 1) text += " x" + std::to_string(b.Byte(kCallCount + i));
      }
  return text;
}

}  // namespace velcor::testing
