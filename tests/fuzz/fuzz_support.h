// What the fuzz targets share: a folder of the process's own for the files they hand to the
// code under test, a check that stops the run on a broken promise, and the test cartridge
// booted in a headless run of the game program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "port/outputs/files.h"
#include "port/port.h"
#include "runtime/board/machine.h"
#include "tests/temp_folder.h"

// A broken promise of the code under test: libFuzzer keeps the input that led here.
#define FUZZ_CHECK(condition)                                                           \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

namespace fuzz {

// A folder of the process's own below TMPDIR (scripts/fuzz gives each run one in memory: the
// settings files are synced on save); removed when the process ends normally.
inline const std::filesystem::path& Folder() {
  static const testfiles::TempFolder folder;
  return folder.path();
}

// Writes bytes to name in the folder; answers the path.
inline std::string WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::string path = (Folder() / name).string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string message;
  if (!port::ReadWholeFile(path, bytes, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
  }
  return bytes;
}

// TRVN_FUZZ_SEEDS names a folder to write the target's seed into (scripts/fuzz makes one per
// target): seeds that follow the state layout of this very build.
inline void WriteSeed(const char* name, const std::vector<uint8_t>& bytes) {
  const char* folder = std::getenv("TRVN_FUZZ_SEEDS");
  if (!folder || !*folder) return;
  std::string path = std::string(folder) + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    std::perror(path.c_str());
}

// The test cartridge in a headless run of the game program, started as the program starts it
// and run `frames` frames on; Restore puts the run back exactly there.
class CartridgeRun {
 public:
  explicit CartridgeRun(uint64_t frames) {
    port.options.rom_path = TRVN_FUZZ_CARTRIDGE;
    port.options.headless = true;
    std::string message;
    if (!port.Init(message)) {
      std::fprintf(stderr, "the test cartridge: %s\n", message.c_str());
      std::abort();
    }
    while (port.frame < frames) port.RunFrame();
    path_ = (Folder() / "booted.bin").string();
    if (!port.SaveState(path_, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::abort();
    }
    booted = ReadFile(path_);
    frame_ = port.frame;
  }

  void Restore() {
    std::string message;
    if (!port.LoadState(path_, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::abort();
    }
    port.frame = frame_;
    port.input1 = port.input2 = 0;
    port.machine->input1 = port.machine->input2 = 0;
    port.machine->samples.clear();
    port.machine->eeprom.changed = false;
  }

  // The run's state as a state file holds it.
  std::vector<uint8_t> Saved() {
    std::string path = (Folder() / "saved.bin").string(), message;
    if (!port.SaveState(path, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::abort();
    }
    return ReadFile(path);
  }

  port::Port port;
  std::vector<uint8_t> booted;  // the state file at the booted frame

 private:
  std::string path_;
  uint64_t frame_ = 0;
};

// Loads the state file at path as the program does. When it is refused the run must be as it
// was; when it is taken the board runs a few frames, and the state it then saves must load.
inline void LoadStateAndRun(CartridgeRun& run, const std::string& path) {
  std::string message;
  if (!run.port.LoadState(path, message)) {
    FUZZ_CHECK(run.Saved() == run.booted);
    return;
  }
  for (int i = 0; i < 3; i++) run.port.RunFrame();
  std::string again = (Folder() / "again.bin").string();
  FUZZ_CHECK(run.port.SaveState(again, message));
  FUZZ_CHECK(run.port.LoadState(again, message));
}

}  // namespace fuzz
