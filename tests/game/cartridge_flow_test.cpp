// The test cartridge's stand-in of the game's flow, run on the whole board with the game layer:
// ToRound alone takes it from power-on to a fought round, the hooks' places are reached with
// the registers the game layer reads, a punch that lands takes health off until a knockout
// ends the round, and skip intro brings the title up under fast-forward.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/hook_points.h"
#include "game/work_ram.h"
#include "game_fixture.h"
#include "tests/game/cartridge_game.h"
#include "port/outputs/files.h"
#include "runtime/board/machine.h"
#include "support/cartridge_set.h"

namespace velcor {
namespace {

using testing::ForgetGameLayer;
using testing::kCartridgeDir;
using testing::PictureHash;
using testing::RegisterWith;

constexpr uint32_t kPlayer1 = 0xFF8400;
constexpr uint32_t kPlayer2 = 0xFF8800;
constexpr uint32_t kStageWord = 0xFF8100;
constexpr uint16_t kTitle = 0x10;
constexpr int kMostFrames = 2000;  // power-on to a round takes about 200 frames

// The picture as a PNG in build/cartridge/frames, to look at when a hash changes.
void KeepPicture(const Machine& m, const char* name) {
  std::filesystem::create_directories(kCartridgeDir + "/frames");
  port::WritePng((kCartridgeDir + "/frames/" + name).c_str(), m.picture.data(),
                 unsigned(m.rowWidth), Machine::kPictureHeight);
}

uint16_t Word(uint32_t address) { return RamWord(address); }
int16_t Health(uint32_t object) { return int16_t(RamWord(object + 0x50)); }

// What the hooks saw: the place, the frame and the register the place carries.
struct Reached {
  std::string name;
  uint64_t frame;
  uint32_t value;
  bool operator==(const Reached&) const = default;
};
void PrintTo(const Reached& r, std::ostream* os) {
  *os << r.name << " at frame " << r.frame << " with " << r.value;
}
std::vector<Reached> gReached;
const Machine* gMachine = nullptr;
uint8_t gStageGiven = 0xFF;  // ChooseStage leaves this in d0's low byte (0xFF: as it was)

void Note(const char* name, uint32_t value) {
  gReached.push_back({name, gMachine->frameCounter, value});
}
bool SawSettingsRead(M68K&) { return Note("SettingsRead", 0), false; }
bool SawGameBegins(M68K&) { return Note("GameBegins", 0), false; }
bool SawChooseCharacters(M68K&) {
  Note("ChooseCharacters", uint32_t(RamByte(kPlayer1 + 0x82) << 8 | RamByte(kPlayer2 + 0x82)));
  return false;
}
bool SawChooseStage(M68K& m) {
  Note("ChooseStage", m.d[0] & 0xFF);
  if (gStageGiven != 0xFF) m.d[0] = (m.d[0] & ~0xFFu) | gStageGiven;
  return false;
}
bool SawCharacterChosen(M68K& m) { return Note("CharacterChosen", m.a[4] & 0xFFFFFF), false; }
bool SawPlayerStep(M68K& m) {
  const uint32_t object = m.a[6] & 0xFFFFFF;
  // The object is in play and the round fought whenever the step is reached.
  EXPECT_TRUE(RoundFought());
  EXPECT_EQ(RamByte(object + 4), 2);
  return Note("PlayerStep", object), false;
}

class CartridgeFlow : public testing::CartridgeGame {
 protected:
  void SetUp() override {
    CartridgeGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gMachine = board.get();
    gReached.clear();
    gStageGiven = 0xFF;
  }
  void TearDown() override {
    CartridgeGame::TearDown();
    gMachine = nullptr;
  }

  // Only the cartridge's hooks, each noting what it saw.
  void NoteEveryHook() {
    ForgetGameLayer();
    AddGameHook("SettingsRead", SawSettingsRead);
    AddGameHook("GameBegins", SawGameBegins);
    AddGameHook("ChooseCharacters", SawChooseCharacters);
    AddGameHook("ChooseStage", SawChooseStage);
    AddGameHook("CharacterChosen", SawCharacterChosen);
    AddGameHook("PlayerStep", SawPlayerStep);
  }

  // ToRound before every frame until it answers true; the frames run.
  int PlayToRound() {
    int32_t counter = 0;
    for (int f = 0; f < kMostFrames; ++f) {
      if (ToRound(*board, counter, false)) return f;
      board->RunFrame();
    }
    return -1;
  }

  void Frame(uint16_t one = 0, uint16_t two = 0) {
    board->input1 = one;
    board->input2 = two;
    board->RunFrame();
    if (TheGame().after_frame) TheGame().after_frame(*board);
  }

  // The characters of the text layer from a place on: its map lies at the start of graphics
  // RAM, a column of 32 rows after another, a tile word and an attribute word each.
  std::string TextAt(int column, int row, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c)
      text += char(board->Read16(0x900000 + 4 * uint32_t(c * 32 + row)));
    return text;
  }
};

TEST_F(CartridgeFlow, ToRoundAloneReachesAFoughtRoundThroughEveryHook) {
  NoteEveryHook();
  gStageGiven = 5;
  const int frames = PlayToRound();
  ASSERT_GE(frames, 0) << "no round within " << kMostFrames << " frames";
  EXPECT_TRUE(RoundFought());
  EXPECT_EQ(Word(0xFF8000), 2);
  EXPECT_EQ(Word(0xFF8004), 4);
  EXPECT_EQ(Word(0xFF8008), 4);
  EXPECT_EQ(Word(0xFF800C), 2);
  EXPECT_EQ(RamByte(0xFF80A8), 3);  // both players in

  // The settings at start; the game begins at the first Start; both characters are chosen
  // (light punch on both in the same frame: player 1's object first, the cursors' own
  // characters 0 and 1); then the characters and the stage, whose number comes back from d0.
  ASSERT_EQ(gReached.size(), 6u);
  EXPECT_EQ(gReached[0].name, "SettingsRead");
  EXPECT_LT(gReached[0].frame, 30u);
  EXPECT_EQ(gReached[1].name, "GameBegins");
  EXPECT_EQ(gReached[2].name, "CharacterChosen");
  EXPECT_EQ(gReached[2].value, kPlayer1);
  EXPECT_EQ(gReached[3].name, "CharacterChosen");
  EXPECT_EQ(gReached[3].value, kPlayer2);
  EXPECT_EQ(gReached[4], (Reached{"ChooseCharacters", gReached[3].frame, 0x0001}));
  EXPECT_EQ(gReached[5], (Reached{"ChooseStage", gReached[3].frame, 0}));
  EXPECT_EQ(Word(kStageWord), 2 * 5);

  // The objects as the training readouts and the box listing read them.
  for (uint32_t object : {kPlayer1, kPlayer2}) {
    SCOPED_TRACE(object);
    EXPECT_NE(RamByte(object + 0x00), 0);
    EXPECT_EQ(RamByte(object + 0x04), 2);
    EXPECT_EQ(Health(object), 144);
    EXPECT_EQ(RamWord(object + 0x14), 40);  // on the floor
    const uint32_t frame = uint32_t(RamWord(object + 0x1C)) << 16 | RamWord(object + 0x1E);
    EXPECT_EQ(frame % 2, 0u);
    EXPECT_GE(frame, 0x1000u);
    EXPECT_LT(frame + 48, set.program_image.size());
    EXPECT_EQ(RamWord(object + 0x38), uint16_t(object == kPlayer1 ? kPlayer2 : kPlayer1));
  }
  EXPECT_EQ(RamByte(kPlayer1 + 0x0B), 1);  // player 1 on the left faces right
  EXPECT_EQ(RamByte(kPlayer2 + 0x0B), 0);

  // Each fighter coloured from its set as the round began: five palettes of its own (player 1
  // from 16, player 2 from 21), their place in graphics RAM beside them.
  for (const auto& [object, palette] : {std::pair{kPlayer1, 16u}, std::pair{kPlayer2, 21u}}) {
    SCOPED_TRACE(object);
    EXPECT_EQ(RamByte(object + 0x0D), palette);
    const uint32_t to = uint32_t(RamWord(object + 0xD0)) << 16 | RamWord(object + 0xD2);
    EXPECT_EQ(to, 0x90C000 + 32 * palette);
    const uint32_t from = uint32_t(RamWord(object + 0xCC)) << 16 | RamWord(object + 0xCE);
    EXPECT_EQ(from, 0x26D0E0 + 960u * RamByte(object + 0x82) + 160u * RamByte(object + 0xA8));
    for (uint32_t i = 0; i < 80; ++i) {
      const uint16_t colour = uint16_t(set.program_image[from + 2 * i] << 8 |
                                       set.program_image[from + 2 * i + 1]);
      ASSERT_EQ(board->Read16(to + 2 * i), colour) << i;
    }
  }

  // Each step of the round reaches PlayerStep for player 1's object, then player 2's.
  gReached.clear();
  for (int f = 0; f < 3; ++f) Frame();
  ASSERT_EQ(gReached.size(), 6u);
  for (size_t i = 0; i < gReached.size(); ++i)
    EXPECT_EQ(gReached[i].value, i % 2 ? kPlayer2 : kPlayer1) << i;
}

TEST_F(CartridgeFlow, PunchesThatLandTakeHealthOffUntilAKnockoutEndsTheRound) {
  NoteEveryHook();
  ASSERT_GE(PlayToRound(), 0);
  // Player 1 walks up to player 2 and punches whenever free; player 2 stands still.
  bool held = false;
  int f = 0;
  int hits = 0;
  int16_t health = Health(kPlayer2);
  for (; f < 4000 && Word(0xFF800C) == 2; ++f) {
    const bool free = RamByte(kPlayer1 + 0x05) == 0 && RamByte(kPlayer1 + 0x06) <= 2;
    const int distance = int16_t(RamWord(kPlayer2 + 0x10)) - int16_t(RamWord(kPlayer1 + 0x10));
    uint16_t input = 0;
    if (free && distance > 36) input = 0x001;  // right
    else if (free && !held) input = 0x010;     // light punch
    held = input == 0x010;
    Frame(input, 0);
    if (Health(kPlayer2) < health) {
      ++hits;
      EXPECT_EQ(health - Health(kPlayer2), 16) << "normal damage";
      EXPECT_EQ(RamByte(kPlayer2 + 0x05), 2) << "reeling from the hit";
    }
    health = Health(kPlayer2);
  }
  EXPECT_EQ(Word(0xFF800C), 4) << "the round is over after " << f << " frames";
  EXPECT_EQ(hits, 10);
  EXPECT_LT(Health(kPlayer2), 0);
  EXPECT_EQ(Health(kPlayer1), 144);
  EXPECT_FALSE(RoundFought());
  EXPECT_EQ(RamByte(0xFF810C), 1) << "player 2 went down";
  // The game stays in its fights for 10 seconds, naming the winner, then goes back to the
  // title, nobody in.
  int stayed = 0;
  std::string said;
  for (; stayed < 700 && Word(0xFF8000) != kTitle; ++stayed) {
    Frame();
    if (stayed == 300) said = TextAt(18, 14, 8);
  }
  EXPECT_EQ(said, "P1 WINS ");
  EXPECT_EQ(stayed, 600);
  EXPECT_EQ(Word(0xFF8000), kTitle);
  EXPECT_EQ(RamByte(0xFF80A8), 0);
}

// What the modes write into a fight and what the cartridge does with it: the game plays a
// fighter marked for it, a held fighter stays where it is put and the camera follows the
// other, and a standing fighter whose record's frames run out stands anew.
TEST_F(CartridgeFlow, ThePlacesTheModesWriteAreHeeded) {
  NoteEveryHook();
  ASSERT_GE(PlayToRound(), 0);
  auto x = [](uint32_t object) { return int16_t(RamWord(object + 0x10)); };

  // Played by the game, player 2 walks up to player 1 and punches it.
  *Ram(kPlayer2 + 0xA5) = 1;
  const int16_t start = x(kPlayer2);
  int f = 0;
  for (; f < 300 && Health(kPlayer1) == 144; ++f) Frame();
  EXPECT_LT(x(kPlayer2), start);
  EXPECT_LT(Health(kPlayer1), 144) << "no punch landed in " << f << " frames";
  *Ram(kPlayer2 + 0xA5) = 0;
  for (int i = 0; i < 30; ++i) Frame();

  // Held far off, player 2 stays there and the camera is player 1's alone.
  *Ram(kPlayer2 + 0x67) = 0x80;
  SetRamWord(kPlayer1 + 0x10, 0x0280);
  SetRamWord(kPlayer2 + 0x10, 0x0580);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(x(kPlayer2), 0x580);
  EXPECT_EQ(int16_t(RamWord(0xFF8290)), 0x280 - 192);

  // A record forced in stays while its frames last; at 1 the fighter stands anew next frame.
  const uint32_t stand = uint32_t(RamWord(kPlayer1 + 0x1C)) << 16 | RamWord(kPlayer1 + 0x1E);
  const uint32_t other = stand + 2 * 24;  // the jump's record
  SetRamWord(kPlayer1 + 0x1C, uint16_t(other >> 16));
  SetRamWord(kPlayer1 + 0x1E, uint16_t(other));
  SetRamWord(kPlayer1 + 0x32, 0x7FFF);
  Frame();
  EXPECT_EQ(uint32_t(RamWord(kPlayer1 + 0x1C)) << 16 | RamWord(kPlayer1 + 0x1E), other);
  SetRamWord(kPlayer1 + 0x32, 1);
  Frame();
  EXPECT_EQ(uint32_t(RamWord(kPlayer1 + 0x1C)) << 16 | RamWord(kPlayer1 + 0x1E), stand);
}

TEST_F(CartridgeFlow, PicturesOfTheTitleAndARound) {
  NoteEveryHook();
  int32_t counter = 0;
  int f = 0;
  bool title = false;
  // The title as it shows once it has appeared, the credits given by ToRound.
  for (; f < kMostFrames && !ToRound(*board, counter, false); ++f) {
    board->RunFrame();
    if (!title && Word(0xFF8000) == kTitle && Word(0xFF8004) > 13) {
      title = true;
      KeepPicture(*board, "flow_title.png");
      EXPECT_EQ(f, 97);
      EXPECT_EQ(PictureHash(*board), 11433547621098055056ull)
          << "the title (frames/flow_title.png)";
    }
  }
  ASSERT_TRUE(title);
  for (int i = 0; i < 60; ++i) Frame(i % 8 < 4 ? 0x001 : 0x010, i % 16 < 8 ? 0x008 : 0);
  KeepPicture(*board, "flow_round.png");
  EXPECT_EQ(PictureHash(*board), 4213691930178651989ull) << "a round (frames/flow_round.png)";
}

TEST_F(CartridgeFlow, SkipIntroReachesTheTitleUnderFastForward) {
  RegisterWith("skip_intro,board_rounds=3");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run ? "after a reset" : "at power-on");
    if (run) board->Reset();
    int shown = 0;  // frames of the memory test and the introduction run without fast-forward
    int f = 0;
    for (; f < 1200 && !(Word(0xFF8000) == kTitle && Word(0xFF8004) > 13); ++f) {
      const bool fast = FastForward();
      Frame();
      const uint16_t mode = Word(0xFF8000);
      if ((mode == 0 || mode == 8) && !fast) ++shown;
    }
    EXPECT_LT(f, 1200) << "no title";
    EXPECT_EQ(shown, 1) << "only the first frame is seen";
    EXPECT_FALSE(FastForward()) << "fast-forward is off once the title shows";
    EXPECT_EQ(RamByte(0xFF80A4), 3) << "the board setting's override, from SettingsRead";
  }
}

}  // namespace
}  // namespace velcor
