// The colour editor's frame: player 1's controls taken from the game and worked on the panel,
// the countdowns, saving, and the edited set written into player 1's live colours.
#include <algorithm>

#include "game/colours/colour_editor.h"
#include "game/colours/description.h"
#include "game/colours/editor_state.h"
#include "game/colours/saved_sets.h"
#include "game/player_input.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "runtime/board/machine.h"

namespace velcor::colours {

namespace {

// Player 1's input word.
using namespace input_bits;
constexpr uint16_t kUpOrDown = kUp | kDown;

constexpr int kRepeatAfter = 20;  // a held direction repeats from this frame on
// Eight phases of kFlashStep frames. The count is lowered before drawing, so 47 to 42 show the
// colour inverted, 41 to 36 show it plain, and so on.
constexpr int kFlashFrames = 48;
constexpr int kFlashStep = 6;
constexpr int kWindowFrames = 90;
constexpr int kSaveAfter = 43;    // a change is saved once the count has passed this
// Ends the count of characters even if the description's function never answers a negative number.
constexpr int kMostCharacters = 1024;
constexpr uint32_t kLineBytes = 32;
constexpr uint16_t kBrightness = 0xF000;
constexpr uint16_t kTwelveBits = 0x0FFF;

// The second addition brings a negative remainder back into range: Wrap(0, -1, 6) gives 5. count
// must be above 0.
int Wrap(int value, int step, int count) { return ((value + step) % count + count) % count; }

bool ChannelRow(int row) { return row == kRedRow || row == kGreenRow || row == kBlueRow; }

// Waiting edits are saved while e.character still names their owner. Undo is dropped because the
// remembered colours belong to the former character, and an effect line has its animation looked
// for again.
void FollowCharacter(const Description& d) {
  EditorState& e = Editor();
  const int c = d.viewer_character ? d.viewer_character() : -1;
  if (c == e.character) return;
  SavePending();
  e.character = c;
  e.can_undo = false;
  e.animation_line = e.line > 0 ? e.line : -1;
}

// Whether the direction held acts this frame: when pressed, then repeating from its 20th
// frame held, every 4 frames on the colour channels and every 8 elsewhere.
bool DirectionActs(uint16_t dir) {
  const EditorState& e = Editor();
  if (dir == 0) return false;
  const int m = ChannelRow(e.row) ? 3 : 7;
  // held is 0 on the first frame. The exclusive or makes both rhythms begin at 20: 20, 24, 28 on
  // the channels and 20, 28, 36 elsewhere.
  return e.held == 0 || (e.held >= kRepeatAfter && ((e.held ^ 4) & m) == 0);
}

// Leaving the Load row drops a set that was tried but not accepted; entering it reads the list of
// saved sets afresh.
void MoveRow(bool up) {
  EditorState& e = Editor();
  if (e.row == kLoadRow) {
    if (e.trying) Say("Put back");
    PutBack();
  }
  e.row = Wrap(e.row, up ? -1 : 1, kRowCount);
  if (e.row == kLoadRow) {
    e.saved = SavedSets(e.character);
    e.load = 0;
  }
}

void StepFeature(const char* key, int step) {
  int count = 0;
  const int v = ChoiceValue(key, &count);
  SetFeatureValue(key, Wrap(v, step, count));
}

// Changes the viewer's choice, not e.character; FollowCharacter picks up the new character once
// the viewer reports it.
void StepCharacter(const Description& d, int step) {
  SavePending();
  int n = 0;
  while (d.character_number && n < kMostCharacters && d.character_number(n) >= 0) ++n;
  if (n == 0) return;
  const int v = std::clamp(int(FeatureValue("model_character")), 0, n - 1);
  SetFeatureValue("model_character", Wrap(v, step, n));
}

// shift selects the nibble: 8 red, 4 green, 0 blue. With 0x3A7, shift 4 and step 1, A becomes B
// and the result is 0x3B7. At 0 or 15 the clamp can leave the colour as it was, and then no save
// is started.
void StepChannel(int shift, int step) {
  EditorState& e = Editor();
  const uint16_t colour = EditedColour();
  const int channel = std::clamp(((colour >> shift) & 0xF) + step, 0, 15);
  const uint16_t changed = uint16_t((colour & ~(0xF << shift)) | channel << shift);
  if (changed == colour) return;
  SetEditedColour(changed);
  e.save_in = 0;
  e.can_undo = false;
}

void SaveAsSet() {
  std::string name, why;
  if (SaveSet(Editor().character, Editor().set, name, why)) {
    Say("Saved as " + ShortSetName(name, 12));
  } else {
    Say("Not saved: no folder");
    if (!why.empty()) SayNotSaved("custom colours: " + why);
  }
}

void TryNextSet(int step) {
  EditorState& e = Editor();
  if (e.saved.empty()) return Say("None saved yet");
  const int n = int(e.saved.size());
  // 0 stands for the set's own colours and 1 to n for the saved ones, so with three saved a step
  // right from 3 gives 0. It is worked out before PutBack, which resets e.load.
  const int number = Wrap(e.load, step, n + 1);
  PutBack();
  e.load = number;
  if (number == 0) return;
  uint16_t lines[kMostSetLines][kLineColours] = {};
  for (int line = 0; line < SetLines(); ++line)
    for (int j = 0; j < kLineColours; ++j)
      e.before_try[line][j] = Colour(e.character, e.set, line, j);
  // Starts from the present colours, so entries the reader leaves untouched keep them.
  std::copy(&e.before_try[0][0], &e.before_try[0][0] + kMostSetLines * kLineColours, &lines[0][0]);
  // On failure the image is unchanged and trying stays false, but e.load keeps the number, so the
  // next step moves past the unreadable set.
  if (!ReadSavedSet(e.character, e.saved[size_t(number - 1)], lines)) return Say("Cannot read it");
  e.trying = true;
  for (int line = 0; line < SetLines(); ++line)
    for (int j = 0; j < kEditedColours; ++j) SetColour(e.character, e.set, line, j, lines[line][j]);
}

// On the Random and Save rows left and right both act as a press and the step is ignored.
void StepValue(Machine& machine, const Description& d, int step) {
  EditorState& e = Editor();
  switch (e.row) {
    case kCharacterRow: return StepCharacter(d, step);
    case kBackgroundRow: return StepFeature("model_background", step);
    case kSizeRow: return StepFeature("model_size", step);
    case kAnimationRow:
      if (d.animation_step)
        SetFeatureValue("colours_animation",
                        d.animation_step(machine, FeatureValue("colours_animation"), step));
      return;
    case kSetRow:
      if (!d.set_names.empty()) e.set = Wrap(e.set, step, int(d.set_names.size()));
      return;
    case kLineRow:
      e.line = Wrap(e.line, step, SetLines());
      e.flash = kFlashFrames;
      // Asks LookForAnimation to find an animation for the chosen line, from this frame on.
      e.animation_line = e.line;
      return;
    case kColourRow:
      e.colour = Wrap(e.colour, step, kEditedColours);
      e.flash = kFlashFrames;
      return;
    case kRedRow: return StepChannel(8, step);
    case kGreenRow: return StepChannel(4, step);
    case kBlueRow: return StepChannel(0, step);
    case kRandomRow: return RandomPressed();
    case kSaveSetRow: return SaveAsSet();
    case kLoadRow: return TryNextSet(step);
    default: return;
  }
}

// The search may take several frames: -2 keeps the request for the next one, -1 drops it and
// leaves the animation alone, and 0 or more selects that animation.
void LookForAnimation(Machine& machine, const Description& d) {
  EditorState& e = Editor();
  if (e.animation_line < 0) return;
  if (!d.animation_for_line) {
    e.animation_line = -1;
    return;
  }
  const int a = d.animation_for_line(machine, e.animation_line);
  if (a >= 0) SetFeatureValue("colours_animation", a);
  if (a != -2) e.animation_line = -1;
}

// The saved set chosen on the Load row; empty when none.
std::string ChosenSet() {
  const EditorState& e = Editor();
  return e.load >= 1 && size_t(e.load) <= e.saved.size() ? e.saved[size_t(e.load - 1)] : "";
}

void LoadRowButtons(uint16_t pressed) {
  EditorState& e = Editor();
  if (pressed & kLP) {
    if (!e.trying) return;
    // The tried colours are already in the image, so clearing the flag is enough to keep them;
    // PutBack will no longer restore the old ones.
    e.trying = false;
    e.save_in = 0;
    Say("Loaded " + ShortSetName(ChosenSet(), 14));
    return;
  }
  if (!(pressed & kMK) || e.load == 0) return;
  if (e.delete_window < 1) {
    e.delete_window = kWindowFrames;
    return Say("MK again: delete");
  }
  // Taken before PutBack, which sets e.load to 0 and would leave no chosen name to delete.
  const std::string name = ChosenSet();
  PutBack();
  e.delete_window = 0;
  Say(RemoveSavedSet(e.character, name) ? "Deleted " + ShortSetName(name, 13) : "Not deleted");
  e.saved = SavedSets(e.character);
}

// The other rows' buttons; true when MP or HP has just set a change to be saved.
bool RowButtons(uint16_t pressed) {
  EditorState& e = Editor();
  if (pressed & kLP) {
    e.copied = EditedColour();
    Say("Copied");
  } else if ((pressed & kMP) && e.copied >= 0) {
    // An equal colour is no change, so it neither starts a save nor gives up the undo.
    if (EditedColour() == e.copied) return false;
    SetEditedColour(uint16_t(e.copied));
    e.can_undo = false;
    // The caller skips this frame's count after a true answer, so starting from 1 gives the same
    // delay as the other edits, which start from 0 and are counted at once.
    e.save_in = 1;
    return true;
  } else if (pressed & kHP) {
    const uint16_t game = GameColour(e.character, e.set, e.line, e.colour);
    if (game == EditedColour()) return false;
    SetEditedColour(game);
    e.can_undo = false;
    e.save_in = 1;
    return true;
  } else if ((pressed & kLK) && e.row == kRandomRow) {
    RandomPressed();
  } else if (pressed & kHK) {
    UndoRandom();
  }
  return false;
}

// Asks for the live palette's address afresh each time; 0 means there is nowhere to draw. The
// image keeps the real colours, so the flash never reaches a saved file.
void ShowLive(Machine& machine, const Description& d) {
  const EditorState& e = Editor();
  int lines = 0;
  if (!d.colour_player) return;
  const uint32_t at = d.colour_player(machine, e.character, e.set, &lines);
  if (at == 0) return;
  // The smaller count keeps the writes inside the live palette and the set.
  const int shown = std::min(SetLines(), lines);
  const bool blink = e.flash > 0 && (e.flash / kFlashStep) % 2 == 1;
  for (int i = 0; i < shown; ++i) {
    for (int j = 0; j < kLineColours; ++j) {
      uint16_t c = Colour(e.character, e.set, i, j);
      // Inverts red, green and blue: 0x123 becomes 0xEDC.
      if (blink && i == e.line && j == e.colour) c ^= kTwelveBits;
      const uint32_t address = at + kLineBytes * uint32_t(i) + 2 * uint32_t(j);
      // The live word keeps its own brightness: 0xF123 given colour 0xABC becomes 0xFABC.
      machine.Write16(address, uint16_t((machine.Read16(address) & kBrightness) | c));
    }
  }
}

}  // namespace

// The character is settled first, then input, countdowns and saving follow, and the colours are
// shown last so that this frame's edits are visible at once.
void EditorBeforeFrame(Machine& machine) {
  EditorState& e = Editor();
  if (!e.running) return;
  const Description& d = TheDescription();
  FollowCharacter(d);

  const uint16_t input = machine.input1;
  // Cleared after it is read, so the game does not act on the panel's controls as well.
  machine.input1 = 0;
  const uint16_t dir = input & kStick;
  // Counts frames since the direction was first held; a change of direction or a release returns
  // it to 0.
  e.held = dir != 0 && dir == e.last_direction ? e.held + 1 : 0;
  e.last_direction = dir;
  const uint16_t previous = e.last_input;
  e.last_input = input;

  const bool editing = e.character >= 0;
  if (DirectionActs(dir)) {
    // Up or down wins over left or right on a diagonal. Rows can be moved without a character, but
    // values cannot be changed.
    if (dir & kUpOrDown) {
      MoveRow(dir & kUp);
    } else if (editing) {
      StepValue(machine, d, (dir & kRight) ? 1 : -1);
    }
  }

  e.delete_window = std::max(e.delete_window - 1, 0);
  e.random_window = e.row == kRandomRow ? std::max(e.random_window - 1, 0) : 0;
  LookForAnimation(machine, d);

  // Buttons that went down this frame: input 0x0030 after 0x0010 leaves 0x0020, so a held button
  // acts once.
  const uint16_t pressed = input & ~previous;
  bool justChanged = false;
  if (editing) {
    if (e.row == kLoadRow) {
      LoadRowButtons(pressed);
    } else {
      justChanged = RowButtons(pressed);
    }
  }

  if (!justChanged && e.save_in >= 0) {
    // The old count is compared: a change made at 0 is counted in its own frame and saved 44
    // frames later, and each new change starts the wait again.
    if (e.save_in++ > kSaveAfter) SavePending();
  }
  e.flash = std::max(e.flash - 1, 0);
  e.message_time = std::max(e.message_time - 1, 0);
  if (editing) ShowLive(machine, d);
}

}  // namespace velcor::colours
