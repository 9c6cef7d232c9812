/*
 * Keeps what the game layer and the frontend tell each other in one object: the setters write it
 * and the getters read it back. New texts and boxes pass through Replace, which compares them with
 * the held list and raises one shared serial only on a real change. A reader can therefore
 * remember the last serial and leave its drawing alone while the number stays the same.
 */
#include "port/registry/frontend_services.h"

#include <utility>

#include "port/outputs/not_saved.h"

namespace velcor {

namespace {

struct Services {
  bool fastForward = false;
  bool runningAhead = false;
  int32_t slowMotion = 1;
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  uint64_t serial = 0;
};

// Built on the first call, so it is ready however early a caller comes.
Services& State() {
  static Services services;
  return services;
}

// A float that is not a number never equals anything, so such a list always counts as new.
bool Same(const HudLine& a, const HudLine& b) {
  return a.x == b.x && a.y == b.y && a.alignment == b.alignment && a.text == b.text;
}

bool Same(const HudBox& a, const HudBox& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.red == b.red &&
         a.green == b.green && a.blue == b.blue && a.opacity == b.opacity;
}

template <typename T>
void Replace(std::vector<T>& current, std::vector<T>&& next) {
  // Lists of unequal length differ without a look inside; two empty ones are the same, so clearing
  // an empty list leaves the serial alone.
  if (current.size() == next.size()) {
    bool same = true;
    for (size_t i = 0; i < current.size() && same; ++i) same = Same(current[i], next[i]);
    if (same) return;
  }
  current = std::move(next);
  ++State().serial;
}

}  // namespace

void SetFastForward(bool on) { State().fastForward = on; }
bool FastForward() { return State().fastForward; }

void SetRunningAhead(bool on) { State().runningAhead = on; }
bool RunningAhead() { return State().runningAhead; }

// 1, 0 and negative numbers are all kept as 1.
void SetSlowMotion(int32_t n) { State().slowMotion = n < 2 ? 1 : n; }
int32_t SlowMotion() { return State().slowMotion; }

void SetHud(std::vector<HudLine> lines) { Replace(State().lines, std::move(lines)); }
void SetBoxes(std::vector<HudBox> boxes) { Replace(State().boxes, std::move(boxes)); }
const std::vector<HudLine>& Hud() { return State().lines; }
const std::vector<HudBox>& Boxes() { return State().boxes; }
uint64_t HudSerial() { return State().serial; }

void SayNotSaved(const std::string& line) { port::SayNotSaved(line); }

void MarkNotSaved() { port::MarkNotSaved(); }

}  // namespace velcor
