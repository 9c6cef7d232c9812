// The key script and screenshot sequence of the frame loop, and the launcher's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/key_script.h"
#include "launcher/options.h"

namespace {

using launcher::FrameScript;
using launcher::ScriptStep;
using launcher::ShotStep;

// One step the plan asked for and the frame it came at. Both page and key are copied whatever the
// type is, so a test has to read the one that belongs to the type.
struct Seen {
  int frame;
  ScriptStep::Type type;
  int page;
  char key;
};

// What a whole run produced. A last_frame of -1 means that the plan did not end the loop within
// the frames it was given.
struct Played {
  std::vector<Seen> steps;
  std::vector<std::pair<int, std::string>> shots;
  int last_frame = -1;
};

// Drives the plan frame by frame, as the loop does; busy(frame) says whether App is busy.
template <typename Busy>
Played Drive(FrameScript& script, int pages, int frames, Busy busy) {
  Played run;
  for (int frame = 0; frame < frames; ++frame) {
    // The order inside a frame matters: before_frame may change the page or press a key, and
    // after_frame then decides about a shot of that same frame. Both get the busy state of one
    // frame number.
    ScriptStep step = script.before_frame(busy(frame), pages);
    // Frames without a step are left out, so the size of steps counts real actions.
    if (step.type != ScriptStep::kNone) run.steps.push_back({frame, step.type, step.page, step.key});
    ShotStep shot = script.after_frame(busy(frame), pages);
    if (shot.shoot) run.shots.push_back({frame, shot.file});
    // Checked after the shot is stored, so the shot that ends the run is kept in the result.
    if (shot.last) {
      run.last_frame = frame;
      break;
    }
  }
  return run;
}

Played Drive(FrameScript& script, int pages, int frames) {
  return Drive(script, pages, frames, [](int) { return false; });
}

TEST(FrameScript, ADigitChoosesThePageAtTheEleventhFrameAndTheLoopGoesOn) {
  FrameScript script("1", true, "");
  // The digit is an index from 0, so "1" is the second of the three pages. No screenshot name is
  // given, so the end of the script does not end the loop: all 400 frames pass and last_frame
  // keeps its -1.
  Played run = Drive(script, 3, 400);
  ASSERT_EQ(run.steps.size(), 1u);
  EXPECT_EQ(run.steps[0].frame, 10);
  EXPECT_EQ(run.steps[0].type, ScriptStep::kPage);
  EXPECT_EQ(run.steps[0].page, 1);
  EXPECT_TRUE(script.script_finished());
  EXPECT_EQ(run.last_frame, -1);
  EXPECT_TRUE(run.shots.empty());
}

TEST(FrameScript, ADigitPastTheLastPageChoosesTheLastPage) {
  FrameScript script("9", true, "");
  // Three pages have the indexes 0 to 2, so 9 is cut down to 2 and not ignored.
  Played run = Drive(script, 3, 100);
  ASSERT_EQ(run.steps.size(), 1u);
  EXPECT_EQ(run.steps[0].page, 2);
}

TEST(FrameScript, KeysArePressedAndReleasedEightFramesApartThenOneShotIsTaken) {
  FrameScript script("2x", true, "out");
  // The characters act eight frames apart: the digit at frame 10, the key at 18. A key is released
  // four frames after its press, here at 22, and the move past it follows three frames later, at
  // 25.
  Played run = Drive(script, 3, 400);
  ASSERT_EQ(run.steps.size(), 3u);
  EXPECT_EQ(run.steps[0].frame, 10);
  EXPECT_EQ(run.steps[0].type, ScriptStep::kPage);
  EXPECT_EQ(run.steps[0].page, 2);
  EXPECT_EQ(run.steps[1].frame, 18);
  EXPECT_EQ(run.steps[1].type, ScriptStep::kPress);
  EXPECT_EQ(run.steps[1].key, 'x');
  EXPECT_EQ(run.steps[2].frame, 22);
  EXPECT_EQ(run.steps[2].type, ScriptStep::kRelease);
  EXPECT_EQ(run.steps[2].key, 'x');
  // The script ends at frame 25 (counter -1); the shot comes 45 frames later.
  ASSERT_EQ(run.shots.size(), 1u);
  EXPECT_EQ(run.shots[0].first, 25 + 45);
  // After a script the file is the given name plus ".png", without a page number, unlike the tour
  // of all pages.
  EXPECT_EQ(run.shots[0].second, "out.png");
  EXPECT_EQ(run.last_frame, 70);
}

TEST(FrameScript, TextBetweenQuotesIsTypedNotPressed) {
  FrameScript script("\"a1\"s", true, "");
  // The script holds the quotes themselves: "a1"s. Inside them the 1 is text and chooses no page,
  // and a text character has no release step. After the closing quote, s is a key again with its
  // press and release.
  Played run = Drive(script, 3, 400);
  std::vector<std::pair<ScriptStep::Type, char>> got;
  for (const Seen& seen : run.steps) got.push_back({seen.type, seen.key});
  std::vector<std::pair<ScriptStep::Type, char>> want = {
      {ScriptStep::kText, 'a'}, {ScriptStep::kText, '1'}, {ScriptStep::kPress, 's'},
      {ScriptStep::kRelease, 's'}};
  EXPECT_EQ(got, want);
}

TEST(FrameScript, NothingActsWhileBusyButTheCounterGoesOn) {
  // Busy over the first press (frame 10) and its release (frame 14), free at the move (17).
  FrameScript script("ss", true, "");
  // The first s is lost, not postponed: its press at 10 and release at 14 both fall into the busy
  // frames 8 to 15. The second s keeps its usual place, 18 and 22, which shows that the count ran
  // on meanwhile.
  Played run = Drive(script, 3, 400, [](int frame) { return frame >= 8 && frame < 16; });
  ASSERT_EQ(run.steps.size(), 2u);
  EXPECT_EQ(run.steps[0].frame, 18);
  EXPECT_EQ(run.steps[0].type, ScriptStep::kPress);
  EXPECT_EQ(run.steps[1].frame, 22);
  EXPECT_EQ(run.steps[1].type, ScriptStep::kRelease);
}

TEST(FrameScript, EveryPageIsShotInTurnAndTheLastShotEndsTheLoop) {
  FrameScript script("", false, "shot_");
  // Each page has 45 frames: page p is chosen at frame 45p and shot at 45p + 44, so that it has
  // been drawn for a while. For page 2 that is 90 and 134.
  Played run = Drive(script, 3, 1000);
  std::vector<std::pair<int, int>> pages;
  for (const Seen& seen : run.steps) pages.push_back({seen.frame, seen.page});
  EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{0, 0}, {45, 1}, {90, 2}}));
  std::vector<std::pair<int, std::string>> want = {
      {44, "shot_0.png"}, {89, "shot_1.png"}, {134, "shot_2.png"}};
  EXPECT_EQ(run.shots, want);
  EXPECT_EQ(run.last_frame, 134);
}

TEST(FrameScript, ABusyFrameDelaysTheShot) {
  FrameScript script("", false, "p");
  // The shot of a single page would be due at frame 44, inside the busy stretch of 40 to 59. It is
  // taken at the first free frame, 60, and still ends the loop.
  Played run = Drive(script, 1, 1000, [](int frame) { return frame >= 40 && frame < 60; });
  ASSERT_EQ(run.shots.size(), 1u);
  EXPECT_EQ(run.shots[0].first, 60);
  EXPECT_EQ(run.last_frame, 60);
}

TEST(FrameScript, WithoutScreenshotsNothingIsShot) {
  FrameScript script("", false, "");
  Played run = Drive(script, 3, 300);
  EXPECT_TRUE(run.steps.empty());
  EXPECT_TRUE(run.shots.empty());
}

TEST(FrameScript, TheTestGamepadIsAttachedOnlyForGamepadCharacters) {
  struct Case {
    const char* script;
    bool uses;
  } cases[] = {{"[", true}, {"1A", true}, {"D", true}, {"]", true}, {"U", true},
               {"2x", false}, {"dlrsue", false}, {"", false}};
  // Case decides: D and U are for the gamepad, d and u are keys. "1A" shows that the character
  // counts wherever it stands in the script.
  for (const Case& c : cases) EXPECT_EQ(launcher::script_uses_gamepad(c.script), c.uses) << c.script;
}

TEST(FrameScript, ScriptKeys) {
  struct Case {
    char c;
    SDL_Scancode scancode;
    bool control;
  } cases[] = {{'d', SDL_SCANCODE_DOWN, false},  {'e', SDL_SCANCODE_RETURN, false},
               {'f', SDL_SCANCODE_F, true},      {'l', SDL_SCANCODE_LEFT, false},
               {'r', SDL_SCANCODE_RIGHT, false}, {'s', SDL_SCANCODE_SPACE, false},
               {'u', SDL_SCANCODE_UP, false},    {'x', SDL_SCANCODE_ESCAPE, false}};
  for (const Case& c : cases) {
    for (bool down : {true, false}) {
      SDL_Event event;
      // The event is not initialised here, so script_key itself has to fill in each field that is
      // checked below. The 7 is a window number that must come back unchanged.
      ASSERT_TRUE(launcher::script_key(c.c, down, 7, event)) << c.c;
      EXPECT_EQ(event.type, down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP);
      EXPECT_EQ(event.key.scancode, c.scancode) << c.c;
      EXPECT_EQ(event.key.windowID, 7u);
      EXPECT_EQ(event.key.down, down);
      // Control is held for the press only: held on the release, it would stay down.
      EXPECT_EQ((event.key.mod & SDL_KMOD_LCTRL) != 0, c.control && down) << c.c;
    }
  }
  SDL_Event event;
  // A character without a key gives false, whether it is one for the gamepad, such as A, or has no
  // meaning here, such as z.
  EXPECT_FALSE(launcher::script_key('A', true, 7, event));
  EXPECT_FALSE(launcher::script_key('z', true, 7, event));
}

launcher::Options Read(std::vector<const char*> args) {
  // The program's name takes the first place, as in main. The list is a copy, so the caller's case
  // stays as it was.
  args.insert(args.begin(), "trvn-launcher");
  return launcher::read_options(int(args.size()), args.data());
}

TEST(LauncherOptions, WindowSize) {
  struct Case {
    std::vector<const char*> args;
    int width, height;
  } cases[] = {
      {{}, 980, 660},
      {{"--size", "1024x768"}, 1024, 768},
      {{"--size", "320x240"}, 320, 240},
      {{"--size", "300x200"}, 980, 660},
      {{"--size", "1024x200"}, 980, 660},
      {{"--size", "big"}, 980, 660},
      {{"--size", "1024"}, 980, 660},
      {{"--size", "1024x768", "--size", "big"}, 980, 660},
      {{"--size", "big", "--size", "1200x800"}, 1200, 800},
      {{"--size", "1024x768", "--size"}, 1024, 768},
  };
  for (const Case& c : cases) {
    // Width and height stand or fall together: 1024x200 loses its good width as well. The last
    // --size with a value decides even when it is bad, so "big" after 1024x768 brings back 980 by
    // 660, while a final --size without a value leaves the earlier size alone.
    launcher::Options options = Read(c.args);
    EXPECT_EQ(options.width, c.width) << testing::PrintToString(c.args.size());
    EXPECT_EQ(options.height, c.height);
  }
}

TEST(LauncherOptions, ValuesAndWords) {
  launcher::Options options =
      Read({"extra", "--press", "2x", "--unknown", "--screenshot", "out", "--play"});
  EXPECT_EQ(options.press, "2x");
  EXPECT_TRUE(options.script);
  EXPECT_EQ(options.screenshot, "out");
  EXPECT_TRUE(options.play);

  // An option at the end without its value is ignored.
  options = Read({"--screenshot"});
  EXPECT_EQ(options.screenshot, "");
  options = Read({"--press"});
  EXPECT_FALSE(options.script);
  EXPECT_FALSE(options.play);
  EXPECT_STREQ(launcher::source_revision(), "");
}

}  // namespace
