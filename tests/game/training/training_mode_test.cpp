// Training mode on the test cartridge: the start sequence through the stand-in of the game's
// flow, the readouts and boxes from hand-set fights, Start over, the choice hooks and section
// TRAN.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/training/dummy.h"
#include "game/training/frame_data.h"
#include "game/training/picture_boxes.h"
#include "game/training/readouts.h"
#include "game/training/training_mode.h"
#include "game/training/training_state.h"
#include "game/work_ram.h"
#include "port/menu/hud.h"
#include "port/outputs/files.h"
#include "port/registry/frontend_services.h"
#include "runtime/board/machine.h"
#include "runtime/state/archive.h"
#include "tests/game/cartridge_game.h"
#include "tests/game/game_fixture.h"
#include "tests/game/section_bytes.h"
#include "tests/game/training/frames_fixture.h"

namespace velcor {
namespace {

// Most tests here run the cartridge fixture's board, either by playing from the start sequence
// into a real fight or by writing a fought round into RAM by hand, and then check the HUD, the
// boxes, the inputs and RAM. TrainingBeforeFrame rewrites the inputs ahead of a frame, and
// TrainingFrame makes the readouts and boxes from the state. Training(), the dummy and the feature
// settings are shared globals, so each test registers its features first. The choice hooks are
// called on a bare board without the cartridge.
constexpr uint32_t kPlayer1 = 0xFF8400;
constexpr uint32_t kPlayer2 = 0xFF8800;
constexpr uint16_t kLP = 0x10;
constexpr const char* kEveryAid =
    "damage_readout,stun_readout,vorlash_readout,input_display,hit_boxes,throw_range,"
    "frame_data,frame_meter,health_refill,fixed_damage,dummy_stun_mash,dummy_guard=3,"
    "dummy_guard_action=3,dummy_reversal=3,dummy_tech=2,dummy_getup=2";

class TrainingOnTheCartridge : public testing::CartridgeGame {
 protected:
  // From Start to the first frame of a fight seen: player 1 taps light punch.
  int StartAndFight() {
    StartTraining(*board);
    // The bound keeps a start sequence that never reaches a fight from hanging the test; the
    // caller then gets -1.
    for (int f = 0; f < 3000; ++f) {
      if (Training().fight_seen) return f;
      // Four frames down and twelve up make separate presses, where a button held all the time
      // would count as one.
      Frame(f % 16 < 4 ? kLP : 0);
    }
    return -1;
  }

  // A fought round with both players fighting, set by hand.
  void HandSetFight() {
    // These four words together make a fought round, and 2 in each object's byte 0x04 makes the
    // player count as fighting. 144 is full health, the value the refill writes back.
    SetRamWord(kGameMode, 2);
    SetRamWord(kGameMode + 4, 4);
    SetRamWord(kGameMode + 8, 4);
    SetRamWord(kGameMode + 12, 2);
    for (uint32_t player : {kPlayer1, kPlayer2}) {
      SetRamWord(player + 0x50, 144);
      SetRamByte(player + 0x04, 2);
    }
  }

  std::vector<std::string> HudTexts() {
    std::vector<std::string> texts;
    for (const HudLine& line : Hud()) texts.push_back(line.text);
    return texts;
  }

};

TEST_F(TrainingOnTheCartridge, StartJoinsBothPlayersHandsTheChoiceToPlayer2AndFightsWithEveryAid) {
  testing::RegisterWith(kEveryAid);
  // With nobody in, the start sequence has to join both players itself, which the 3 below
  // confirms.
  SetRamByte(kPlayersIn, 0);
  const int frames = StartAndFight();
  ASSERT_GE(frames, 0) << "no fight";
  EXPECT_TRUE(FeatureOn("training_mode"));
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(RamByte(kPlayersIn), 3);
  EXPECT_FALSE(Training().snapshot.empty());
  // Player 1 chose for player 2 as well: the cursors' own characters were passed over.
  EXPECT_EQ(RamByte(0xFF80AC) & 3, 3);

  // A long fight with every aid: readouts, the meter's boxes and the hit boxes.
  bool sawBoxes = false, sawLines = false;
  for (int f = 0; f < 3000; ++f) {
    // Player 1 walks right for 20 frames of every 40, and in the other 20 punches on frames
    // divisible by seven.
    Frame(uint16_t(f % 40 < 20 ? 0x001 : (f % 7 == 0 ? kLP : 0)));
    sawBoxes = sawBoxes || Boxes().size() > 2;
    sawLines = sawLines || !Hud().empty();
  }
  EXPECT_TRUE(sawBoxes);
  EXPECT_TRUE(sawLines);
  // Back to the middle for the picture: player 1 walks up and punches.
  board->input1 = 0;
  StartOver(*board);
  // The steps are 30 frames of walking, a short pause, a punch on frame 34 and five more frames,
  // so that the boxes are counted with the players close together.
  for (int f = 0; f < 40; ++f) Frame(f < 30 ? 0x001 : (f == 34 ? kLP : 0));
  EXPECT_GT(Boxes().size(), 10u);

  // The picture with the HUD, to look at.
  std::vector<uint32_t> picture = board->picture;
  // The HUD is drawn on a copy, which leaves the board's own picture as it was.
  port::DrawHud(picture.data(), board->rowWidth, Machine::kPictureHeight);
  std::filesystem::create_directories(testing::kCartridgeDir + "/frames");
  port::WritePng((testing::kCartridgeDir + "/frames/training.png").c_str(), picture.data(),
                 unsigned(board->rowWidth), Machine::kPictureHeight);
}

// Start over puts the players where restart_at says, the stick choosing a new place.
TEST_F(TrainingOnTheCartridge, StartOverPlacesThePlayersByTheStick) {
  testing::RegisterWith("");
  ASSERT_GE(StartAndFight(), 0);
  constexpr uint16_t kRight = 1, kLeft = 2, kDown = 4, kUp = 8;
  // The stored value is the place plus 3 when the players are swapped: 0 is the snapshot's place,
  // 1 the left and 2 the right. Down swaps the sides, left and right choose the place and keep the
  // sides, and up goes back to 0. For example, from 3 (place 0, swapped) down and left give place
  // 1 unswapped, so 1 is stored and player 1 stands at 280 with player 2 at 380.
  struct Case {
    int32_t at;
    uint16_t stick;
    int32_t stored;
    int16_t player1, player2;
    int16_t camera;  // -1: the snapshot's
  } cases[] = {
      {1, kDown, 4, 380, 280, 256},  {4, kUp, 0, 544, 736, -1},   {2, 0, 2, 900, 1000, 640},
      {0, kLeft, 1, 280, 380, 256},  {3, kRight, 5, 1000, 900, 640},
      {5, kDown, 2, 900, 1000, 640}, {3, kDown | kLeft, 1, 280, 380, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + " stick " + std::to_string(c.stick));
    SetFeatureValue("restart_at", c.at);
    // Walking first moves the players off their places, so the positions below must come from
    // StartOver.
    for (int f = 0; f < 5; ++f) Frame(0x001);
    // Cleared so that the check after StartOver shows the flag being set again.
    Training().fight_seen = false;
    board->input1 = c.stick;
    StartOver(*board);
    EXPECT_EQ(FeatureSetting("restart_at"), c.stored);
    EXPECT_EQ(int16_t(RamWord(kPlayer1 + 0x10)), c.player1);
    EXPECT_EQ(int16_t(RamWord(kPlayer2 + 0x10)), c.player2);
    const uint16_t camera = RamWord(0xFF8290);
    if (c.camera >= 0) {
      EXPECT_EQ(camera, uint16_t(c.camera));
    }
    // The camera's x is held in four words. They have to agree even where the case leaves the
    // value itself to the snapshot.
    for (uint32_t word : {0xFF8026u, 0xFF82A0u, 0xFF82A8u}) EXPECT_EQ(RamWord(word), camera);
    EXPECT_TRUE(Training().fight_seen);
    EXPECT_TRUE(RoundFought());
  }
}

TEST_F(TrainingOnTheCartridge, StartOverDoesNothingWithoutASnapshotOrOutsideTraining) {
  testing::RegisterWith("training_mode");
  HandSetFight();
  // 123 is a marker that a restart would overwrite.
  SetRamWord(kPlayer1 + 0x10, 123);
  StartOver(*board);  // no snapshot yet
  EXPECT_EQ(RamWord(kPlayer1 + 0x10), 123);

  // A snapshot that does not load leaves the board as it was.
  std::vector<uint8_t> good;
  Archive saving = Archive::Saving(good);
  board->Serialize(saving);
  // Half an archive fails partway through loading, when part of the board could already have been
  // replaced.
  Training().snapshot.assign(good.begin(), good.begin() + good.size() / 2);
  // Down would swap the sides if StartOver went ahead, and the comparison of the whole work RAM
  // would show it.
  board->input1 = 4;
  const std::vector<uint8_t> ram = board->workRam;
  StartOver(*board);
  EXPECT_EQ(board->workRam, ram);

  // The snapshot is whole this time, so only the switched-off feature can hold StartOver back.
  Training().snapshot = good;
  SetFeature("training_mode", false);
  StartOver(*board);
  EXPECT_EQ(board->workRam, ram);
}

// Coin, then start for player 1 and player 2, six frames in sixteen.
TEST_F(TrainingOnTheCartridge, JoiningPressesCoinAndStart) {
  testing::RegisterWith("");
  // 0x800 is coin and 0x400 is start. The count runs in cycles of 16 with the first six frames
  // pressed: 6 is released, and 21 is frame 5 of the second cycle, so pressed. 4000 is a multiple
  // of 16 and would be a press, but joining has given up by then.
  struct Case {
    const char* what;
    uint8_t credits, in;
    bool freePlay;
    int32_t count;
    uint16_t player1, player2;
    bool joining;
  } cases[] = {
      {"no credit: coin for player 1", 0, 0, false, 0, 0x800, 0, true},
      {"released for ten frames", 0, 0, false, 6, 0, 0, true},
      {"pressed again", 0, 0, false, 21, 0x800, 0, true},
      {"two credits: start for player 1", 2, 0, false, 0, 0x400, 0, true},
      {"player 1 in, one credit left: coin again", 1, 1, false, 0, 0x800, 0, true},
      {"player 1 in, two credits: start for player 2", 2, 1, false, 0, 0, 0x400, true},
      {"free play", 0, 1, true, 0, 0, 0x400, true},
      {"both in", 0, 3, false, 0, 0, 0, false},
      {"gives up after 4000 frames", 0, 0, false, 4000, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFeature("free_play", c.freePlay);
    // This begins the joining afresh for each case, and the count is set after it so that it is
    // not overwritten.
    StartTraining(*board);
    Training().join_count = c.count;
    SetRamByte(kCredits, c.credits);
    SetRamByte(kPlayersIn, c.in);
    // Buttons the players hold must not reach the game in any case; even the two that end the
    // joining leave both inputs at zero.
    board->input1 = 0x1F;
    board->input2 = 0x10;
    TrainingBeforeFrame(*board);
    EXPECT_EQ(board->input1, c.player1);
    EXPECT_EQ(board->input2, c.player2);
    EXPECT_EQ(Training().joining, c.joining);
    EXPECT_EQ(FastForward(), c.joining);
  }
}

TEST_F(TrainingOnTheCartridge, Player1ChoosesForPlayer2OnceItsButtonsAreReleased) {
  testing::RegisterWith("training_mode");
  SetRamWord(kGameMode, 2);
  SetRamWord(kGameMode + 4, 2);
  SetRamByte(kPlayersIn, 3);
  // Player 1's bit is set and player 2's is not, so player 1's stick now belongs to player 2's
  // choice.
  SetRamByte(0xFF80AC, 1);
  struct Step {
    // Nothing is passed on until one frame has no input at all. The second step still holds the
    // stick, so it counts as not released; the third releases everything, and the punch after it
    // reaches player 2.
    uint16_t player1, toPlayer2;
  } steps[] = {{kLP | 0x401, 0}, {0x001, 0}, {0, 0}, {kLP | 0x001, kLP | 0x001}, {kLP, kLP}};
  for (const Step& s : steps) {
    board->input1 = s.player1;
    board->input2 = 0;
    TrainingBeforeFrame(*board);
    EXPECT_EQ(board->input2, s.toPlayer2);
    // Player 1 keeps only coin and start, so its stick and buttons cannot move its own cursor as
    // well.
    EXPECT_EQ(board->input1, s.player1 & 0xC00);
  }
}

TEST_F(TrainingOnTheCartridge, ReadoutsUnderTheBars) {
  testing::RegisterWith("training_mode,health_refill,vorlash_readout,stun_readout");
  HandSetFight();
  SetRamWord(kPlayer1 + 0x50, 100);
  SetRamWord(kPlayer1 + 0x52, 100);
  SetRamByte(kPlayer1 + 0x137, 10);
  SetRamByte(kPlayer1 + 0x13A, 40);
  SetRamByte(kPlayer2 + 0x142, 1);
  // Health stays at 100 here because this frame only sets the starting point; the refill begins
  // with the next one.
  TrainingFrame(*board);  // the fight's first frame: a reset, nothing shown
  EXPECT_TRUE(Hud().empty());
  EXPECT_EQ(RamWord(kPlayer1 + 0x50), 100);
  TrainingFrame(*board);
  EXPECT_EQ(RamWord(kPlayer1 + 0x50), 144);  // not hit since the fight began
  EXPECT_EQ(RamWord(kPlayer1 + 0x52), 144);
  // Player 2 has no stun line because its byte 0x13A, the limit after the slash, is still zero.
  ASSERT_EQ(HudTexts(), (std::vector<std::string>{"stun 10 / 40", "VORLASH |"}));
  EXPECT_FLOAT_EQ(Hud()[0].x, 0.03f);
  EXPECT_EQ(Hud()[0].alignment, -1);
  EXPECT_FLOAT_EQ(Hud()[1].x, 0.97f);
  EXPECT_FLOAT_EQ(Hud()[1].y, 0.11f);

  // The bars are twelfths of 176, rounded up. 162 * 12 / 176 is just over 11 and gives 12 bars,
  // 161 is just under 11 and gives 11, and 15 is just over 1 and gives 2.
  struct Vorlash {
    uint8_t time;
    const char* bars;
  } vorlash[] = {{176, "||||||||||||"}, {162, "||||||||||||"}, {161, "|||||||||||"}, {15, "||"}};
  for (const Vorlash& v : vorlash) {
    SetRamByte(kPlayer2 + 0x142, v.time);
    TrainingFrame(*board);
    EXPECT_EQ(HudTexts().back(), std::string("VORLASH ") + v.bars);
  }
  SetRamByte(kPlayer2 + 0x142, 0);
  SetRamByte(kPlayer1 + 0x13A, 0);
  TrainingFrame(*board);
  EXPECT_TRUE(Hud().empty());

  // Only a player free to act is refilled; outside a fight the HUD empties.
  SetRamWord(kPlayer1 + 0x50, 100);
  // A posture other than 0 means player 1 is not free to act.
  SetRamByte(kPlayer1 + 0x05, 1);
  TrainingFrame(*board);
  EXPECT_EQ(RamWord(kPlayer1 + 0x50), 100);
  // Player 1 is no longer fighting, which ends the fight. The HUD must empty even though player
  // 2's VORLASH time is set again.
  SetRamByte(kPlayer1 + 0x04, 0);
  SetRamByte(kPlayer2 + 0x142, 1);
  TrainingFrame(*board);
  EXPECT_TRUE(Hud().empty());
  EXPECT_FALSE(Training().fight_seen);
}

// A stunned dummy mashes; one played by the game is handed back when the feature goes off.
TEST_F(TrainingOnTheCartridge, StunMashAndComputerControl) {
  testing::RegisterWith("training_mode,dummy_stun_mash");
  HandSetFight();
  Training().fight_seen = true;
  // Action 18 is the stunned state that starts the mashing.
  SetRamByte(kPlayer2 + 0x06, 18);
  std::vector<uint16_t> mashed;
  for (int f = 0; f < 3; ++f) {
    // Start is held on every pass to show that the mash replaces the whole input word instead of
    // adding to it.
    board->input2 = 0x400;
    TrainingBeforeFrame(*board);
    mashed.push_back(board->input2);
  }
  EXPECT_EQ(mashed, (std::vector<uint16_t>{0x12, 0x81, 0x12}));
  // The last real frame gave 0x12, so 0x81 is next. The run-ahead call must not use up that turn,
  // and the real frame after it still gets 0x81.
  SetRunningAhead(true);  // a frame run ahead mashes as the next one will
  TrainingBeforeFrame(*board);
  SetRunningAhead(false);
  TrainingBeforeFrame(*board);
  EXPECT_EQ(board->input2, 0x81);

  SetFeature("dummy_computer", true);
  SetRamByte(kPlayer2 + 0xA5, 0);
  board->input2 = 0;
  TrainingBeforeFrame(*board);
  EXPECT_EQ(RamByte(kPlayer2 + 0xA5), 1);
  EXPECT_EQ(board->input2, 0);  // no mashing while the game plays it
  SetFeature("dummy_computer", false);
  // On the frame the feature goes off, the byte is cleared once and player 2 is handed back.
  TrainingBeforeFrame(*board);
  EXPECT_EQ(RamByte(kPlayer2 + 0xA5), 0);
  // 7 is a value training does not write, so finding it unchanged shows that the byte is left
  // alone while the feature stays off.
  SetRamByte(kPlayer2 + 0xA5, 7);
  TrainingBeforeFrame(*board);
  EXPECT_EQ(RamByte(kPlayer2 + 0xA5), 7);  // written only on and at the frame it went off
}

// Boxes are drawn over the picture of the frame after the one they were made from.
TEST_F(TrainingOnTheCartridge, BoxesShowOneFrameLate) {
  testing::RegisterWith("training_mode,hit_boxes,throw_range");
  HandSetFight();
  SetRamWord(0xFF8290, 100);  // camera x
  SetRamWord(0xFF8294, 0);
  for (uint32_t player : {kPlayer1, kPlayer2}) SetRamWord(player + 0x14, 40);
  SetRamWord(kPlayer1 + 0x10, 200);
  SetRamByte(kPlayer1 + 0x0B, 1);  // facing right: the reach is in front, at 220
  // The first call only sees the fight begin. The second makes the boxes, which the third shows.
  TrainingFrame(*board);
  TrainingFrame(*board);
  // Opacity 0 singles out the throw reach, since the other kinds are drawn partly filled. The left
  // edge is the centre less the camera and half the width: 220 - 100 - 20 = 100.
  auto reachAt = [](int32_t x) {
    return std::count_if(Boxes().begin(), Boxes().end(), [x](const HudBox& b) {
      return b.opacity == 0 && b.x == x && b.width == 40 && b.height == 72;
    });
  };
  EXPECT_EQ(reachAt(220 - 100 - 20), 0);  // made, not yet shown
  // The player moves before the next call, so the box shown must still be at the old place, 100,
  // and not at 200.
  SetRamWord(kPlayer1 + 0x10, 300);
  TrainingFrame(*board);
  EXPECT_EQ(reachAt(220 - 100 - 20), 1);
  EXPECT_EQ(reachAt(320 - 100 - 20), 0);
  // The box made at the new place is still waiting. Switching hit_boxes off drops it, even with
  // throw_range left on.
  SetFeature("hit_boxes", false);
  TrainingFrame(*board);
  EXPECT_EQ(reachAt(320 - 100 - 20), 0);
}

// A stage box has a centre and half sizes, with height counted upwards. With the camera at 200, x
// is 300 - 200 - 10 = 90 and the width is 20. The top is 239 - 44 - 50 - 20 = 125. The flag turns
// an attack box from red to orange, and a kind not in the table, such as 9, takes the hurt box's
// colour.
TEST(PictureBoxes, KindsTakeTheirColoursAndTheStageTurnsUpsideDown) {
  struct Case {
    fight::StageBox box;
    HudBox expected;
  } cases[] = {
      {{fight::kHurtBox, 300, 50, 10, 20, false}, {90, 179 + 16 - 70, 20, 40, 70, 130, 255, 56}},
      {{fight::kAttackBox, 300, 50, 10, 20, false}, {90, 125, 20, 40, 255, 40, 40, 56}},
      {{fight::kAttackBox, 300, 50, 10, 20, true}, {90, 125, 20, 40, 255, 140, 40, 56}},
      {{fight::kPushBox, 300, 50, 10, 20, false}, {90, 125, 20, 40, 60, 220, 90, 56}},
      {{fight::kThrowTarget, 300, 50, 1, 20, false}, {99, 125, 2, 40, 250, 230, 60, 56}},
      {{fight::kThrowReach, 300, 50, 10, 20, false}, {90, 125, 20, 40, 250, 230, 60, 0}},
      {{9, 300, 50, 10, 20, false}, {90, 125, 20, 40, 70, 130, 255, 56}},
  };
  for (const Case& c : cases) {
    const HudBox b = fight::ToPicture(c.box, 200, -44, 239);
    EXPECT_EQ(std::tie(b.x, b.y, b.width, b.height, b.red, b.green, b.blue, b.opacity),
              std::tie(c.expected.x, c.expected.y, c.expected.width, c.expected.height,
                       c.expected.red, c.expected.green, c.expected.blue, c.expected.opacity))
        << int(c.box.kind);
  }
}

// Section TRAN after the board's: FRAM, DUMY, the snapshot and the readouts; a damaged one is
// refused and training stays as it was.
TEST_F(TrainingOnTheCartridge, TheTrainingSectionFollowsTheBoardsAndRefusesDamage) {
  testing::RegisterWith("training_mode");
  ASSERT_GE(StartAndFight(), 0);
  fight::TheDummy().slots[2] = {kLP, 0x20};
  std::vector<uint8_t> bytes;
  Archive saving = Archive::Saving(bytes);
  board->Serialize(saving);
  // The section begins where the board's bytes end, and loading later starts from this offset,
  // which leaves the board itself untouched.
  const size_t tran = bytes.size();
  GameState(saving);
  auto at = [&](size_t offset) { return std::string(bytes.begin() + long(offset),
                                                    bytes.begin() + long(offset) + 4); };
  // Tags read backwards in the bytes because they are stored as little-endian numbers. FRAM's tag
  // is followed by 228 bytes of its data, and then comes DUMY.
  EXPECT_EQ(at(tran), "NART");
  EXPECT_EQ(at(tran + 4), "MARF");
  EXPECT_EQ(at(tran + 8 + 228), "YMUD");
  const std::vector<uint8_t> snapshot = Training().snapshot;

  auto load = [&](std::vector<uint8_t>& from) {
    Archive loading = Archive::Loading(from, tran);
    GameState(loading);
    return loading.ok;
  };
  // Training changes, then the state brings it back.
  fight::TheDummy().slots[2].clear();
  Training().snapshot.clear();
  Training().fight_seen = false;
  ASSERT_TRUE(load(bytes));
  EXPECT_EQ(fight::TheDummy().slots[2], (std::vector<uint16_t>{kLP, 0x20}));
  EXPECT_EQ(Training().snapshot, snapshot);
  EXPECT_TRUE(Training().fight_seen);

  struct Damage {
    const char* what;
    size_t at;
    size_t cut;
  } damages[] = {{"wrong tag", tran, 0},
                 {"wrong dummy tag", tran + 8 + 228, 0},
                 {"cut in the snapshot", 0, tran + 8 + 228 + 4 + 48 + 40 + 1000}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bad = bytes;
    if (d.cut) bad.resize(d.cut);
    else bad[d.at] ^= 0xFF;
    // These values differ from the saved ones, so a part applied before the damage was found would
    // show.
    fight::TheDummy().slots[2] = {0x40};
    Training().fight_seen = false;
    Training().snapshot = {1, 2, 3};
    EXPECT_FALSE(load(bad));
    EXPECT_EQ(fight::TheDummy().slots[2], std::vector<uint16_t>{0x40});
    EXPECT_FALSE(Training().fight_seen);
    EXPECT_EQ(Training().snapshot, (std::vector<uint8_t>{1, 2, 3}));
  }
}

// TRAN laid out by hand: its tag, FRAM, DUMY, the snapshot, round fought, fight seen, the combo
// counter's 32 bytes and the input history's 84; each part must reach its own place.
TEST(TrainingSection, ItsPartsComeInTheirOrder) {
  // There is no fixture here, so the test registers the game layer itself and has to forget it at
  // the end.
  testing::RegisterWith("");
  fight::Frames frames;
  fight::Dummy dummy;
  std::vector<uint8_t> bytes = {'N', 'A', 'R', 'T'};
  for (const std::vector<uint8_t>& part : {testing::SavedBytes(frames), testing::SavedBytes(dummy)})
    bytes.insert(bytes.end(), part.begin(), part.end());
  const size_t snapshot = bytes.size();
  // Each field is an offset, a size and a value. The snapshot is an eight-byte length of 3
  // followed by its three bytes.
  testing::PutFields(bytes, snapshot, {{0, 8, 3}, {8, 1, 7}, {9, 1, 8}, {10, 1, 9}});
  const size_t flags = bytes.size();
  // The two flags get different values so that reading them in the wrong order would fail.
  testing::PutFields(bytes, flags, {{0, 1, 1}, {1, 1, 0}});
  const size_t combos = bytes.size();
  // Each player has 16 bytes, with the steps since the last hit at offset 12, so player 2's are at
  // 16 + 12 = 28.
  testing::PutFields(bytes, combos, {{12, 4, 0x1234}, {28, 4, 0x5678}});
  // Writing a zero at offset 83 stretches the history to its 84 bytes.
  testing::PutFields(bytes, combos + 32, {{0, 2, 0x21}, {2, 2, 5}, {83, 1, 0}});
  ASSERT_EQ(bytes.size(), combos + 32 + 84);

  // Set against the saved 0, so that the load has to clear it.
  Training().fight_seen = true;
  Archive loading = Archive::Loading(bytes, 0);
  TrainingState(loading);
  ASSERT_TRUE(loading.ok);
  EXPECT_EQ(Training().snapshot, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_TRUE(Training().round_fought);
  EXPECT_FALSE(Training().fight_seen);
  EXPECT_EQ(StepsSinceHit(0), 0x1234);
  EXPECT_EQ(StepsSinceHit(1), 0x5678);
  std::vector<uint8_t> saved;
  Archive saving = Archive::Saving(saved);
  TrainingState(saving);
  // Saving again must give the same bytes, which also covers the parts with no check of their own
  // above.
  EXPECT_EQ(saved, bytes);
  testing::ForgetGameLayer();
}

// Calls the stage and character hooks on a bare board with hand-set registers. The registered
// layer is global, so it is forgotten after each test.
class ChoiceHooks : public ::testing::Test {
 protected:
  void TearDown() override { testing::ForgetGameLayer(); }
  testing::GameBoard b;
};

TEST_F(ChoiceHooks, TheWantedStageWinsOverTheTrainingStage) {
  // Stages are numbered from 1 in the settings and from 0 in D0, so 3 becomes 2 and 7 becomes 6. A
  // wanted stage that is out of range, such as 19, leaves D0 alone and does not fall back to the
  // training stage.
  struct Case {
    const char* features;
    int32_t wanted;
    uint8_t expected;
  } cases[] = {
      {"training_mode,training_stage=3", 0, 2}, {"training_mode,training_stage=3", 7, 6},
      {"training_stage=3", 0, 0x55},            {"training_mode", 0, 0x55},
      {"training_mode,training_stage=3", 19, 0x55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    testing::RegisterWith(c.features);
    Wanted().stage = c.wanted;
    // The upper three bytes are a marker: the hook may replace only the low byte.
    b.m.d[0] = 0x12345655;
    b.m.a[7] = 0xFF8000;
    EXPECT_FALSE(b.CallAt(0x00797C));
    EXPECT_EQ(b.m.d[0], 0x12345600u | c.expected);
  }
}

TEST_F(ChoiceHooks, HiddenFormsAndWantedCharacters) {
  // hidden_forms is a mask, 1 for player 1 and 2 for player 2. A wanted character is put in first
  // and its form is looked up afterwards: with 4 wanted for both and mask 2, player 1 stays 4 and
  // player 2 becomes 18. -1 asks for nothing, and 24 is past the last character, so player 2 keeps
  // 9. Characters without a form, such as 1, stay as they are.
  struct Case {
    const char* features;
    int32_t wanted1, wanted2;
    uint8_t before1, before2;
    uint8_t after1, after2;
  } cases[] = {
      {"hidden_forms=2", -1, -1, 0, 0, 0, 23},   {"hidden_forms=1", -1, -1, 2, 4, 20, 4},
      {"hidden_forms=3", -1, -1, 15, 16, 22, 21}, {"hidden_forms=3", -1, -1, 1, 23, 1, 23},
      {"hidden_forms=2", 4, 4, 9, 9, 4, 18},      {"", 5, 24, 9, 9, 5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    testing::RegisterWith(c.features);
    Wanted().player1 = c.wanted1;
    Wanted().player2 = c.wanted2;
    b.SetByte(kPlayer1 + 0x82, c.before1);
    b.SetByte(kPlayer2 + 0x82, c.before2);
    b.m.a[7] = 0xFF8000;
    EXPECT_FALSE(b.CallAt(0x007914));
    EXPECT_EQ(b.Byte(kPlayer1 + 0x82), c.after1);
    EXPECT_EQ(b.Byte(kPlayer2 + 0x82), c.after2);
  }
  // As each player's choice is made: A4 names the object, as a sign-extended word.
  testing::RegisterWith("hidden_forms=2");
  b.SetByte(kPlayer1 + 0x82, 0);
  b.SetByte(kPlayer2 + 0x82, 0);
  // The third object belongs to neither player. Player 1 keeps 0 because the mask names only
  // player 2.
  for (uint32_t object : {0xFFFF8400u, 0xFFFF8800u, 0xFFFF8C00u}) {
    b.m.a[4] = object;
    b.m.a[7] = 0xFF8000;
    EXPECT_FALSE(b.CallAt(0x0628D8));
  }
  EXPECT_EQ(b.Byte(kPlayer1 + 0x82), 0);
  EXPECT_EQ(b.Byte(kPlayer2 + 0x82), 23);
}

}  // namespace
}  // namespace velcor
