/*
 * Saves the whole machine to a state file, loads it back, and uses the same archive in memory to
 * run ahead. Both paths go through Serialize, so whatever it covers is what a state restores. A
 * file is a tag and a version, four bytes each, followed by the board's section and the game
 * layer's.
 */
#include <cstdio>

#include "game/game_entry.h"
#include "port/outputs/files.h"
#include "port/port.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"

namespace port {

namespace {

constexpr uint32_t kStateTag = 0x43505332;  // 'CPS2'
// Loading compares this for equality, so raise it whenever either section's layout changes.
constexpr uint32_t kStateVersion = 5;

// Lowest byte first, matching Get32: the tag is stored as 32 53 50 43.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The board's section and the game layer's, saved or loaded.
void Serialize(velcor::Machine& m, velcor::Archive& ar) {
  // The sections follow each other in one archive, so loading must take them in the order they
  // were saved.
  m.Serialize(ar);
  if (auto state = velcor::TheGame().state) state(ar);
}

}  // namespace

// The state goes beside the EEPROM file: "saves/a.bin" and slot 2 give "saves/state2.bin"; a path
// without a slash gives "state2.bin".
std::string Port::StatePath(int slot) const {
  size_t slash = options.eeprom_path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : options.eeprom_path.substr(0, slash + 1);
  return folder + "state" + std::to_string(slot) + ".bin";
}

bool Port::SaveState(const std::string& path, std::string& message) {
  std::vector<uint8_t> bytes;
  Put32(bytes, kStateTag);
  Put32(bytes, kStateVersion);
  auto ar = velcor::Archive::Saving(bytes);
  Serialize(*machine, ar);
  return ReplaceFile(path, bytes, message);
}

bool Port::LoadState(const std::string& path, std::string& message) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, message)) {
    message = "cannot read " + path;
    return false;
  }
  auto refuse = [&] {
    message = path + " is not a state this build wrote";
    return false;
  };
  // The size is tested first because Get32 reads its four bytes unchecked.
  if (bytes.size() < 8 || Get32(bytes.data()) != kStateTag ||
      Get32(bytes.data() + 4) != kStateVersion)
    return refuse();

  // What the board and the game layer hold now, put back when the state proves damaged.
  static std::vector<uint8_t> before;
  before.clear();
  auto keep = velcor::Archive::Saving(before);
  Serialize(*machine, keep);

  auto ar = velcor::Archive::Loading(bytes, 8);
  // The game layer's hook is called only when the board's section was read whole.
  machine->Serialize(ar);
  if (ar.ok) {
    if (auto state = velcor::TheGame().state) state(ar);
  }
  // By now the machine may be partly overwritten, so the copy taken above is loaded over it.
  if (!ar.ok) {
    auto back = velcor::Archive::Loading(before, 0);
    Serialize(*machine, back);
    return refuse();
  }
  return true;
}

void Port::RunAhead() {
  const velcor::Game& game = velcor::TheGame();
  int32_t n = velcor::FeatureValue("run_ahead");
  if (n < 1 || velcor::FastForward() || velcor::SpareRan() || stopped || menu.SlowBy() > 1 ||
      velcor::SlowMotion() > 1 || (game.busy && game.busy()))
    return;
  velcor::Machine& m = *machine;
  // Static, so its memory is used again from frame to frame.
  static std::vector<uint8_t> buffer;
  buffer.clear();
  auto save = velcor::Archive::Saving(buffer);
  Serialize(m, save);

  size_t sampleCount = m.samples.size();
  uint16_t word1 = m.input1, word2 = m.input2;
  velcor::SetRunningAhead(true);
  for (int32_t i = 0; i < n; i++) {
    // Set afresh for each frame, since the hooks and the frame get the machine to change.
    m.input1 = word1;
    m.input2 = word2;
    if (game.before_frame) game.before_frame(m);
    m.RunFrame();
    if (game.after_frame) game.after_frame(m);
  }
  auto load = velcor::Archive::Loading(buffer, 0);
  Serialize(m, load);
  velcor::SetRunningAhead(false);
  // Sound from the extra frames is dropped; those frames are still to be run for real.
  if (m.samples.size() > sampleCount) m.samples.resize(sampleCount);
  m.input1 = word1;
  m.input2 = word2;
}

}  // namespace port
