// The EEPROM file: read at start as the game program reads it (only a file of exactly 128
// bytes is taken), the test cartridge boots on it, and at the end a file not taken is left
// byte for byte as it was, while one taken and changed reads back as the words the board holds.
#include <array>

#include "tests/fuzz/fuzz_support.h"

namespace {

fuzz::CartridgeRun& Run() {
  static fuzz::CartridgeRun run(0);
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CartridgeRun& run = Run();
  run.Restore();
  port::Port& p = run.port;
  p.options.eeprom_path = fuzz::WriteFile("eeprom.bin", data, size);

  std::array<uint16_t, 64>& words = p.machine->eeprom.words;
  const std::array<uint16_t, 64> before = words;
  std::string why;
  const port::EepromFile read = port::ReadEepromFile(p.options.eeprom_path, words, why);
  const bool filled = read == port::EepromFile::kTaken;
  FUZZ_CHECK(filled == (size == 128));
  FUZZ_CHECK(filled || read == port::EepromFile::kRefused);
  p.eeprom_refused = !filled;
  for (size_t i = 0; i < words.size(); i++)
    FUZZ_CHECK(words[i] == (filled ? uint16_t(data[2 * i] | data[2 * i + 1] << 8) : before[i]));

  for (int i = 0; i < 2; i++) p.RunFrame();
  bool changed = p.machine->eeprom.changed;
  p.Finish();
  std::vector<uint8_t> written = fuzz::ReadFile(p.options.eeprom_path);
  if (!changed || !filled) {
    FUZZ_CHECK(written == std::vector<uint8_t>(data, data + size));
    return 0;
  }
  std::array<uint16_t, 64> back{};
  FUZZ_CHECK(port::ReadEepromFile(p.options.eeprom_path, back, why) == port::EepromFile::kTaken);
  FUZZ_CHECK(back == words);
  return 0;
}
