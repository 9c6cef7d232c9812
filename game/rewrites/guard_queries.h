// What the training dummy needs to guard between frames: whether an attack threatens a player
// within guard range, and whether it must be guarded standing. The object scan and the threat
// test are the game's guard-range scan, shared with its rewrite.
#pragma once

#include <cstdint>

namespace velcor {

struct M68K;

// Runs the game's guard-range scan for the player object on the live processor and leaves
// every register and the status register as it found them.
bool AttackInRange(M68K& m, uint32_t object);

// Whether the attack on the guarding player object must be guarded standing. Only reads.
bool GuardStanding(M68K& m, uint32_t object);

// Scans count objects 0x80 apart from first, A6 being the player: answers whether one stands
// within 80 pixels left to 79 right of it, with A4 on that object. Uses D0 and D6.
bool ObjectScan(M68K& m, uint32_t first, uint32_t count, bool sideTest);

// Whether the object in A4 threatens the player in A6. Uses A0, A1, D0 and D1.
bool ThreatTest(M68K& m);

}  // namespace velcor
