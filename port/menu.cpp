/*
 * Keeps an open flag, a message and a speed step without any pages: input words become button
 * bits, but Press drops them and answers None.
 */
#include "port/menu.h"

#include <algorithm>

#include "port/frontend_services.h"

namespace port {

void Menu::Open(bool) { open_ = true; }

Menu::Action Menu::Buttons(uint16_t word) {
  unsigned bits = 0;
  if (word & 0x001) bits |= 8;   // right
  if (word & 0x002) bits |= 4;   // left
  if (word & 0x004) bits |= 2;   // down
  if (word & 0x008) bits |= 1;   // up
  if (word & 0x7F0) bits |= 16;  // confirm
  if (word && !bits && open_) message_.clear();
  return Press(bits);
}

Menu::Action Menu::Press(unsigned) { return Action::None; }

int Menu::SlowBy() const {
  static const int kFactor[4] = {1, 2, 4, 8};
  int factor = kFactor[speed_ >= 0 && speed_ <= 3 ? speed_ : 0];
  return std::max(factor, int(velcor::SlowMotion()));
}

// Factors between two steps round up: 3 gives step 2, a factor of 4.
void Menu::SetSlowBy(int n) { speed_ = n < 2 ? 0 : n == 2 ? 1 : n <= 4 ? 2 : 3; }

}  // namespace port
