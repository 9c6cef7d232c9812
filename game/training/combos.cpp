/*
 * Keeps a running tally of hits and damage for each of two players and turns it into lines of
 * text. A hit sets that player's age to 0, Frame advances it, and Hud shows the tally only while
 * the age is below kShownFor. The tally itself outlives the lines: it stays until another hit, a
 * Reset or a load changes it.
 */
#include "game/training/combos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "port/registry/frontend_services.h"
#include "runtime/state/archive.h"

namespace velcor::fight {

namespace {

constexpr float kLineStep = 0.06f;

}  // namespace

void Combos::Hit(int player, unsigned damage, bool continuing) {
  if (player != 0 && player != 1) return;
  Player& p = players_[player];
  // A continuing hit with no combo to add to starts one. A hit of 30, then a continuing 20, gives
  // hits 2, damage 50 and lastDamage 20.
  if (continuing && p.hits != 0) {
    p.hits = uint16_t(p.hits + 1);
    p.damage = uint16_t(p.damage + damage);
  } else {
    p.hits = 1;
    p.damage = uint16_t(damage);
  }
  p.lastDamage = uint16_t(damage);
  p.best = std::max(p.best, p.damage);
  p.sinceHit = 0;
}

void Combos::Frame() {
  for (Player& p : players_) {
    // The age stops at kLongAgo, so it cannot overflow however long nobody is hit.
    if (p.sinceHit <= kLongAgo - 1) p.sinceHit++;
  }
}

void Combos::Hud(int player, std::vector<HudLine>& lines, float y, bool showBest,
                 const std::string& extra) const {
  if (player != 0 && player != 1) return;
  const Player& p = players_[player];
  const float x = player == 0 ? 0.03f : 0.97f;
  const int32_t alignment = player == 0 ? -1 : 1;
  char text[48];
  if (p.hits != 0 && p.sinceHit < kShownFor) {
    if (p.hits == 1) {
      std::snprintf(text, sizeof text, "%u", unsigned(p.lastDamage));
    } else {
      std::snprintf(text, sizeof text, "%u hits  %u", unsigned(p.hits), unsigned(p.damage));
    }
    lines.push_back({x, y, alignment, text});
    y += kLineStep;
    if (showBest) {
      std::snprintf(text, sizeof text, "best %u", unsigned(p.best));
      lines.push_back({x, y, alignment, text});
      y += kLineStep;
    }
  }
  if (!extra.empty()) lines.push_back({x, y, alignment, extra});
}

void Combos::Reset() { *this = Combos{}; }

void Combos::Serialize(Archive& archive) {
  if (archive.saving) {
    archive.Bytes(players_, sizeof players_);
    return;
  }
  Player read[2];
  archive.Bytes(read, sizeof read);
  if (!archive.ok) return;
  for (Player& p : read) {
    p.unused = 0;
    p.padding = 0;
    p.sinceHit = std::clamp(p.sinceHit, int32_t(0), kLongAgo);
  }
  std::memcpy(players_, read, sizeof read);
}

}  // namespace velcor::fight
