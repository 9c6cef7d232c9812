/*
 * Describes this game's palettes to the general custom colours code: where each set lies, which
 * ROM file holds them, and how the model viewer is driven. RegisterColours fills a description
 * with constants and functions and hands it to colours::Register. The editor later calls back
 * through it, above all into ColourPlayer, which points player 1 at a set and finds the colours on
 * show.
 */
#include "game/colours/colours.h"

#include "game/modes/model_viewer.h"
#include "game/names.h"
#include "port/registry/game_memory.h"
#include "shared/trvn_roms.h"

namespace velcor {

namespace {

constexpr uint32_t kPaletteBase = 0x26D0E0;
constexpr uint32_t kCharacterBytes = 960;  // 6 sets
constexpr uint32_t kSetBytes = 160;        // 5 lines of 16 colours
// The first range is 0x5A00 bytes, room for 24 characters of 960 bytes.
constexpr uint32_t kCharacterColoursEnd = 0x272AE0;
constexpr uint32_t kMoreColoursEnd = 0x275AE0;
constexpr int kLines = 5;

constexpr uint32_t kPlayerSet = 0xFF84A8;         // byte: the set player 1 is coloured with
constexpr uint32_t kPlayerColoursFrom = 0xFF84CC;  // long: where the game copies them from
constexpr uint32_t kPlayerPalette = 0xFF84D1;      // byte, then word: player 1's live colours
constexpr uint32_t kPaletteAreaStart = 0x900000;
constexpr uint32_t kPaletteAreaEnd = 0x930000;

const char* const kHelp =
    "Characters take the colours of the files in the folder palettes beside the settings file: "
    "a kx7u.07 changed with a palette tool, and text files, one for each character and named "
    "after it, which go before that file. Without files the game's own colours show. Colours "
    "are taken when a player is next coloured, at the next round.";

const char* const kHeader =
    "# To change them, copy this file to the palettes folder and change the colours there. Each "
    "set\n"
    "# is chosen by the buttons in its name ([P]: a punch, [K]: a kick, [PP]: two punches at "
    "once,\n"
    "# [KK]: two kicks; [AUTOP] and [AUTOK]: a punch or a kick with auto guard) and has five "
    "lines of\n"
    "# 16 colours; the character is drawn in the first line's, the others are its effects. The "
    "16th\n"
    "# colour of a line is never seen. A colour is #RRGGBB or #RGB, rounded to the board's 16 "
    "levels\n"
    "# of each; - keeps the game's. Sets and lines that are left out keep the game's colours.\n";

}  // namespace

// Neither number is checked. Character 2, set 3 gives 0x26D0E0 + 1920 + 480 = 0x26DA40.
uint32_t PaletteAddress(int character, int set) {
  return kPaletteBase + kCharacterBytes * uint32_t(character) + kSetBytes * uint32_t(set);
}

// The two ranges touch, so the kept copy spans them without a gap.
std::vector<colours::Range> PaletteRanges() {
  return {{kPaletteBase, kCharacterColoursEnd}, {kCharacterColoursEnd, kMoreColoursEnd}};
}

uint32_t ColourPlayer(Machine&, int character, int set, int* lines) {
  *lines = kLines;
  // Without work RAM nothing is written and the answer is 0, which tells the caller to draw no
  // colours.
  if (!Ram(kPlayerSet)) return 0;
  *Ram(kPlayerSet) = uint8_t(set);
  const uint32_t from = PaletteAddress(character, set);
  // The address is stored high byte first, as the 68000 reads a long: 0x26DA40 becomes 00 26 DA
  // 40.
  for (int i = 0; i < 4; ++i) *Ram(kPlayerColoursFrom + i) = uint8_t(from >> (24 - 8 * i));
  // Three bytes make a 24-bit address: 90, 12, 40 give 0x901240. Five lines take 160 bytes, so the
  // highest address accepted is 0x92FF60.
  const uint32_t live = uint32_t(*Ram(kPlayerPalette)) << 16 |
                        uint32_t(*Ram(kPlayerPalette + 1)) << 8 | *Ram(kPlayerPalette + 2);
  // Every line the editor writes stays inside the palette area, away from the board's registers.
  const bool inside = live >= kPaletteAreaStart && live % 2 == 0 &&
                      live + 32u * kLines <= kPaletteAreaEnd;
  return inside ? live : 0;
}

void RegisterColours() {
  colours::Description d;
  // The id is the index in the name table and also the multiplier in PaletteAddress, so the
  // table's order must match the order of the palettes.
  for (int id = 0; id < int(trvn::kCharacterNames.size()); ++id) {
    d.characters.push_back({id, trvn::kCharacterNames[id], trvn::SecondName(id)});
  }
  // A set's position here is its number in PaletteAddress; a character's 960 bytes hold exactly
  // these six.
  d.set_names = {"P", "K", "PP", "KK", "AUTOP", "AUTOK"};
  d.lines_per_set = kLines;
  d.address = PaletteAddress;
  d.ranges = PaletteRanges;
  d.rom_file = "kx7u.07";
  d.rom_place = 0x200000;
  d.rom_size = 0x80000;
  // This range ends below the first palette at 0x26D0E0, so changed colours do not disturb the
  // comparison.
  d.compare_start = 0x200000;
  d.compare_end = 0x220000;
  d.rom_swapped = true;
  d.version = trvn::kSetVersion;
  d.help = kHelp;
  d.header = kHeader;
  d.colour_player = ColourPlayer;
  d.start_viewer = StartModelViewer;
  d.viewer_running = ModelViewer;
  d.viewer_character = ModelCharacter;
  d.character_number = ModelCharacterNumber;
  d.animation_step = ModelAnimationStep;
  // The viewer's pointers are copied into strings, which the list of choices can then own.
  d.animation_names = [] {
    const std::vector<const char*>& names = ModelAnimationNames();
    return std::vector<std::string>(names.begin(), names.end());
  };
  d.animation_for_line = ModelAnimationForLine;
  d.backgrounds.assign(trvn::kStageNames.begin(), trvn::kStageNames.end());
  // Added after the stages, so the stage numbers stay equal to their table indices.
  d.backgrounds.push_back("White");
  d.backgrounds.push_back("Black");
  // Register copies the description, so the local one may go.
  colours::Register(d);
}

}  // namespace velcor
