// The colour editor's one state record and the operations its parts share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velcor::colours {

// The panel's rows, top to bottom.
enum EditorRow : int {
  kCharacterRow,   // the viewer's model_character
  kBackgroundRow,  // model_background
  kSizeRow,        // model_size
  kAnimationRow,   // colours_animation
  kSetRow,         // the set edited
  kLineRow,        // the line edited
  kColourRow,      // the colour index edited, 0 to 14
  kRedRow,
  kGreenRow,
  kBlueRow,
  kRandomRow,      // random colours, pressed twice
  kSaveSetRow,     // the set saved as a saved set
  kLoadRow,        // saved sets tried one by one
  kRowCount
};

inline constexpr int kEditedColours = 15;   // index 15 of a line is never seen
inline constexpr int kLineColours = 16;
inline constexpr int kMostSetLines = 8;
inline constexpr int kMessageWidth = 21;

struct EditorState {
  bool running = false;
  int row = kColourRow;
  int set = 0;
  int line = 0;
  int colour = 1;
  int character = -1;        // follows the model viewer's
  uint16_t last_input = 0;   // player 1's input word of the previous frame
  uint16_t last_direction = 0;
  int held = 0;              // frames the same direction has been held
  int flash = 0;             // frames left of the chosen colour's blink
  int save_in = -1;          // save countdown; -1 when nothing waits
  int copied = -1;           // the copied 12-bit colour; -1 when none
  std::vector<std::string> saved;  // the character's saved sets, as last listed
  int load = 0;              // 0, or the 1-based number of the saved set tried
  bool trying = false;
  uint16_t before_try[kMostSetLines][kLineColours] = {};
  int delete_window = 0;     // frames in which a second MK deletes
  int random_window = 0;     // frames in which a second press makes random colours
  bool can_undo = false;
  int undo_set = 0;
  uint16_t before_random[kMostSetLines][kLineColours] = {};
  int animation_line = -1;   // a line whose animation is being looked for
  std::string message;
  int message_time = 0;
};

EditorState& Editor();

// Lines of a set the editor works on: the description's, within 1..kMostSetLines.
int SetLines();

// The colour edited and writing it.
uint16_t EditedColour();
void SetEditedColour(uint16_t colour);
// Shows a message on the panel for two seconds.
void Say(const std::string& message);
// A tried saved set's colours replaced by the set's own again; load back to 0.
void PutBack();
// LK on the Random colours row: the first press arms, a second makes random colours.
void RandomPressed();
// HK: the colours from before the last random colours back.
void UndoRandom();
// The feature's value clamped to its choices (at least one).
int ChoiceValue(const char* key, int* count = nullptr);

}  // namespace velcor::colours
