/*
 * Applies one press of menu buttons to the open page. Back is handled first and ends the press;
 * otherwise up and down move the selection, and left, right or confirm then act on the row just
 * reached. Slot, speed, mute and features change on the spot, while saving, loading, quitting,
 * actions and commands are returned for the caller to carry out.
 */
#include <algorithm>

#include "port/menu/menu_model.h"

namespace recomp {

MenuResult Menu::Buttons(unsigned bits) {
  if (bits == 0 || !open || rows.empty()) return {};
  message.clear();
  if (bits & kButtonBack) {
    if (page.empty())
      open = false;
    else
      Leave();
    return {};
  }
  int32_t count = int32_t(rows.size());
  // The rows may have been refilled with fewer entries since the last press, so the old selection
  // is brought into range before it is used as an index.
  selection = std::clamp(selection, 0, count - 1);
  if (bits & kButtonUp) selection = selection == 0 ? count - 1 : selection - 1;
  if (bits & kButtonDown) selection = selection == count - 1 ? 0 : selection + 1;

  const bool left = bits & kButtonLeft, right = bits & kButtonRight;
  const bool confirm = bits & kButtonConfirm;
  // Left wins when it is pressed together with right or confirm.
  const int step = left ? -1 : right || confirm ? 1 : 0;
  const bool changing = left || right || confirm;
  const MenuRow row = rows[size_t(selection)];  // a copy: Enter and Leave refill the rows

  if (changing) {
    switch (row.kind) {
      case MenuRow::Slot:
        // Slots run from 1 to 9 and wrap: 9 up gives 18 % 9 + 1 = 1, and 1 down gives 8 % 9 + 1 =
        // 9.
        slot = (slot + step + 8) % 9 + 1;
        return {};
      case MenuRow::Muted:
        if (config.muted && config.setMuted) config.setMuted(!config.muted());
        return {};
      case MenuRow::Speed: {
        int last = int(config.speedNames.size()) - 1;
        if (last < 0) return {};
        // Confirm goes round from the last speed to the first, while left and right stop at the
        // ends.
        if (confirm)
          speed = speed >= last ? 0 : speed + 1;
        else
          speed = std::clamp(speed + step, 0, last);
        return {};
      }
      case MenuRow::Feature: {
        if (row.index >= config.features.size()) return {};
        int value = config.get ? config.get(row.index) : 0;
        int choices = int(config.features[row.index].choices.size());
        if (choices > 0) {
          // A value outside the choices counts as the choice it is shown as.
          value = std::clamp(value, 0, choices - 1);
          // With three choices and the last one set, confirm goes back to 0 but right stays at 2.
          int next = confirm ? (value + 1) % choices : std::clamp(value + step, 0, choices - 1);
          if (config.set) config.set(row.index, next);
          return {};
        }
        if (confirm) {
          if (config.set) config.set(row.index, value == 0 ? 1 : 0);
          return {};
        }
        break;  // left and right on a switch move between pages
      }
      default:
        break;
    }
  }

  if (!confirm) {
    // Left goes back from any row that did not use it above; right opens a page only from its
    // link.
    if (left && !page.empty())
      Leave();
    else if (right && row.kind == MenuRow::PageLink)
      Enter(row.page);
    return {};
  }
  switch (row.kind) {
    case MenuRow::SaveState:
      return {MenuResult::SaveState, 0};
    case MenuRow::LoadState:
      return {MenuResult::LoadState, 0};
    case MenuRow::Action:
      if (row.index < items.size()) return {MenuResult::Action, items[row.index].value};
      return {};
    case MenuRow::Quit:
      return {MenuResult::Quit, 0};
    case MenuRow::Resume:
      open = false;
      return {};
    case MenuRow::Command:
      return {MenuResult::Command, int32_t(row.index)};
    case MenuRow::PageLink:
      Enter(row.page);
      return {};
    case MenuRow::Back:
      Leave();
      return {};
    default:
      return {};
  }
}

}  // namespace recomp
