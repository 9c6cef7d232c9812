// Checks the linked 68000 program against the game layer's hook points: no section of the
// program may cover the place of a rewrite (armed by default, it would run instead of the
// cartridge's code there), and a hook's place may only be the start of the cartridge's own
// routine for it, the section ".hook." followed by the hook's name.
// Reads the section list that `objdump -h` prints; exits 1 with a line per fault.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/hook_points.h"

namespace {

struct Section {
  std::string name;
  uint32_t start = 0, size = 0;  // load address and size
};

// The loaded sections: a line "Idx Name Size VMA LMA Offset Align" whose next line holds LOAD.
std::vector<Section> LoadedSections(std::istream& in) {
  std::vector<Section> sections;
  std::string line, flags;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int index;
    Section s;
    std::string size, vma, lma;
    if (!(fields >> index >> s.name >> size >> vma >> lma)) continue;
    if (!std::getline(in, flags) || flags.find("LOAD") == std::string::npos) continue;
    s.size = uint32_t(std::stoul(size, nullptr, 16));
    s.start = uint32_t(std::stoul(lma, nullptr, 16));
    if (s.size) sections.push_back(s);
  }
  return sections;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cartridge-hook-check SECTIONS.txt (from objdump -h)\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cartridge-hook-check: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::vector<Section> sections = LoadedSections(in);
  if (sections.empty()) {
    std::fprintf(stderr, "cartridge-hook-check: no loaded sections in %s\n", argv[1]);
    return 2;
  }
  int faults = 0;
  for (const velcor::HookPoint& point : velcor::HookPoints()) {
    const std::string own = std::string(".hook.") + point.name;
    for (const Section& s : sections) {
      const bool covers = point.address >= s.start && point.address - s.start < s.size;
      const bool placed = s.name == own;
      if (covers && !point.rewrite && placed && point.address == s.start) continue;
      if (covers || (placed && point.address != s.start)) {
        std::fprintf(stderr, "cartridge: section %s (0x%06X, 0x%X bytes) %s %s at 0x%06X\n",
                     s.name.c_str(), s.start, s.size, covers ? "covers" : "is not at", point.name,
                     point.address);
        ++faults;
      }
    }
  }
  return faults ? 1 : 0;
}
