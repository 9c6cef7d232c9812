/*
 * Supplies the battle modes' random numbers. BattleSeed gives a starting state, from a set source
 * or the system's random device, and the caller keeps that state and passes it to each draw, so
 * equal seeds give equal fights.
 */
#include "game/modes/battle_random.h"

#include <chrono>
#include <cstdio>

#include "runtime/diagnostics.h"

namespace velcor {

namespace {

constexpr int32_t kCharacters = 18;
constexpr int32_t kStages = 18;
// A state would need this many draws in a row to hit the same value; past it, the next value.
constexpr int kMostDraws = 64;

SeedSource gSource = nullptr;
bool gClockSaid = false;

uint32_t DeviceSeed() { return SeedFromDevice("/dev/urandom"); }

}  // namespace

// A xorshift step: a state of 0 would stay 0, any other never becomes 0.
uint32_t Draw(uint32_t& state) {
  uint32_t x = state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state = x;
  return x;
}

// Passing -1 for a or b excludes nobody, as draws run from 0 to 17.
int32_t OtherCharacter(uint32_t& state, int32_t a, int32_t b) {
  int32_t c = 0;
  for (int i = 0; i < kMostDraws; ++i) {
    c = int32_t(Draw(state) % kCharacters);
    if (c != a && c != b) return c;
  }
  while (c == a || c == b) c = (c + 1) % kCharacters;
  return c;
}

int32_t OtherStage(uint32_t& state, int32_t s) {
  int32_t stage = 1;
  for (int i = 0; i < kMostDraws; ++i) {
    stage = int32_t(Draw(state) % kStages) + 1;
    if (stage != s) return stage;
  }
  // The last draw equalled s, so the next stage is taken; 18 wraps to 1.
  return stage % kStages + 1;
}

uint32_t SeedFromDevice(const char* path) {
  uint32_t seed = 0;
  bool read = false;
  if (std::FILE* f = std::fopen(path, "rb")) {
    read = std::fread(&seed, sizeof seed, 1, f) == 1;
    std::fclose(f);
  }
  if (!read) {
    if (!gClockSaid) {
      Print("cannot read %s: random choices are seeded from the clock", path);
      gClockSaid = true;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    seed = uint32_t(uint64_t(now) ^ (uint64_t(now) >> 32));
  }
  return seed;
}

// Setting the lowest bit keeps the seed from being 0.
uint32_t BattleSeed() { return (gSource ? gSource() : DeviceSeed()) | 1; }

void SetBattleSeedSource(SeedSource source) { gSource = source; }

}  // namespace velcor
