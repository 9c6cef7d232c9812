/*
 * Keeps the game's colour description and does all reading and writing of 12-bit colours in the
 * program image. Register stores the description first; RomAsExpected later checks it against the
 * image and takes a copy of the colour area. From then on Colour and SetColour work on the image
 * while GameColour answers from the copy, which is how edits can be reset. Everything lives in one
 * static Store until ForgetColours empties it.
 */
#include <algorithm>
#include <cstdio>

#include "game/colours/description.h"
#include "game/colours/colour_editor.h"
#include "game/colours/palette_files.h"
#include "port/registry/game_memory.h"
#include "port/registry/game_registry.h"
#include "shared/feature_list.h"

namespace velcor::colours {

namespace {

constexpr int kMostLines = 8;
constexpr uint32_t kLineBytes = 32;

// An empty kept means the image has not been accepted; refused makes a failed check final until
// the store is emptied.
struct Store {
  Description description;
  std::vector<Range> ranges;  // as last fetched
  std::vector<uint8_t> kept;  // the game's colours from base on
  uint32_t base = 0;
  bool refused = false;
};

Store& TheStore() {
  static Store store;
  return store;
}

// The program-image address of a colour, as a 64-bit value so that no sum wraps.
uint64_t ColourAddress(int character, int set, int line, int index) {
  return uint64_t(SetAddress(character, set)) + uint64_t(kLineBytes) * uint32_t(line) +
         2u * uint32_t(index);
}

// Drops the brightness nibble: bytes 0xFA and 0xBC give 0xABC.
uint16_t Twelve(uint8_t b0, uint8_t b1) { return uint16_t((b0 & 0x0F) << 8 | b1); }

// Whether every set of every character lies inside [start, end).
bool SetsInside(const Description& d, uint64_t start, uint64_t end) {
  if (!d.address) return false;
  const uint64_t span = uint64_t(kLineBytes) * uint32_t(d.lines_per_set);
  for (const Character& c : d.characters) {
    for (size_t s = 0; s < d.set_names.size(); ++s) {
      const uint64_t at = d.address(c.id, int(s));
      // The whole set must fit, so its end is tested as well as its start.
      if (at < start || at + span > end) return false;
    }
  }
  return true;
}

}  // namespace

void Register(const Description& description) {
  Store& store = TheStore();
  // The caller may pass the stored description itself, which needs no copying.
  if (&description != &store.description) store.description = description;
  Description& d = store.description;
  // Clamped in the stored copy, so the range check and the editor see the same number: 0 becomes 1
  // and 12 becomes 8.
  d.lines_per_set = std::clamp(d.lines_per_set, 1, kMostLines);

  Game& game = TheGame();
  game.features.push_back({"custom_colours", "Display", "Custom colours", d.help,
                           recomp::kFeatureEnhanced});
  // Comes after the description is stored, since the editor's animation choices are read from it.
  RegisterEditor();
  game.actions.push_back({"colours_reload", kEditorPage, "Load colour files again",
                          "Reads the palettes folder again, for files changed while the game "
                          "runs. They are taken when a player is next coloured.",
                          Reload});
  game.actions.push_back({"colours_write", kEditorPage, kWriteOriginalsLabel,
                          "Writes every character's own colours as files in palettes/original, "
                          "to copy into the palettes folder and change.",
                          WriteOriginals});
}

const Description& TheDescription() { return TheStore().description; }

std::string Name(int character) {
  for (const Character& c : TheDescription().characters) {
    if (c.id == character) return c.name ? c.name : "";
  }
  return "";
}

uint32_t SetAddress(int character, int set) {
  const Description& d = TheDescription();
  return d.address ? d.address(character, set) : 0;
}

uint16_t Colour(int character, int set, int line, int index) {
  const uint64_t at = ColourAddress(character, set, line, index);
  // Both bytes of the word must lie inside the image, hence the test on the second.
  if (at + 1 >= ProgramSize()) return 0;
  return Twelve(*Program(at), *Program(at + 1));
}

// The first call may take the copy. If the image is refused there is no copy, and the colour now
// in the image is the answer.
uint16_t GameColour(int character, int set, int line, int index) {
  const Store& store = TheStore();
  if (!RomAsExpected()) return Colour(character, set, line, index);
  const uint64_t at = ColourAddress(character, set, line, index);
  if (at < store.base || at - store.base + 1 >= store.kept.size()) return 0;
  return Twelve(store.kept[at - store.base], store.kept[at - store.base + 1]);
}

void SetColour(int character, int set, int line, int index, uint16_t colour) {
  const uint64_t at = ColourAddress(character, set, line, index);
  if (at + 1 >= ProgramSize()) return;
  uint8_t* b0 = Program(at);
  *b0 = uint8_t((*b0 & 0xF0) | ((colour >> 8) & 0x0F));
  *Program(at + 1) = uint8_t(colour);
}

bool RomAsExpected() {
  Store& store = TheStore();
  if (!store.kept.empty()) return true;
  const Description& d = store.description;
  // Without a ranges function the answer is no, but no refusal is recorded, so a call made before
  // Register does not spoil a later one.
  if (store.refused || !store.ranges.empty() || !d.ranges) return false;

  store.ranges = d.ranges();
  // These starting values make an empty list fail the start < end test.
  uint64_t start = UINT64_MAX, end = 0;
  bool ordered = true;
  for (const Range& r : store.ranges) {
    start = std::min<uint64_t>(start, r.first);
    end = std::max<uint64_t>(end, r.second);
    ordered = ordered && r.first <= r.second;
  }
  const uint64_t romEnd = uint64_t(d.rom_place) + d.rom_size;
  // The outer bounds of all ranges are tested, against the ROM file's place too when one is named.
  // Here 0x26D0E0 to 0x275AE0 lies within the file's 0x200000 to 0x280000.
  const bool accepted = !store.ranges.empty() && ordered && start < end &&
                        (!d.rom_file || (start >= d.rom_place && end <= romEnd)) &&
                        end <= ProgramSize() && SetsInside(d, start, end);
  if (!accepted) {
    std::fprintf(stderr, "custom colours: the ROM is not as expected; left alone\n");
    store.refused = true;
    return false;
  }
  store.base = uint32_t(start);
  // Copies one unbroken span, gaps between ranges included. It holds whatever the image has at
  // this moment, so it must be taken before the first SetColour.
  store.kept.assign(Program(start), Program(start) + (end - start));
  return true;
}

uint32_t KeptBase() { return TheStore().base; }
const std::vector<uint8_t>& Kept() { return TheStore().kept; }
const std::vector<Range>& KeptRanges() { return TheStore().ranges; }

void ForgetColours() {
  TheStore() = Store{};
  ForgetPaletteLoad();
  ForgetEditor();
}

}  // namespace velcor::colours
