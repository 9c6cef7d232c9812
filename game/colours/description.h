// Where a game keeps its character colours, and the few operations through which custom colours
// read and write them. The program image holds one big-endian CPS2 palette word per colour
// (brightness, red, green, blue nibbles); everything here works on 12-bit colours and never
// changes the brightness nibble.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velcor {

class Machine;

namespace colours {

struct Character {
  int id;                  // the character number the game and the model viewer use
  const char* name;        // names its palette files and saved-set folder
  const char* other_name;  // a second name a palette file may bear; null when none
};

using Range = std::pair<uint32_t, uint32_t>;  // program-image start, end exclusive

struct Description {
  std::vector<Character> characters;  // in the order files are read and written
  std::vector<const char*> set_names;  // upper case; a set's number is its index
  int lines_per_set = 4;               // lines of 16 colours in a set
  std::vector<const char*> line_names;
  std::function<uint32_t(int character, int set)> address;
  std::function<std::vector<Range>()> ranges;
  const char* rom_file = nullptr;  // the game's palette ROM file, null when none
  uint32_t rom_place = 0;          // program-image address of that file's contents
  uint32_t rom_size = 0;
  uint32_t compare_start = 0;  // a changed ROM file must match this range byte for byte
  uint32_t compare_end = 0;
  bool rom_swapped = true;  // the ROM file holds each word with its bytes swapped
  const char* version = "";
  const char* help = "";    // help of the feature custom_colours
  const char* header = "";  // comment lines under the first line of every original file
  // Shows a set on player 1; answers the board address of player 1's live colours (0: none)
  // and, through lines, how many lines that palette has.
  std::function<uint32_t(Machine&, int character, int set, int* lines)> colour_player;
  // The model viewer, driven by the editor.
  std::function<void(Machine&)> start_viewer;
  std::function<bool()> viewer_running;
  std::function<int()> viewer_character;
  std::function<int(int index)> character_number;  // negative past the last choice
  std::function<int(Machine&, int current, int step)> animation_step;
  std::function<std::vector<std::string>()> animation_names;
  std::function<int(Machine&, int line)> animation_for_line;  // -2 still looking, -1 none
  std::vector<const char*> backgrounds;
};

// Keeps the description and registers custom colours' features and actions. Called once.
void Register(const Description& description);
const Description& TheDescription();

// The name of the character with this id; empty when there is none.
std::string Name(int character);
uint32_t SetAddress(int character, int set);

// The 12-bit colour now in the program image; 0 past the image's end.
uint16_t Colour(int character, int set, int line, int index);
// The game's own 12-bit colour at that place, from the kept copy once it is taken.
uint16_t GameColour(int character, int set, int line, int index);
// Writes the 12 bits of colour, keeping the brightness; nothing past the image's end.
void SetColour(int character, int set, int line, int index, uint16_t colour);

// Whether custom colours can work on this program image: every colour range and every set the
// description reaches lie inside it. The first acceptance takes the kept copy of the game's
// colours; a refusal is reported once and kept for the rest of the run.
bool RomAsExpected();

// The kept copy's base address and bytes (empty until RomAsExpected accepts the image).
uint32_t KeptBase();
const std::vector<uint8_t>& Kept();
const std::vector<Range>& KeptRanges();

// Forgets the description, the kept copy, the refusal, the palette load's state and the
// editor's.
void ForgetColours();

}  // namespace colours
}  // namespace velcor
