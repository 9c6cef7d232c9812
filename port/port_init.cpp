/*
 * Turns the options into a board ready to run: the ROM set first, then the machine and the global
 * pointers into it, the features, the processor and sound modes, and last the input files and the
 * hash log. Later stages use what earlier ones set up. When Init answers false, the stages already
 * done stay in place.
 */
#include <cstdio>

#include "game/game_entry.h"
#include "port/outputs/files.h"
#include "port/port.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_memory.h"
#include "port/registry/game_registry.h"
#include "port/registry/port_features.h"
#include "runtime/board/machine.h"
#include "runtime/dispatch/hooks.h"
#include "shared/output_files.h"
#include "shared/rom_set.h"
#include "shared/trvn_roms.h"
#include "translated/native_code.h"

namespace port {

Port::Port() = default;

// Closes the log of a run that ended without Finish.
Port::~Port() {
  if (hash_log) std::fclose(hash_log);
}

bool Port::Init(std::string& message) {
  if (!velcor::LoadRomSet(options.rom_path, trvn::ParsedRomLists(), rom, message)) return false;

  // The old board is gone before the new one is built, so the two never exist together.
  machine.reset();
  machine = std::make_unique<velcor::Machine>(rom);
  velcor::Machine& m = *machine;
  m.speed = options.cpu_speed < 1 ? 1 : options.cpu_speed;

  // These take pointers into this board and ROM set, so they have to be given again for each new
  // machine.
  velcor::SetRam(m.workRam.data());
  velcor::SetProgram(rom.program_image.data(), rom.program_image.size());
  velcor::SetEeprom(&m.eeprom);

  // LoadFeatures walks the game's feature list, so registration comes first.
  velcor::RegisterGame();
  RegisterPortFeatures();
  velcor::LoadFeatures(options.settings_path, options.features);

  active_cpu_mode = options.cpu_mode;
  // Native code for either processor is enough to pick "native", and both processors then get the
  // same mode.
  if (active_cpu_mode.empty())
    active_cpu_mode = velcor::HasNativeCode() || velcor::HasZ80Code() ? "native" : "interp";
  int mode;
  if (active_cpu_mode == "native") mode = 2;
  else if (active_cpu_mode == "blocks") mode = 1;
  else if (active_cpu_mode == "interp") mode = 0;
  else if (active_cpu_mode == "check") mode = 3;
  else {
    message = "--cpu: native, blocks, interp or check";
    return false;
  }
  m.m68kMode = velcor::M68K::Mode(mode);
  m.z80Mode = velcor::Z80::Mode(mode);

  bool driver = m.soundDriver != nullptr;
  std::string sound_side = options.sound_side;
  // Recording entries turns the default to the Z80, whose own recorded entries Finish writes out;
  // an explicit choice of the driver still stands.
  if (sound_side.empty())
    sound_side =
        driver && active_cpu_mode == "native" && options.entries_path.empty() ? "driver" : "z80";
  if (sound_side == "z80") {
    m.soundSide = velcor::Machine::SoundSide::Z80;
  } else if (driver && sound_side == "driver") {
    m.soundSide = velcor::Machine::SoundSide::Driver;
  } else if (driver && sound_side == "check") {
    m.soundSide = velcor::Machine::SoundSide::Check;
  } else {
    message = driver ? "--sound: driver, z80 or check"
                     : "--sound: this game's sound program is not one there is a driver for";
    return false;
  }

  m.z80.recording = !options.entries_path.empty();
  velcor::SetRewrites(options.check_rewrites, options.no_rewrites);
  m.m68k.watchFirst = options.watch_low;
  m.m68k.watchLast = options.watch_high;
  m.m68k.recording = !options.entries_path.empty();

  eeprom_refused = false;
  if (!options.eeprom_path.empty()) {
    std::string why;
    // A missing file is no refusal: the run starts without it, and Finish may create it.
    if (ReadEepromFile(options.eeprom_path, m.eeprom.words, why) == EepromFile::kRefused) {
      eeprom_refused = true;
      std::fprintf(stderr, "%s; EEPROM changes are not saved in this run\n", why.c_str());
    }
  }

  if (!options.movie_path.empty() && !replay.Load(options.movie_path)) {
    message = "cannot read the movie " + options.movie_path;
    return false;
  }

  ReportOutputsThatAreNoFiles(options);
  // Unlike an unreadable movie, a log that cannot be opened does not stop the start.
  if (!options.hash_log_path.empty()) hash_log = recomp::OpenOutput(options.hash_log_path, "w");

  // Unsigned arithmetic wraps at 64 bits; the same seed gives the same starting state, and seed 0
  // gives 0x1234567.
  auto_state = options.auto_seed * 0x9E3779B97F4A7C15ull + 0x1234567ull;
  return true;
}

// An index past the list, an action without a run function or a call before the board exists does
// nothing.
void Port::RunCommand(size_t index) {
  const auto& actions = velcor::TheGame().actions;
  if (index < actions.size() && actions[index].run && machine) actions[index].run(*machine);
}

}  // namespace port
