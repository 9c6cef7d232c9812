// Builds the cartridge's ROM set from the assembled programs: draws the graphics, makes
// the samples, cuts the images into the set's files and writes them as a folder, as a
// zip and as the list text (each file with its CRC-32).
//
//   cartridge-generator PROGRAM SOUND SOUND_BANK OUT_DIR
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cartridge/generator/colours.h"
#include "cartridge/generator/graphics.h"
#include "cartridge/generator/samples.h"
#include "cartridge/generator/sound_tables.h"
#include "cartridge/rom_layout.h"
#include "tests/shared/zip_writer.h"

namespace cartridge {
namespace {

constexpr size_t kSoundSize = 2 * kSoundFileSize;
constexpr size_t kTuneBank = 9;         // bank of the tune data: 0x8000 + 9 x 0x4000

bool ReadFile(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

uint32_t Crc(const Bytes& bytes) { return crc32(0, bytes.data(), static_cast<uInt>(bytes.size())); }

// One list's text: name:crc tokens in list order.
std::string ListText(const std::vector<RomFile>& files, size_t first, size_t count) {
  std::string text;
  for (size_t i = first; i < first + count; i++) {
    char token[64];
    std::snprintf(token, sizeof token, "%s%s:%08x", text.empty() ? "" : " ", files[i].name.c_str(),
                  Crc(files[i].bytes));
    text += token;
  }
  return text;
}

int Run(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: cartridge-generator PROGRAM SOUND SOUND_BANK OUT_DIR\n");
    return 2;
  }
  Bytes program, sound_fixed, sound_bank;
  for (auto [path, bytes] : {std::pair{argv[1], &program}, {argv[2], &sound_fixed}, {argv[3], &sound_bank}})
    if (!ReadFile(path, *bytes)) {
      std::fprintf(stderr, "cannot read %s\n", path);
      return 1;
    }
  if (program.size() > kCharacterColours || sound_fixed.size() > kSoundTablesStart ||
      sound_bank.size() > 0x4000) {
    std::fprintf(stderr, "a program is too large for its place\n");
    return 1;
  }

  // Every program file ends in a line of its own, so that no two share a CRC-32.
  program.resize(6 * kProgramFileSize, 0xFF);
  for (size_t f = 1; f < 6; f++) {
    char tag[48];
    int n = std::snprintf(tag, sizeof tag, "TRVN TEST CARTRIDGE PROGRAM FILE %zu", f + 1);
    std::copy(tag, tag + n, program.begin() + (f + 1) * kProgramFileSize - sizeof tag);
  }
  AddCharacterColours(program);

  Bytes sound(kSoundSize, 0xFF);
  std::copy(sound_fixed.begin(), sound_fixed.end(), sound.begin());
  std::copy(sound_bank.begin(), sound_bank.end(), sound.begin() + 0x8000 + kTuneBank * 0x4000);
  AddSoundTables(sound);

  GraphicsImage graphics(8 * kGraphicsFileSize);
  DrawArt(graphics);

  std::vector<RomFile> files = MakeRomFiles(std::move(program), std::move(graphics.bytes()), sound,
                                            MakeSamples(2 * kSampleFileSize));

  std::filesystem::path out = argv[4];
  std::filesystem::path folder = out / "trvnu";
  std::filesystem::create_directories(folder);
  std::vector<velcor::test::ZipItem> entries;
  for (const RomFile& f : files) {
    if (!WriteFile(folder / f.name, f.bytes)) {
      std::fprintf(stderr, "cannot write %s\n", (folder / f.name).c_str());
      return 1;
    }
    entries.emplace_back(f.name, f.bytes, true);
  }
  if (!WriteFile(out / "trvnu.zip", velcor::test::MakeZip(entries))) {
    std::fprintf(stderr, "cannot write %s\n", (out / "trvnu.zip").c_str());
    return 1;
  }

  // The lists with this cartridge's CRC-32s, for loading it through the ROM lists.
  std::string lists[4] = {ListText(files, 0, 6), ListText(files, 6, 8), ListText(files, 14, 2),
                          ListText(files, 16, 2)};
  std::string text = lists[0] + "\n" + lists[1] + "\n" + lists[2] + "\n" + lists[3] + "\n";
  std::string header =
      "// Made by the cartridge generator: the ROM lists of the test cartridge.\n"
      "#pragma once\n\n"
      "namespace cartridge {\n\n"
      "inline constexpr const char* kProgramList = \"" + lists[0] + "\";\n"
      "inline constexpr const char* kGraphicsList = \"" + lists[1] + "\";\n"
      "inline constexpr const char* kSoundList = \"" + lists[2] + "\";\n"
      "inline constexpr const char* kSampleList = \"" + lists[3] + "\";\n\n"
      "}  // namespace cartridge\n";
  if (!WriteFile(out / "trvnu_roms.txt", Bytes(text.begin(), text.end())) ||
      !WriteFile(out / "cartridge_roms.h", Bytes(header.begin(), header.end()))) {
    std::fprintf(stderr, "cannot write the lists in %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace cartridge

int main(int argc, char** argv) { return cartridge::Run(argc, argv); }
