// The ROM set loader on a zip: the game program's own lists, the set given as a zip file.
// Every entry the directory lists is also unpacked on its own (the first few, for speed): one
// that unpacks has exactly the size the directory gives.
#include "shared/rom_set.h"
#include "shared/rom_sources.h"
#include "shared/trvn_roms.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const velcor::RomList list = trvn::ParsedRomLists();
  std::string path = fuzz::WriteFile("trvnu.zip", data, size);

  velcor::RomSet set;
  std::string error;
  if (velcor::LoadRomSet(path, list, set, error)) {
    FUZZ_CHECK(set.instruction_image == set.program_image);
    FUZZ_CHECK(set.program_image.size() % 2 == 0 && set.samples.size() % 2 == 0);
    FUZZ_CHECK(set.graphics_image.size() >= list.graphics_offset);
  } else {
    FUZZ_CHECK(!error.empty());
  }

  velcor::ZipFile zip;
  if (!velcor::ReadZipDirectory(path, zip)) return 0;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < zip.entries.size() && i < 32; i++) {
    if (velcor::UnpackZipEntry(zip, zip.entries[i], bytes))
      FUZZ_CHECK(bytes.size() == zip.entries[i].size);
  }
  return 0;
}
