/*
 * Packs a player's two input bytes into one ten-bit word and keeps, for each player, runs of equal
 * words with their length in frames. PlayerInput builds the word, Push adds it to the run at index
 * 0 or starts a new one, and Hud prints the runs through Notation. Used entries lie together from
 * index 0, so a frame count of 0 marks the end of the list.
 */
#include "game/training/input_history.h"

#include <cstdio>
#include <cstring>

#include "game/player_input.h"
#include "game/work_ram.h"
#include "port/registry/frontend_services.h"
#include "runtime/state/archive.h"

namespace velcor::fight {

namespace {

using namespace input_bits;

// Input word bits.
constexpr int kFirstButton = 4;
constexpr const char* kButtonNames[] = {"LP", "MP", "HP", "LK", "MK", "HK"};

// The input bytes in work RAM: buttons (punches bits 0-2, kicks 4-6), then the stick.
constexpr uint32_t kInputBytes[2] = {0xFF8058, 0xFF805C};

}  // namespace

// Row 1, 4 or 7 plus column 0 to 2 gives the keypad digit: down with forward is 1 + 2 = 3, a
// neutral stick 4 + 1 = 5. Down wins over up and back over forward when both are set.
std::string Notation(uint16_t input, bool facingLeft) {
  const uint16_t back = facingLeft ? kRight : kLeft;
  const uint16_t forward = facingLeft ? kLeft : kRight;
  const int row = (input & kDown) ? 1 : (input & kUp) ? 7 : 4;
  const int column = (input & back) ? 0 : (input & forward) ? 2 : 1;
  std::string text(1, char('0' + row + column));
  for (int i = 0; i < 6; i++) {
    if (input & (1u << (kFirstButton + i))) {
      text += ' ';
      text += kButtonNames[i];
    }
  }
  return text;
}

uint16_t PlayerInput(int player) {
  const uint32_t at = kInputBytes[player & 1];
  const uint8_t buttons = RamByte(at);
  const uint8_t stick = RamByte(at + 1);
  // The stick takes bits 0-3, the punches 4-6 and the kicks 7-9. Buttons 0x12 give 0x20 (MP) and
  // 0x80 (LK).
  return uint16_t((stick & 0x0F) | (buttons & 0x07) << 4 | (buttons >> 4 & 0x07) << 7);
}

void InputHistory::Push(int player, uint16_t input, bool facingLeft) {
  if (player != 0 && player != 1) return;
  Entry* entries = entries_[player];
  input &= kGameBits;
  // An unused entry also holds input 0, so the frame count is tested too; otherwise a first
  // neutral input would join it without its facing being stored. A change of facing alone starts
  // no new entry.
  if (entries[0].frames != 0 && entries[0].input == input) {
    if (entries[0].frames < kMostFrames) entries[0].frames++;
    return;
  }
  // Runs from the oldest end so that no entry is overwritten before it is copied; the seventh
  // drops out.
  for (int i = kEntries - 1; i > 0; i--) entries[i] = entries[i - 1];
  entries[0] = {input, 1, uint8_t(facingLeft ? 1 : 0), 0};
}

void InputHistory::Hud(int player, std::vector<HudLine>& lines, float y, float step) const {
  if (player != 0 && player != 1) return;
  char text[64];
  for (int i = 0; i < kEntries && entries_[player][i].frames > 0; i++) {
    const Entry& e = entries_[player][i];
    const std::string notation = Notation(e.input, e.facingLeft != 0);
    if (player == 0) {
      std::snprintf(text, sizeof text, "%3u  %s", unsigned(e.frames), notation.c_str());
      lines.push_back({0.03f, y + float(i) * step, -1, text});
    } else {
      std::snprintf(text, sizeof text, "%s  %3u", notation.c_str(), unsigned(e.frames));
      lines.push_back({0.97f, y + float(i) * step, 1, text});
    }
  }
}

void InputHistory::Reset() { *this = InputHistory{}; }

void InputHistory::Serialize(Archive& archive) {
  if (archive.saving) {
    archive.Bytes(entries_, sizeof entries_);
    return;
  }
  // Read into a local copy first, so a failed load leaves the history as it was.
  Entry read[2][kEntries];
  archive.Bytes(read, sizeof read);
  if (!archive.ok) return;
  for (auto& player : read) {
    for (Entry& e : player) {
      // Brings loaded values into the ranges Push keeps.
      e.input &= kGameBits;
      if (e.frames > kMostFrames) e.frames = kMostFrames;
      e.facingLeft = e.facingLeft ? 1 : 0;
      e.padding = 0;
    }
  }
  std::memcpy(entries_, read, sizeof read);
}

}  // namespace velcor::fight
