// Loads a ROM set and prints the time it took.
//   romset-bench --make ZIP   writes a set of the real set's sizes, deflated, to ZIP
//   romset-bench ZIP [RUNS]   loads it with this game's lists (CRCs taken from the zip)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/rom_set.h"
#include "shared/rom_sources.h"
#include "shared/trvn_roms.h"
#include "tests/shared/zip_writer.h"

namespace {

// Bytes that deflate a little: biased literals with short repeats now and then.
std::vector<uint8_t> Generate(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed * 2654435761u | 1;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (size_t i = 0; i < size;) {
    uint32_t r = next();
    if ((r & 15) == 0 && i > 4096) {
      size_t from = i - 1 - (r >> 4) % 4096;
      size_t run = 4 + (r >> 20) % 16;
      for (size_t k = 0; k < run && i < size; ++k) bytes[i++] = bytes[from + k];
    } else {
      bytes[i++] = uint8_t((r >> 8) & (r >> 16));
    }
  }
  return bytes;
}

int Make(const std::string& path) {
  velcor::RomList list = trvn::ParsedRomLists();
  std::vector<velcor::test::ZipItem> items;
  uint32_t seed = 1;
  auto add = [&](const std::vector<velcor::RomFile>& files, size_t size) {
    for (const velcor::RomFile& f : files) items.push_back({f.name, Generate(size, seed++), true});
  };
  add(list.program_files, 512 << 10);
  add(list.graphics_files, 4 << 20);
  add(list.sound_files, 128 << 10);
  add(list.sample_files, 4 << 20);
  std::vector<uint8_t> zip = velcor::test::MakeZip(items, "", 9);
  if (!velcor::test::WriteBytes(path, zip)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return 1;
  }
  std::printf("wrote %s: %zu bytes\n", path.c_str(), zip.size());
  return 0;
}

int Load(const std::string& path, int runs) {
  // This game's lists, each file carrying the CRC the zip records for it.
  velcor::RomList list = trvn::ParsedRomLists();
  velcor::ZipFile zip;
  if (!velcor::ReadZipDirectory(path, zip)) {
    std::fprintf(stderr, "%s is not a zip file\n", path.c_str());
    return 1;
  }
  for (auto* files : {&list.program_files, &list.graphics_files, &list.sound_files, &list.sample_files})
    for (velcor::RomFile& f : *files)
      for (const velcor::ZipEntry& e : zip.entries)
        if (e.name == f.name) f.crc = e.crc;

  double best = 0;
  for (int run = 0; run < runs; ++run) {
    velcor::RomSet set;
    std::string error;
    auto start = std::chrono::steady_clock::now();
    bool ok = velcor::LoadRomSet(path, list, set, error);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    size_t total = set.program_image.size() + set.graphics_image.size() + set.sound_program.size() + set.samples.size();
    std::printf("run %d: %zu bytes of images in %.1f ms\n", run + 1, total, ms);
    if (run == 0 || ms < best) best = ms;
  }
  std::printf("best: %.1f ms\n", best);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return Make(argv[2]);
  if (argc == 2 || argc == 3) return Load(argv[1], argc == 3 ? std::atoi(argv[2]) : 5);
  std::fprintf(stderr, "usage: romset-bench --make ZIP | romset-bench ZIP [RUNS]\n");
  return 2;
}
