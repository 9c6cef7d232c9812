// The colour editor's state driven by player 1's input words frame by frame: rows, values, the
// held-direction repeat, channel changes and their saving, copy and paste, random colours and
// their undo, saved sets, the reset actions and the live palette.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/colours/palette_text.h"
#include "game/colours/saved_sets.h"
#include "port/outputs/not_saved.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"
#include "tests/game/colours/editor_fixture.h"

namespace velcor::colours {
namespace {

namespace fs = std::filesystem;
using testing::EditorTest;
using testing::kD;
using testing::kHK;
using testing::kHP;
using testing::kL;
using testing::kLK;
using testing::kLP;
using testing::kMK;
using testing::kMP;
using testing::kR;
using testing::kU;
using testing::OwnWord;

uint16_t GameOwn(int character, int set, int line, int index) {
  return OwnWord(PaletteAddress(character, set) + 32 * line + 2 * index) & 0x0FFF;
}

TEST_F(EditorTest, StartingRunsTheViewerWithCustomColoursAndTakesPlayerOnesControls) {
  EXPECT_TRUE(ModelViewer());
  EXPECT_TRUE(FeatureOn("custom_colours"));
  EXPECT_EQ(EditorShift(), 72);
  EXPECT_STREQ(EditorAnimation(), "colours_animation");
  EXPECT_EQ(Editor().character, -1);
  Frame(kR | kLP);
  EXPECT_EQ(board->input1, 0);
  EXPECT_EQ(Editor().character, 0);

  // Switched off by hand, custom colours come back while the editor runs.
  SetFeature("custom_colours", false);
  EditorCheck(*board);
  EXPECT_TRUE(FeatureOn("custom_colours"));

  // The viewer's end ends the editor at its next check.
  EndModel();
  EditorCheck(*board);
  EXPECT_FALSE(Editor().running);
  EXPECT_EQ(EditorShift(), 0);
  EXPECT_EQ(EditorAnimation(), nullptr);
  board->input1 = kR;
  EditorBeforeFrame(*board);
  EXPECT_EQ(board->input1, kR);  // nothing is taken once it has ended
}

TEST_F(EditorTest, ArrowsChooseRowsAndValues) {
  struct Case {
    const char* name;
    std::vector<uint16_t> taps;
    int row, set, line, colour;
  } cases[] = {
      {"nothing", {}, 6, 0, 0, 1},
      {"up to Line, right twice", {kU, kR, kR}, 5, 0, 2, 1},
      {"Line wraps back to 4", {kU, kL}, 5, 0, 4, 1},
      {"Colour 0 left is 14", {kL, kL}, 6, 0, 0, 14},
      {"Colour 14 right is 0", {kL, kL, kR}, 6, 0, 0, 0},
      {"Set wraps over six", {kU, kU, kL, kL, kR}, 4, 5, 0, 1},
      {"up from Character is Load", {kU, kU, kU, kU, kU, kU, kU}, 12, 0, 0, 1},
      {"down from Load is Character", {kU, kU, kU, kU, kU, kU, kU, kD}, 0, 0, 0, 1},
      {"up and right together: only up", {kU | kR}, 5, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEditor(*board);
    Tap(c.taps);
    EXPECT_EQ(Editor().row, c.row);
    EXPECT_EQ(Editor().set, c.set);
    EXPECT_EQ(Editor().line, c.line);
    EXPECT_EQ(Editor().colour, c.colour);
  }
}

TEST_F(EditorTest, AHeldDirectionRepeatsFromItsTwentiethFrame) {
  struct Case {
    const char* name;
    int row;
    std::vector<int> steps;  // frames held at which it steps
  } cases[] = {
      {"Red: every 4 frames", kRedRow, {0, 20, 24, 28, 32, 36}},
      {"Set: every 8 frames", kSetRow, {0, 20, 28, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEditor(*board);
    ToRow(c.row);
    SetEditedColour(0x000);
    std::vector<int> steps;
    for (int held = 0; held < 40; ++held) {
      const uint16_t red = EditedColour() >> 8;
      const int set = Editor().set;
      Frame(kR);
      if ((EditedColour() >> 8) != red || Editor().set != set) steps.push_back(held);
    }
    Frame(0);
    EXPECT_EQ(steps, c.steps);
  }
  // Red stops at 15 while right is held on.
  ToRow(kRedRow);
  Run({{kR, 100}});
  EXPECT_EQ(EditedColour() >> 8, 15);
}

TEST_F(EditorTest, AChannelStepIsSaved44FramesAfterTheLastChange) {
  ToRow(kGreenRow);  // three taps: frames 0 to 5
  const uint16_t before = EditedColour();
  const uint16_t after = uint16_t((before & 0xF0F) | std::min((before >> 4 & 0xF) + 1, 15) << 4);
  ASSERT_NE(before, after) << "the fixture's colour must have room above";
  Frame(kR);  // the change, at frame f
  const int f = frames - 1;
  EXPECT_EQ(EditedColour(), after);
  EXPECT_EQ(Word(At(0, 0, 0, 1)) >> 12, OwnWord(At(0, 0, 0, 1)) >> 12);  // brightness kept
  while (frames < f + 44) Frame();
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(Editor().save_in, 44);
  Frame();  // f + 44
  ASSERT_TRUE(fs::exists(File()));
  EXPECT_EQ(Editor().save_in, -1);
  EXPECT_EQ(Editor().message, "Saved Character 1");
  EXPECT_NE(testfiles::ReadFile(File()).find(ColourWord(after)), std::string::npos);

  // The file holds the edit: the game's colours put back and the files read give it again.
  LoadPalettes();
  EXPECT_EQ(Colour(0, 0, 0, 1), after);

  // A further change starts the count again.
  Frame(kL);
  Run({{0, 30}});
  Frame(kR);
  Run({{0, 43}});
  EXPECT_EQ(Editor().save_in, 44);
  Frame();
  EXPECT_EQ(Editor().save_in, -1);
}

// A file the load refused is the user's as it is: an edit still shows, and is not saved over it.
TEST_F(EditorTest, AFileTheLoadRefusedIsNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"too large",
       [](const fs::path& p) {
         testfiles::WriteFile(p, "[P]\n#FFF\n");
         fs::resize_file(p, 3u << 20);
       }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"unreadable",
       [](const fs::path& p) {
         testfiles::WriteFile(p, "[P]\n#FFF\n");
         fs::permissions(p, fs::perms::none);
       }},
  };
  ToRow(kRedRow);
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "unreadable" && geteuid() == 0) continue;  // root reads it
    fs::remove_all(File());
    fs::create_directories(Palettes());
    c.make(File());
    const bool file = fs::is_regular_file(File());
    const uintmax_t size = file ? fs::file_size(File()) : 0;
    ::testing::internal::CaptureStderr();
    LoadPalettes();
    ::testing::internal::GetCapturedStderr();
    port::ForgetNotSaved();

    const uint16_t before = EditedColour();
    Tap({before >> 8 == 15 ? kL : kR});
    const uint16_t after = EditedColour();
    EXPECT_NE(after, before);
    ::testing::internal::CaptureStderr();
    Run({{0, 44}});
    // Why was said when the file was read: the run only ends with 1.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(port::SomethingNotSaved());
    EXPECT_EQ(Editor().save_in, -1);
    EXPECT_EQ(Editor().message, "Character 1 not saved");
    EXPECT_EQ(EditedColour(), after);
    EXPECT_EQ(fs::is_regular_file(File()), file);
    if (file) {
      EXPECT_EQ(fs::file_size(File()), size);
    }
    fs::permissions(File(), fs::perms::owner_all);
  }
}

TEST_F(EditorTest, AResetActionBetweenFramesIsSavedAtTheFortyFifthFrame) {
  Frame();
  SetEditedColour(0x123);
  ResetSet(*board);  // the menu runs it between frames
  EXPECT_EQ(EditedColour(), GameOwn(0, 0, 0, 1));
  EXPECT_EQ(Editor().save_in, 0);
  for (int i = 1; i <= 44; ++i) Frame();
  EXPECT_EQ(Editor().save_in, 44);
  Frame();  // the 45th
  EXPECT_EQ(Editor().save_in, -1);
}

TEST_F(EditorTest, AReloadWithASaveWaitingKeepsTheEdit) {
  ToRow(kBlueRow);
  const uint16_t before = EditedColour();
  Frame((before & 0xF) == 15 ? kL : kR);
  const uint16_t edited = EditedColour();
  ASSERT_NE(edited, before);
  Reload(*board);  // the menu's "Load colour files again", 1 frame after the change
  EXPECT_EQ(Editor().save_in, -1);
  EXPECT_TRUE(fs::exists(File()));
  EXPECT_EQ(EditedColour(), edited);
}

TEST_F(EditorTest, CopyPasteAndTheGamesColour) {
  Frame();
  const uint16_t first = EditedColour();  // colour index 1
  Tap({kLP});
  EXPECT_EQ(Editor().copied, first);
  EXPECT_EQ(Editor().message, "Copied");
  Tap({kR});  // index 2
  const uint16_t target = Word(At(0, 0, 0, 2));
  ASSERT_NE(target & 0xFFF, first);
  Frame(kMP);
  const int f = frames - 1;
  EXPECT_EQ(Word(At(0, 0, 0, 2)), (target & 0xF000) | first);  // brightness of the target stays
  EXPECT_EQ(Editor().save_in, 1);
  Frame(kMP);  // held: not pressed again
  while (frames < f + 44) Frame();
  EXPECT_EQ(Editor().save_in, 44);
  Frame();
  EXPECT_EQ(Editor().save_in, -1);

  // HP: the game's colour back; pressing it again changes nothing and waits for no save.
  Frame(kHP);
  EXPECT_EQ(EditedColour(), GameOwn(0, 0, 0, 2));
  EXPECT_EQ(Editor().save_in, 1);
  Run({{0, 50}});
  Frame(kHP);
  EXPECT_EQ(Editor().save_in, -1);

  // MP pasting the colour already there waits for no save either.
  Tap({kL, kMP});
  EXPECT_EQ(Editor().save_in, -1);
}

TEST_F(EditorTest, RandomColoursNeedTwoPressesAndHKUndoesThem) {
  ToRow(kRandomRow);
  Tap({kLK});
  EXPECT_EQ(Editor().message, "Again: random colours");
  EXPECT_EQ(Editor().random_window, 89);  // 90, less the release frame
  Tap({kD, kU});  // leaving the row forgets the first press
  EXPECT_EQ(Editor().random_window, 0);
  Tap({kLK});
  Frame(kR);  // right counts as a press too
  EXPECT_EQ(Editor().message, "Random: HK undoes it");

  std::mt19937 expected(7);
  for (int line = 0; line < 5; ++line) {
    for (int j = 0; j < 15; ++j) EXPECT_EQ(Colour(0, 0, line, j), expected() & 0xFFF) << line << " " << j;
    EXPECT_EQ(Colour(0, 0, line, 15), GameOwn(0, 0, line, 15));
  }
  EXPECT_EQ(Editor().save_in, 1);  // set to 0 and counted in the same frame

  // After 90 frames the first press is forgotten.
  Frame(0);
  Tap({kLK});
  Run({{0, 90}});
  Tap({kLK});
  EXPECT_EQ(Editor().message, "Again: random colours");

  // HK puts them back even from another set, until another change comes.
  ToRow(kSetRow);
  Tap({kR});
  Tap({kHK});
  EXPECT_EQ(Editor().message, "Random colours undone");
  for (int line = 0; line < 5; ++line)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(Colour(0, 0, line, j), GameOwn(0, 0, line, j));
  EXPECT_FALSE(Editor().can_undo);

  RandomSet(*board);  // the menu action, on set 1
  ToRow(kRedRow);
  Tap({EditedColour() >> 8 == 15 ? kL : kR});
  EXPECT_FALSE(Editor().can_undo);  // a channel step ends the chance
  const uint16_t now = Colour(0, 1, 0, 0);
  Tap({kHK});
  EXPECT_EQ(Colour(0, 1, 0, 0), now);
}

TEST_F(EditorTest, SavedSetsAreSavedTriedLoadedAndDeleted) {
  ToRow(kLoadRow);
  Tap({kR});
  EXPECT_EQ(Editor().message, "None saved yet");

  // Three saved sets, each from set 0 made one colour.
  for (uint16_t c : {0x111, 0x222, 0x333}) {
    for (int line = 0; line < 5; ++line)
      for (int j = 0; j < 16; ++j) SetColour(0, 0, line, j, c);
    ToRow(kSaveSetRow);
    Tap({kR});
  }
  EXPECT_EQ(Editor().message, "Saved as 3");
  EXPECT_EQ(SavedSets(0), (std::vector<std::string>{"Character 1 1", "Character 1 2", "Character 1 3"}));
  ResetSet(*board);
  const uint16_t own = GameOwn(0, 0, 0, 0);

  Tap({kD});  // to Load: the list is read
  ASSERT_EQ(Editor().saved.size(), 3u);
  const struct {
    int load;
    uint16_t colour;
  } steps[] = {{1, 0x111}, {2, 0x222}, {3, 0x333}, {0, own}, {1, 0x111}};
  for (const auto& step : steps) {
    Tap({kR});
    EXPECT_EQ(Editor().load, step.load);
    EXPECT_EQ(Colour(0, 0, 0, 0), step.colour);
    EXPECT_EQ(Colour(0, 0, 4, 15), GameOwn(0, 0, 4, 15));  // index 15 is never tried
  }
  // Down puts the try back.
  Tap({kD});
  EXPECT_EQ(Editor().message, "Put back");
  EXPECT_EQ(Colour(0, 0, 0, 0), own);
  EXPECT_EQ(Editor().row, kCharacterRow);

  // LP keeps the try, to be saved.
  Tap({kU, kR, kR, kLP});
  EXPECT_EQ(Editor().message, "Loaded 2");
  EXPECT_FALSE(Editor().trying);
  Tap({kD, kU});
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x222);

  // MK asks, MK again within 90 frames deletes; after 90 frames it asks again.
  Tap({kR, kMK});
  EXPECT_EQ(Editor().message, "MK again: delete");
  Run({{0, 90}});
  Tap({kMK});
  EXPECT_EQ(Editor().message, "MK again: delete");
  Tap({kMK});
  EXPECT_EQ(Editor().message, "Deleted 1");
  EXPECT_EQ(Editor().saved, (std::vector<std::string>{"Character 1 2", "Character 1 3"}));
  EXPECT_EQ(Editor().load, 0);
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x222);  // the try was put back

  // A set gone from the folder cannot be read, and cannot be deleted.
  fs::remove(Palettes() / "library" / "Character 1" / "Character 1 2.txt");
  Tap({kR});
  EXPECT_EQ(Editor().message, "Cannot read it");
  EXPECT_FALSE(Editor().trying);
  Tap({kMK, kMK});
  EXPECT_EQ(Editor().message, "Not deleted");
}

// The character's file and a saved set where the palettes folder is a file: the panel says it
// as for no folder, and the reason goes once to standard error, ending the run with 1.
TEST_F(EditorTest, ASaveThatCannotBeWrittenIsSaid) {
  const std::string palettes = Palettes().string();
  const struct {
    const char* what;
    std::function<void()> save;
    std::string said;
  } cases[] = {
      {"the character's file",
       [this] {
         ToRow(kRedRow);
         Tap({EditedColour() >> 8 == 15 ? kL : kR});
         Run({{0, 44}});
       },
       "custom colours: cannot write " + palettes + "/Character 1.txt: Not a directory\n"},
      {"a saved set",
       [this] {
         ToRow(kSaveSetRow);
         Tap({kR});
       },
       "custom colours: cannot save a set in " + palettes +
           "/library/Character 1: Not a directory\n"},
  };
  fs::remove_all(Palettes());
  testfiles::WriteFile(Palettes(), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    port::ForgetNotSaved();
    ::testing::internal::CaptureStderr();
    c.save();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(Editor().message, "Not saved: no folder");
    EXPECT_TRUE(port::SomethingNotSaved());
  }
  port::ForgetNotSaved();
}

TEST_F(EditorTest, WithoutASettingsFileNothingIsSaved) {
  port::ForgetNotSaved();
  const bool wasOn = FeatureOn("custom_colours");
  LoadFeatures("", "custom_colours");
  ASSERT_TRUE(wasOn);
  ToRow(kSaveSetRow);
  Tap({kR});
  EXPECT_EQ(Editor().message, "Not saved: no folder");
  ToRow(kRedRow);
  Tap({EditedColour() >> 8 == 15 ? kL : kR});
  Run({{0, 44}});
  EXPECT_EQ(Editor().message, "Not saved: no folder");
  EXPECT_EQ(Editor().save_in, -1);
  // No file was asked for: the run ends as usual.
  EXPECT_FALSE(port::SomethingNotSaved());
}

TEST_F(EditorTest, TheSetEditedShowsLiveWithTheChosenColourBlinking) {
  for (int i = 0; i < 5 * 16; ++i) board->Write16(testing::kLiveColours + 2 * i, 0x7000);
  Tap({kU, kU, kR});  // set 1; Colour row is not left: the blink starts on Colour moves only
  EXPECT_EQ(ram[0x84A8], 1);
  EXPECT_EQ(uint32_t(ram[0x84CC] << 24 | ram[0x84CD] << 16 | ram[0x84CE] << 8 | ram[0x84CF]),
            PaletteAddress(0, 1));
  for (int line = 0; line < 5; ++line)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(Live(line, j), 0x7000 | Colour(0, 1, line, j));

  Tap({kD, kD, kR});  // Colour 2: flash 48, then the release frame
  // flash after the frames: 47 then 46; (46 / 6) is 7, odd: inverted.
  EXPECT_EQ(Editor().flash, 46);
  EXPECT_EQ(Live(0, 2), 0x7000 | (Colour(0, 1, 0, 2) ^ 0xFFF));
  Run({{0, 4}});  // flash 42: 7 still
  EXPECT_EQ(Live(0, 2), 0x7000 | (Colour(0, 1, 0, 2) ^ 0xFFF));
  Run({{0, 1}});  // 41: 6, even
  EXPECT_EQ(Live(0, 2), 0x7000 | Colour(0, 1, 0, 2));
  Run({{0, 41}});
  EXPECT_EQ(Editor().flash, 0);
  EXPECT_EQ(Live(0, 2), 0x7000 | Colour(0, 1, 0, 2));

  // A live address outside the palette area is left alone.
  ram[0x84D1] = 0x00;
  board->Write16(testing::kLiveColours, 0x7ABC);
  Frame();
  EXPECT_EQ(Live(0, 0), 0x7ABC);
}

TEST_F(EditorTest, TheViewersRowsStepItsFeatures) {
  struct Case {
    int row;
    const char* key;
    uint16_t tap;
    int before, after;
  } cases[] = {
      {kCharacterRow, "model_character", kL, 0, 23},
      {kCharacterRow, "model_character", kR, 23, 0},
      {kBackgroundRow, "model_background", kL, 0, 19},
      {kBackgroundRow, "model_background", kR, 40, 0},  // a value past the choices is clamped
      {kSizeRow, "model_size", kR, 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ToRow(c.row);
    SetFeatureValue(c.key, c.before);
    Tap({c.tap});
    EXPECT_EQ(FeatureValue(c.key), c.after);
  }
  // Another character: its waiting edits are saved first, and the undo is forgotten.
  ToRow(kRandomRow);
  Tap({kLK, kLK});
  EXPECT_TRUE(Editor().can_undo);
  ToRow(kCharacterRow);
  SetFeatureValue("model_character", 0);
  Tap({kR});
  EXPECT_TRUE(fs::exists(File()));
  EXPECT_EQ(Editor().save_in, -1);
  EXPECT_TRUE(Editor().can_undo);
  StartModelViewer(*board);  // as the viewer does when its character changes
  Frame();
  EXPECT_EQ(Editor().character, 1);
  EXPECT_FALSE(Editor().can_undo);
}

TEST_F(EditorTest, EndingPutsBackATryAndSavesWaitingEdits) {
  ToRow(kSaveSetRow);
  SetColour(0, 0, 0, 0, 0x0F0);
  Tap({kR});
  ToRow(kRedRow);
  Tap({EditedColour() >> 8 == 15 ? kL : kR});
  const uint16_t edited = EditedColour();
  ToRow(kLoadRow);
  SetColour(0, 0, 0, 0, 0x00F);
  Tap({kR});
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x0F0);
  EndEditor();
  EXPECT_FALSE(Editor().running);
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x00F);
  EXPECT_EQ(Colour(0, 0, 0, 1), edited);
  EXPECT_NE(testfiles::ReadFile(File()).find(ColourWord(edited)), std::string::npos);
}

TEST_F(EditorTest, TheEditorsActionsAndItsAnimationChoices) {
  const GameAction* random = nullptr;
  for (const GameAction& a : TheGame().actions)
    if (a.key == std::string("colours_random")) random = &a;
  ASSERT_NE(random, nullptr);
  EXPECT_STREQ(random->help,
               "While editing: every colour of the set being edited at random (the panel's "
               "Random row does it too, pressed twice: LK, left or right). HK puts back the "
               "colours from before, until the next change; \"Game's colours for this set\" "
               "puts back the game's.");
  const GameFeature* animation = FindFeature("colours_animation");
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->choices, AnimationChoices());
  ASSERT_EQ(AnimationChoices().size(), 769u);
  EXPECT_STREQ(AnimationChoices()[0], "Standing");
  EXPECT_STREQ(AnimationChoices()[1], "A0");
  EXPECT_STREQ(AnimationChoices()[768], "C255");
  EXPECT_EQ(FindFeature("no_such_feature"), nullptr);
}

TEST(ColourEditorTexts, FitText) {
  struct Case {
    const char* text;
    int width;
    const char* fitted;
  } cases[] = {{"", 3, ""}, {"abc", 3, "abc"}, {"abcd", 3, "a.."}, {"abcdef", 2, ".."},
               {"Random colours undone", 21, "Random colours undone"},
               {"Saved Character 1 and more", 21, "Saved Character 1 a.."}};
  for (const Case& c : cases) EXPECT_EQ(FitText(c.text, c.width), c.fitted) << c.text;
}

TEST_F(EditorTest, ShortSetNamesDropTheCharactersName) {
  Frame();
  struct Case {
    const char* name;
    int width;
    const char* shown;
  } cases[] = {{"Character 1 12", 15, "12"},          {"Character 1 ", 15, "Character 1 "},
               {"Character 10 3", 15, "Character 10 3"}, {"Character 1 a very long name", 15, "a very long n.."},
               {"Other", 15, "Other"}};
  for (const Case& c : cases) EXPECT_EQ(ShortSetName(c.name, c.width), c.shown) << c.name;
}

}  // namespace
}  // namespace velcor::colours
