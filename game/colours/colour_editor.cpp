/*
 * Holds the colour editor's one shared state and the edits made on it: random colours, resets,
 * undo, messages and the saving of changes. Edits go straight into the program image through
 * SetColour, and save_in is then set to start a count that the frame code carries on until it
 * calls SavePending. Operations that replace a whole set call PutBack first, so a set that is only
 * being tried is not taken for the player's own. StartEditor opens a session; EndEditor closes it,
 * also when EditorCheck finds the viewer stopped.
 */
#include "game/colours/colour_editor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

#include "game/colours/description.h"
#include "game/colours/editor_state.h"
#include "game/colours/palette_files.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"

namespace velcor::colours {

namespace {

// Say loads this count and EditorBeforeFrame takes one off per frame.
constexpr int kMessageFrames = 120;
constexpr int kShift = 72;
constexpr const char* kAnimationKey = "colours_animation";
constexpr const char* kResetSetLabel = "Game's colours for this set";

// Empty until the first random colour is asked for or SeedEditorRandom fills it; a seed given
// beforehand therefore keeps the system's from being used.
std::optional<std::mt19937>& Generator() {
  static std::optional<std::mt19937> generator;
  return generator;
}

// One 32-bit value from the system's random device, else from the clock.
uint32_t SystemSeed() {
  uint32_t seed = 0;
  if (std::FILE* f = std::fopen("/dev/urandom", "rb")) {
    const bool read = std::fread(&seed, sizeof seed, 1, f) == 1;
    std::fclose(f);
    if (read) return seed;
  }
  // Reached when the device cannot be opened or gives too few bytes; the cast keeps the clock's
  // low 32 bits.
  return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The mask leaves 12 bits, four each for red, green and blue.
uint16_t NextRandom() {
  if (!Generator()) Generator().emplace(SystemSeed());
  return uint16_t((*Generator())() & 0xFFF);
}

bool Editing() { return Editor().running && Editor().character >= 0; }

// Every colour of a set, indices 0 to 15, each as the game has it.
void GameColoursInto(int character, int set) {
  for (int line = 0; line < SetLines(); ++line)
    for (int j = 0; j < kLineColours; ++j)
      SetColour(character, set, line, j, GameColour(character, set, line, j));
}

// PutBack comes first so that before_random receives the edited colours and not those of a tried
// set. All kLineColours of a line are remembered, though just the first kEditedColours are
// changed.
void RandomColours() {
  EditorState& e = Editor();
  PutBack();
  for (int line = 0; line < SetLines(); ++line) {
    for (int j = 0; j < kLineColours; ++j)
      e.before_random[line][j] = Colour(e.character, e.set, line, j);
    for (int j = 0; j < kEditedColours; ++j) SetColour(e.character, e.set, line, j, NextRandom());
  }
  e.save_in = 0;
  e.can_undo = true;
  // The player may step to another set before undoing, so the set the remembered colours belong to
  // is kept apart from e.set.
  e.undo_set = e.set;
  Say("Random: HK undoes it");
}

std::string RandomHelp() {
  static const std::string help =
      std::string(
          "While editing: every colour of the set being edited at random (the panel's "
          "Random row does it too, pressed twice: LK, left or right). HK puts back the "
          "colours from before, until the next change; \"") +
      kResetSetLabel + "\" puts back the game's.";
  return help;
}

}  // namespace

// The limit keeps loops over lines within before_random and before_try; the lower bound gives at
// least one line.
int SetLines() { return std::clamp(TheDescription().lines_per_set, 1, kMostSetLines); }

EditorState& Editor() {
  static EditorState state;
  return state;
}

// The description must be stored before this runs, because AnimationChoices reads it here and
// keeps its list from then on.
void RegisterEditor() {
  Game& game = TheGame();
  game.pages.push_back({kEditorPage, "Alternative modes",
                        "The characters' colours changed while you watch: any set, the "
                        "character's own colours or its effects', 16 levels of red, green "
                        "and blue.",
                        false});
  game.actions.push_back({"colours_edit", kEditorPage, "Start",
                          "The model viewer's character with a panel worked with player 1's "
                          "controls. Changes are saved to the palettes folder and used in play "
                          "(Custom colours). Reset ends it.",
                          StartEditor});
  game.features.push_back({kAnimationKey, kEditorPage, "Animation",
                           "What the character does in the editor: stands in the game's idle, or "
                           "goes through one of its animations (as in the model viewer). The "
                           "panel has this row too.",
                           0, AnimationChoices()});
  game.actions.push_back({"colours_reset_set", kEditorPage, kResetSetLabel,
                          "While editing: every colour of the set being edited back to the "
                          "game's.",
                          ResetSet});
  // Static, so the pointer handed over in the action stays valid after this function returns.
  static const std::string randomHelp = RandomHelp();
  game.actions.push_back({"colours_random", kEditorPage, "Random colours for this set",
                          randomHelp.c_str(), RandomSet});
  game.actions.push_back({"colours_reset_character", kEditorPage,
                          "Game's colours for this character",
                          "While editing: every set of the character being edited back to the "
                          "game's colours.",
                          ResetCharacter});
}

// Ending first saves what an earlier session left waiting and starts from a fresh state. The
// running flag is set before the viewer starts, so EditorAnimation and EditorShift already answer
// for the editor.
void StartEditor(Machine& machine) {
  EndEditor();
  if (!FeatureOn("custom_colours")) SetFeature("custom_colours", true);
  Editor().running = true;
  if (TheDescription().start_viewer) TheDescription().start_viewer(machine);
}

// The order matters: a tried set leaves the image before the save, and the state is cleared last
// because SavePending needs its character and save_in.
void EndEditor() {
  if (!Editor().running) return;
  PutBack();
  SavePending();
  Editor() = EditorState{};
}

void EditorCheck(Machine&) {
  if (!Editor().running) return;
  const Description& d = TheDescription();
  // A description without a viewer_running function counts as a viewer that has ended.
  if (!d.viewer_running || !d.viewer_running()) return EndEditor();
  if (!FeatureOn("custom_colours")) SetFeature("custom_colours", true);
}

// A negative save_in means nothing is waiting. It is cleared before the attempt, so a failed save
// is reported once and not tried again until another change sets it.
void SavePending() {
  EditorState& e = Editor();
  if (e.save_in < 0 || e.character < 0) return;
  e.save_in = -1;
  std::string why;
  if (SaveColours(e.character, why)) {
    Say("Saved " + Name(e.character));
  } else if (FileLeftAlone(e.character)) {
    Say(Name(e.character) + " not saved");
    MarkNotSaved();  // why was said when the file was read
  } else {
    Say("Not saved: no folder");
    if (!why.empty()) SayNotSaved("custom colours: " + why);
  }
}

const char* EditorAnimation() { return Editor().running ? kAnimationKey : nullptr; }

int EditorShift() { return Editor().running ? kShift : 0; }

// PutBack clears the trying flag before the game's colours go in; left set, it would let a later
// PutBack write the older colours over them.
void ResetSet(Machine&) {
  if (!Editing()) return;
  PutBack();
  GameColoursInto(Editor().character, Editor().set);
  Editor().save_in = 0;
}

void RandomSet(Machine&) {
  if (Editing()) RandomColours();
}

void ResetCharacter(Machine&) {
  if (!Editing()) return;
  PutBack();
  for (size_t s = 0; s < TheDescription().set_names.size(); ++s)
    GameColoursInto(Editor().character, int(s));
  Editor().save_in = 0;
}

// The first press opens a window of 90 frames and a second press within it does the work.
// EditorBeforeFrame counts the window down and closes it at once when another row is chosen.
void RandomPressed() {
  EditorState& e = Editor();
  if (e.random_window > 0) {
    e.random_window = 0;
    if (Editing()) RandomColours();
  } else {
    e.random_window = 90;
    Say("Again: random colours");
  }
}

// One step only: can_undo is cleared afterwards, so a second press does nothing. The restored
// colours are themselves a change and start the save count.
void UndoRandom() {
  EditorState& e = Editor();
  if (!e.can_undo) return;
  PutBack();
  for (int line = 0; line < SetLines(); ++line)
    for (int j = 0; j < kLineColours; ++j)
      SetColour(e.character, e.undo_set, line, j, e.before_random[line][j]);
  e.can_undo = false;
  e.save_in = 0;
  Say("Random colours undone");
}

// Can be called at any time; without a tried set it just returns the Load row to 0. The colours go
// back to e.set, which is still the tried set because MoveRow calls this before another row can
// change it.
void PutBack() {
  EditorState& e = Editor();
  if (e.trying) {
    for (int line = 0; line < SetLines(); ++line)
      for (int j = 0; j < kLineColours; ++j)
        SetColour(e.character, e.set, line, j, e.before_try[line][j]);
    e.trying = false;
  }
  e.load = 0;
}

uint16_t EditedColour() {
  const EditorState& e = Editor();
  return Colour(e.character, e.set, e.line, e.colour);
}

void SetEditedColour(uint16_t colour) {
  const EditorState& e = Editor();
  SetColour(e.character, e.set, e.line, e.colour, colour);
}

void Say(const std::string& message) {
  Editor().message = FitText(message, kMessageWidth);
  Editor().message_time = kMessageFrames;
}

// Built on the first call and kept. The viewer's first name is replaced, so the names A, B, C
// become Standing, B, C; with no names at all, Standing is the single choice.
const std::vector<const char*>& AnimationChoices() {
  static std::vector<std::string> names;
  static std::vector<const char*> choices;
  if (choices.empty()) {
    const Description& d = TheDescription();
    if (d.animation_names) names = d.animation_names();
    if (names.empty()) names.emplace_back();
    names[0] = "Standing";
    // Pointers are taken once names is complete, since adding a string later could move the others
    // and leave these dangling.
    for (const std::string& name : names) choices.push_back(name.c_str());
  }
  return choices;
}

// Counts bytes: at width 12 a text of 15 becomes its first 10 and two dots. Below width 2 the dots
// alone remain.
std::string FitText(const std::string& text, int width) {
  if (int(text.size()) <= width) return text;
  return text.substr(0, size_t(std::max(width - 2, 0))) + "..";
}

// The name in front is dropped when something follows it: for a character called Rin, "Rin Blue"
// gives "Blue", while "Rin " alone is kept whole.
std::string ShortSetName(const std::string& name, int width) {
  const std::string who = Name(Editor().character) + " ";
  if (name.size() > who.size() && name.compare(0, who.size(), who) == 0)
    return FitText(name.substr(who.size()), width);
  return FitText(name, width);
}

// The pointer leads into the feature list, so it must not be held while features are still being
// added.
const GameFeature* FindFeature(const char* key) {
  for (const GameFeature& f : TheGame().features)
    if (std::string_view(f.key) == key) return &f;
  return nullptr;
}

int ChoiceValue(const char* key, int* count) {
  const GameFeature* f = FindFeature(key);
  // At least 1, so the clamp below has a valid range and a caller can divide by the count. An
  // unknown key gives count 1 and value 0.
  const int n = std::max(f ? int(f->choices.size()) : 0, 1);
  if (count) *count = n;
  return std::clamp(int(FeatureValue(key)), 0, n - 1);
}

void SeedEditorRandom(uint32_t seed) { Generator().emplace(seed); }

// Unlike EndEditor, this leaves a tried set's colours in the image.
void ForgetEditor() { Editor() = EditorState{}; }

}  // namespace velcor::colours
