// The game layer's registration: what it adds, in which order, the hooks it installs, and the
// hook points every registration takes its places from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/board_settings.h"
#include "game/cheats.h"
#include "game/colours/palette_files.h"
#include "game/hook_points.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/modes/model_viewer.h"
#include "game/modes/widescreen.h"
#include "game/names.h"
#include "game/skip_intro.h"
#include "game/training/training_mode.h"
#include "runtime/dispatch/native_lookup.h"
#include "runtime/state/archive.h"
#include "shared/feature_list.h"
#include "tests/game/game_fixture.h"
#include "tests/support/built_program.h"
#include "translated/native_code.h"

namespace velcor {
namespace {

using testing::RegisterWith;

// Registers the game layer with empty settings before each test and forgets it afterwards, so the
// state reached through TheGame() and Hooks() does not leak from one test into the next. The
// fixture's tests read what that registration left behind: the feature, page and action tables,
// the installed function pointers, the saved state and the hook list. The tests without the
// fixture look at fixed tables instead, or run the built program and compare its listing with the
// same features. Much of this is compared by position, so adding or moving a feature means
// changing several lists here together.
class Registration : public ::testing::Test {
 protected:
  void SetUp() override { RegisterWith(""); }
  void TearDown() override { testing::ForgetGameLayer(); }
};

// Compares the feature table row by row, then spot-checks choices by index, then the pages and the
// actions. Since rows are matched by position, a feature inserted in the middle shifts the later
// rows and also moves the numeric indexes used after the loop, such as features[8] for
// endless_stage.
TEST_F(Registration, FeaturesComeInTheFixedOrderWithTheirPagesAndFlags) {
  constexpr int32_t kAid = recomp::kFeatureTrainingAid;
  // Flags are compared for equality, so a row with an extra bit fails too. Seven of the dummy's
  // rows carry this pair; its other aids carry kAid alone.
  constexpr int32_t kOneOfAid = recomp::kFeatureOneOf | kAid;
  struct Expected {
    const char* key;
    const char* page;
    int32_t flags;
    size_t choices;
    // Stands for the nine board rows, which leave it out. Rows with 0 choices receive it too, but
    // there it is not compared, because the loop looks at a first choice just when the list is not
    // empty.
    const char* first = "As the board is set";
  } expected[] = {
      {"attract_show", "Attract mode", 0, 3, "Everything"},
      {"viewer_stage", "Stage viewer", 0, 19, "Stage 1"},
      {"viewer_scroll", "Stage viewer", 0, 4, "With the stick"},
      {"viewer_music", "Stage viewer", 0, 21, "The stage's own"},
      {"survival_best", "Survival", 0, 100, "0"},
      {"ringout_best", "Ring out", 0, 100, "0"},
      {"endless_one", "Endless battle", 0, 19, "Random"},
      {"endless_two", "Endless battle", 0, 19, "Random"},
      {"endless_stage", "Endless battle", 0, 20, "Shuffle"},
      {"endless_shuffle", "Endless battle", 0, 5, "1 minute"},
      {"endless_scroll", "Endless battle", 0, 3, "Slow"},
      {"model_character", "Model viewer", 0, 24, "Character 1"},
      {"model_background", "Model viewer", 0, 20, "Stage 1"},
      {"model_foreground", "Model viewer", 0, 2, "In front"},
      {"model_size", "Model viewer", 0, 13, "1x"},
      {"model_animation", "Model viewer", 0, 769, "Standing (you control it)"},
      {"model_speed", "Model viewer", 0, 4, "Full"},
      {"model_repeat", "Model viewer", 0, 11, "At once"},
      {"model_all", "Model viewer", 0, 0},
      {"board_difficulty", "Board", 0, 9}, {"board_damage", "Board", 0, 5},
      {"board_timer", "Board", 0, 5},      {"board_speed", "Board", 0, 6},
      {"board_rounds", "Board", 0, 4},     {"board_event", "Board", 0, 3},
      {"board_automatic", "Board", 0, 3},  {"board_continue", "Board", 0, 3},
      {"board_demo_sound", "Board", 0, 3}, {"custom_colours", "Display", recomp::kFeatureEnhanced, 0},
      {"colours_animation", "Colour editor", 0, 769, "Standing"},
      {"hidden_forms", "Game", 0, 4, "Off"},
      {"restart_at", "Training mode", 0, 6, "Middle"},
      {"training_stage", "Training mode", 0, 19, "The game's choice"},
      {"training_mode", "Training mode", recomp::kFeatureSession, 0},
      {"damage_readout", "Training mode", kAid, 0},
      {"stun_readout", "Training mode", kAid, 0},
      {"vorlash_readout", "Training mode", kAid, 0},
      {"input_display", "Training mode", kAid, 0},
      {"hit_boxes", "Training mode", kAid, 0},
      {"throw_range", "Training mode", kAid, 0},
      {"frame_data", "Training mode", kAid, 0},
      {"frame_log", "Training mode", kAid, 0},
      {"frame_meter", "Training mode", kAid, 0},
      {"health_refill", "Training mode", kAid, 0},
      {"dummy_stand", "Dummy", kOneOfAid, 0},
      {"dummy_crouch", "Dummy", kOneOfAid, 0},
      {"dummy_jump", "Dummy", kOneOfAid, 0},
      {"dummy_record", "Dummy", kOneOfAid, 0},
      {"dummy_replay", "Dummy", kOneOfAid, 0},
      {"dummy_replay_any", "Dummy", kOneOfAid, 0},
      {"dummy_slot", "Dummy", kAid, 3, "1"},
      {"dummy_guard", "Dummy", kAid, 4, "Off"},
      {"dummy_guard_action", "Dummy", kAid, 4, "Nothing"},
      {"dummy_reversal", "Dummy", kAid, 4, "Off"},
      {"dummy_reversal_random", "Dummy", kAid, 0},
      {"dummy_tech", "Dummy", kAid, 3, "Off"},
      {"dummy_getup", "Dummy", kAid, 3, "Where it fell"},
      {"dummy_stun_mash", "Dummy", kAid, 0},
      {"dummy_computer", "Dummy", kOneOfAid, 0},
      {"free_play", "Game", recomp::kFeatureEnhanced, 0},
      {"no_damage", "Cheats", 0, 0},       {"no_damage_2", "Cheats", 0, 0},
      {"one_hit", "Cheats", 0, 0},         {"full_gauge", "Cheats", 0, 0},
      {"full_gauge_2", "Cheats", 0, 0},    {"infinite_time", "Cheats", 0, 0},
      {"fixed_damage", "Training mode", recomp::kFeatureTrainingAid, 0},
      {"no_stun", "Cheats", 0, 0},         {"no_stun_2", "Cheats", 0, 0},
      {"widescreen", "Display", recomp::kFeatureLauncherToggle, 0},
      {"widescreen_walls", "Display", 0, 0},
      {"skip_intro", "Game", 0, 0},
  };
  const std::vector<GameFeature>& features = TheGame().features;
  // Has to stop the test rather than merely record a failure: the loop runs over the registered
  // features and would read past the end of expected if there were more of them than rows.
  ASSERT_EQ(features.size(), std::size(expected));
  int aids = 0;
  for (size_t i = 0; i < features.size(); ++i) {
    // Puts the expected key into each failure message, which otherwise would show just the
    // differing values and not the row.
    SCOPED_TRACE(expected[i].key);
    EXPECT_STREQ(features[i].key, expected[i].key);
    EXPECT_STREQ(features[i].page, expected[i].page);
    EXPECT_EQ(features[i].flags, expected[i].flags);
    EXPECT_EQ(features[i].choices.size(), expected[i].choices);
    if (!features[i].choices.empty()) {
      EXPECT_STREQ(features[i].choices[0], expected[i].first);
    }
    aids += (features[i].flags & kAid) != 0;
  }
  // The stage viewer has 19 choices: the stages fill 0 to 17, so Stage 18 is at 17 and the extra
  // choice at 18. The music list has 21 and begins with "The stage's own", which moves its two
  // extra choices to 19 and 20.
  EXPECT_STREQ(features[1].choices[17], "Stage 18");
  EXPECT_STREQ(features[1].choices[18], "Infinite");
  EXPECT_STREQ(features[3].choices[19], "Character select");
  EXPECT_STREQ(features[3].choices[20], "Versus");
  // The choices of the best counts, and of the fighters and stages of endless battle.
  EXPECT_STREQ(features[4].choices[99], "99");
  // One leading choice, "Random", makes the index equal to the character's number. The stage list
  // on the same page has two leading choices, "Shuffle" and "Scroll", so its Stage 18 sits at 19,
  // one higher than its number.
  EXPECT_STREQ(features[6].choices[18], "Character 18");
  EXPECT_STREQ(features[8].choices[1], "Scroll");
  EXPECT_STREQ(features[8].choices[19], "Stage 18");

  // Pages are compared in order, and a parent is named by its text, with an empty one for a page
  // at the top. Each parent stands before its children: "Alternative modes" is first, and
  // "Training mode" precedes "Dummy". The features also use "Display", "Game" and "Cheats", which
  // are not among these eleven.
  struct Page {
    const char* name;
    const char* parent;
    bool link;
  } pages[] = {{"Alternative modes", "", true}, {"Training mode", "Alternative modes", false},
               {"Dummy", "Training mode", false},  {"Attract mode", "Alternative modes", false},
               {"Stage viewer", "Alternative modes", false}, {"Survival", "Alternative modes", false},
               {"Endless battle", "Alternative modes", false}, {"Ring out", "Alternative modes", false},
               {"Model viewer", "Alternative modes", false},
               {"Board", "", false}, {"Colour editor", "Alternative modes", false}};
  ASSERT_EQ(TheGame().pages.size(), std::size(pages));
  for (size_t i = 0; i < std::size(pages); ++i) {
    EXPECT_STREQ(TheGame().pages[i].name, pages[i].name);
    EXPECT_STREQ(TheGame().pages[i].parent, pages[i].parent);
    EXPECT_EQ(TheGame().pages[i].first_page_link, pages[i].link);
  }

  // The modes' actions come first, each labelled "Start" with no command key.
  const std::vector<GameAction>& actions = TheGame().actions;
  const char* keys[] = {"training_start", "attract_start", "viewer_start",
                        "survival_start", "ringout_start", "endless_start"};
  // At least this many, not exactly: other actions may follow the six, and training_restart is one
  // that the test finds by its key instead of its place.
  ASSERT_GE(actions.size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_STREQ(actions[i].key, keys[i]);
    EXPECT_STREQ(actions[i].label, "Start");
    EXPECT_EQ(actions[i].command_key, 0);
  }
  // The order of keys alone would not show that a button starts the right mode, so the functions
  // behind the first three are compared as pointers.
  EXPECT_EQ(actions[0].run, StartTraining);
  EXPECT_EQ(actions[1].run, StartAttract);
  EXPECT_EQ(actions[2].run, StartStageViewer);
  // Counted from the rows above: ten readouts and helpers on the "Training mode" page, fifteen
  // rows on the "Dummy" page, and fixed_damage, which sits among the cheats in the order but
  // carries the same flag.
  EXPECT_EQ(aids, 26);  // the thirteen of the registration and the dummy's thirteen
  // The key is a C string, so it is turned into a std::string first; comparing the pointers would
  // ask whether both are the same object, not whether the text agrees.
  const auto restart = std::find_if(actions.begin(), actions.end(), [](const GameAction& a) {
    return std::string(a.key) == "training_restart";
  });
  ASSERT_NE(restart, actions.end());
  EXPECT_EQ(restart->run, StartOver);
  EXPECT_EQ(restart->command_key, 1);
}

// The first half compares function pointers, so it shows which functions are installed without
// running a frame. The second half saves the state of a freshly registered layer and looks at the
// raw bytes, which fixes the order and the sizes of the sections.
TEST_F(Registration, TheHooksAreInstalledAndTheStateHoldsTrainingFirst) {
  const Game& game = TheGame();
  EXPECT_EQ(game.training_on, GameTrainingOn);
  EXPECT_EQ(game.before_frame, GameBeforeFrame);
  EXPECT_EQ(game.after_frame, GameFrame);
  EXPECT_EQ(game.busy, GameBusy);
  EXPECT_EQ(game.state, GameState);
  EXPECT_EQ(game.picture_width, WidescreenWidth);
  EXPECT_FALSE(GameBusy());
  EXPECT_FALSE(GameTrainingOn());
  // Section MODE: its tag, the 48 bytes of no mode (direction +1), no snapshot; then the battle
  // modes' section with no mode running.
  std::vector<uint8_t> bytes;
  // The archive writes into bytes, so the vector has to outlive it; GameState appends the sections
  // in their order.
  Archive saving = Archive::Saving(bytes);
  GameState(saving);
  // Section TRAN comes first; then MODE: its tag, the 48 bytes of no mode (direction +1), no
  // snapshot; then the battle modes' section with no mode running.
  ASSERT_GE(bytes.size(), 8u);
  // A tag appears with its letters reversed, as a 32-bit value stored low byte first does: TRAN
  // reads "NART", MODE reads "EDOM" and BATT reads "TTAB".
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "NART");
  std::vector<uint8_t> expected = {'E', 'D', 'O', 'M'};
  // 60 bytes in all: the tag, 48 bytes of mode and 8 for the absent snapshot. Resizing fills the
  // new bytes with 0, so the direction's lowest byte, at 4 + 20 = 24, is the one value left to
  // set.
  expected.resize(4 + 48 + 8);
  expected[4 + 20] = 1;
  // The last section's length, tag included: 4 + 120 + 52 = 176 bytes. It must follow any change
  // to what the battle modes save, since the start of MODE is found by counting back from the end.
  const size_t battle = 4u + 120u + 4u * 13u;
  ASSERT_GT(bytes.size(), 4 + expected.size() + battle);
  // Starts 60 + 176 = 236 bytes before the end, so the length of the training section in front
  // need not be known. The size check above keeps this from reaching before the start of the
  // vector.
  const auto after = bytes.end() - ptrdiff_t(expected.size() + battle);
  EXPECT_EQ(std::vector<uint8_t>(after, after + ptrdiff_t(expected.size())), expected);
  EXPECT_EQ(std::string(after + ptrdiff_t(expected.size()), after + ptrdiff_t(expected.size()) + 4),
            "TTAB");
}

// Later parts see what earlier ones did in the same frame, so the order is part of the contract.
TEST_F(Registration, TheFrameHooksCallTheExtrasPartsInTheirOrder) {
  // Copied into vectors so that one comparison covers both the length and the order; a part added
  // to either list has to be entered here at its exact place.
  const std::vector<FramePart> before = {
      BoardBeforeFrame,  WidescreenBeforeFrame, TrainingBeforeFrame, ModesBeforeFrame,
      BattleBeforeFrame, colours::BeforeFrame,  ModelBeforeFrame};
  const std::vector<FramePart> after = {TrainingFrame, ModesFrame, BattleFrame,
                                        ModelFrame,    TitleFrame, CheatsFrame};
  EXPECT_EQ(std::vector<FramePart>(BeforeFrameParts().begin(), BeforeFrameParts().end()), before);
  EXPECT_EQ(std::vector<FramePart>(AfterFrameParts().begin(), AfterFrameParts().end()), after);
}

// Takes each registered hook and looks up the point of the same name, so an address or a cost
// written differently in the two places shows up. The names are gathered along the way to compare
// the whole set at the end.
TEST_F(Registration, EveryRegisteredPlaceIsItsHookPoint) {
  std::set<std::string> registered;
  for (const Hook& hook : Hooks().list) {
    SCOPED_TRACE(hook.name);
    const HookPoint& point = HookPointNamed(hook.name);
    EXPECT_EQ(hook.address, point.address);
    // A registration fills in exactly one of the two pointers, and the point says which: rewrite
    // for a point marked as a rewrite, hook for the others. The cost and the permission to differ
    // are compared for rewrites alone.
    EXPECT_EQ(hook.rewrite != nullptr, point.rewrite);
    EXPECT_EQ(hook.hook != nullptr, !point.rewrite);
    if (point.rewrite) {
      EXPECT_EQ(hook.may_differ, point.may_differ);
      EXPECT_EQ(hook.cycles, point.cycles);
    }
    EXPECT_TRUE(registered.insert(hook.name).second) << "registered twice";
  }
  // These 54 names are as many as the table of points holds, so no point is left unregistered. A
  // set ignores the order of registration, and duplicates were already caught by the insert above.
  EXPECT_EQ(registered,
            (std::set<std::string>{"SettingsRead", "GameBegins", "ReadSettingsWords",
                                   "WriteSettingsWords", "AllHitTests", "PlayersAgainstPlayers",
                                   "ThrownAgainstPlayers", "ThrownAgainstThrown", "PushApart",
                                   "HitTest", "BoxesOverlap", "ClearHit", "TakeDamage", "ChooseStage",
                                   "ChooseCharacters", "CharacterChosen",
                                   "RoundFighting", "RoundFrame", "ThrowDamage", "GuardRange",
                                   "FrameRegisters", "HitLands", "ThrowTest", "PlayerInControl",
                                   "PlayerReeling", "Recovered", "ReelFrozen", "ReelGoesOn",
                                   "ReelStanding", "ReelGuarding", "ReelHops", "ReelDown",
                                   "ReelOnFloor", "ReelBegins", "ControlFour", "PlayersStep",
                                   "PlayerFighting", "QuickRecovery", "HeldInThrow",
                                   "ControlEight", "Standing", "Crouching", "Walking", "Jumping",
                                   "Turning", "Attacking", "Guarding", "SpecialMove",
                                   "Stunned", "PlayerStep", "CameraAcross", "CameraUp", "KeepIn",
                                   "KeepBothIn"}));
}

// Reads the table of points itself, so nothing needs to be registered. Names must be distinct
// because HookPointNamed finds a point by its name alone.
TEST(HookPoints, SevenHooksAndFortySevenRewritesAtDistinctEvenPlaces) {
  std::set<uint32_t> addresses;
  std::set<std::string> names;
  int hooks = 0;
  for (const HookPoint& point : HookPoints()) {
    // 68000 instructions begin at even addresses, so an odd one could not be the start of a
    // routine.
    EXPECT_EQ(point.address & 1, 0u) << point.name;
    EXPECT_TRUE(addresses.insert(point.address).second) << point.name;
    EXPECT_TRUE(names.insert(point.name).second) << point.name;
    hooks += !point.rewrite;
  }
  EXPECT_EQ(hooks, 7);
  // The seven plain hooks leave 54 - 7 = 47 rewrites. A new point changes this total, and the
  // count of hooks too if it is not a rewrite.
  EXPECT_EQ(HookPoints().size(), 54u);
  // Where the build's translated code covers one of them, its tables list it as a hook point
  // (the game's own translation covers all; the cartridge's fixture none).
  const NativeLookup& lookup = BuildNativeLookup();
  const std::set<uint32_t> translated(kNativeCode.hooks.begin(), kNativeCode.hooks.end());
  for (const HookPoint& point : HookPoints()) {
    // Covered means that the address lies inside translated code or is the start of a translated
    // routine. The check is an implication: an uncovered point passes whatever the tables say, so
    // the same test holds for a build whose translation covers none of them.
    const bool covered = lookup.Inside(point.address) || lookup.RoutineAt(point.address);
    EXPECT_TRUE(!covered || translated.count(point.address)) << point.name;
  }
}

TEST(Names, NeutralLabelsWithNoCommaOrSlash) {
  EXPECT_STREQ(trvn::kStageNames[0], "Stage 1");
  EXPECT_STREQ(trvn::kStageNames[17], "Stage 18");
  EXPECT_STREQ(trvn::kCharacterNames[0], "Character 1");
  EXPECT_STREQ(trvn::kCharacterNames[23], "Character 24");
  // The index counts from 0 while the label counts from 1, so 3 gives "Character 4 B". A character
  // without a second name answers null, as 0 does, and a caller has to test for that before using
  // the text.
  EXPECT_STREQ(trvn::SecondName(3), "Character 4 B");
  EXPECT_STREQ(trvn::SecondName(10), "Character 11 B");
  EXPECT_EQ(trvn::SecondName(0), nullptr);
  for (const char* name : trvn::kCharacterNames)
    EXPECT_EQ(std::string(name).find_first_of(",/"), std::string::npos);
}

// The game program lists the same features, its own four after them.
TEST(ListFeatures, TheGameProgramListsTheLayersFeaturesThenTheFrontendsFour) {
  // Runs the real executable, so the listing is checked as a user of the command line would get
  // it; the program must have been built before this test runs.
  const std::string command = testfiles::BuiltProgram("trvn") + " --list-features";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // The pipe is read to its end first, so the program can finish writing; pclose then waits for it
  // and gives its exit status, where 0 means success.
  ASSERT_EQ(pclose(pipe), 0);
  std::vector<std::string> keys;
  // Each line is a row of fields separated by tabs, and the key is the text before the first tab:
  // for the first row the tab is at 12, which gives the 12 letters of attract_show. A last line
  // without a newline ends the loop by moving to the end of the text.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    keys.push_back(text.substr(at, text.find('\t', at) - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  // 74 keys: 70 of the layer's 72 and the program's own four. The two left out are training_mode
  // and widescreen, the rows flagged kFeatureSession and kFeatureLauncherToggle.
  const std::vector<std::string> expected = {
      "attract_show", "viewer_stage", "viewer_scroll", "viewer_music",
      "survival_best", "ringout_best", "endless_one", "endless_two", "endless_stage",
      "endless_shuffle", "endless_scroll",
      "model_character", "model_background", "model_foreground", "model_size",
      "model_animation", "model_speed", "model_repeat", "model_all",
      "board_difficulty", "board_damage", "board_timer", "board_speed", "board_rounds",
      "board_event", "board_automatic", "board_continue", "board_demo_sound", "custom_colours",
      "colours_animation", "hidden_forms",
      "restart_at", "training_stage", "damage_readout", "stun_readout", "vorlash_readout",
      "input_display", "hit_boxes", "throw_range", "frame_data", "frame_log", "frame_meter",
      "health_refill", "dummy_stand", "dummy_crouch", "dummy_jump", "dummy_record",
      "dummy_replay", "dummy_replay_any", "dummy_slot", "dummy_guard", "dummy_guard_action",
      "dummy_reversal", "dummy_reversal_random", "dummy_tech", "dummy_getup", "dummy_stun_mash",
      "dummy_computer", "free_play",
      "no_damage", "no_damage_2", "one_hit", "full_gauge", "full_gauge_2", "infinite_time",
      "fixed_damage", "no_stun", "no_stun_2", "widescreen_walls", "skip_intro", "run_ahead", "display_scaling", "display_shape", "window_size"};
  EXPECT_EQ(keys, expected);
  // The training aids print with 0x20 added; quotes inside a help text stand as they are.
  EXPECT_NE(text.find("\ndummy_stand\tDummy\t36\tStands\t"), std::string::npos);
  // The leading newline ties the key to the start of a line. The 32 here is the aid's flag alone,
  // while dummy_stand above shows 36, the same 32 with 4 more for kFeatureOneOf.
  EXPECT_NE(text.find("\ndummy_stun_mash\tDummy\t32\t"), std::string::npos);
  // A feature with choices ends in one more field, the choices joined by bars, here the three that
  // the table above counts for dummy_tech.
  EXPECT_NE(text.find("\ndummy_tech\tDummy\t32\tSoftens throws\tPlayer 2 does a throw's own "
                      "command while being thrown (a \"tech hit\", which takes less damage)."
                      "\tOff|Always|At random\n"),
            std::string::npos);
  // Without choices the row ends right after the help text, so the newline in the pattern also
  // shows that no empty field follows.
  EXPECT_NE(text.find("skip_intro\tGame\t0\tStraight to the title\tWhen the game starts, and "
                      "when it is reset, goes straight to the title: the board's memory test, "
                      "the notices and the introduction are run unseen, in a second or so.\n"),
            std::string::npos);
}

}  // namespace
}  // namespace velcor
