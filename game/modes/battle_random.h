// The battle modes' random choices: xorshift32 over the record's state, and its seed.
#pragma once

#include <cstdint>

namespace velcor {

// One xorshift32 step (13, 17, 5); the new state is the value drawn.
uint32_t Draw(uint32_t& state);
// A character 0..17 other than a and b (a draw mod 18).
int32_t OtherCharacter(uint32_t& state, int32_t a, int32_t b = -1);
// A stage 1..18 other than s (a draw mod 18, plus 1).
int32_t OtherStage(uint32_t& state, int32_t s);

// A new seed with bit 0 set: from the seed source, by default the system's random device.
uint32_t BattleSeed();
using SeedSource = uint32_t (*)();
// Tests put their own source in; nullptr goes back to the device.
void SetBattleSeedSource(SeedSource source);
// Four bytes of the device at path; when it cannot be read, a seed from the clock, said once
// on standard error.
uint32_t SeedFromDevice(const char* path);

}  // namespace velcor
