// What the battle modes keep: the record saved in section BATT, the four spare machines, and the
// sound queues and frame buffers that live only as long as the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/rewrites/fight_layout.h"
#include "game/spare_machines.h"

namespace velcor {

enum BattleModeKind : int32_t { kNoBattle = 0, kSurvival = 1, kEndless = 2, kRingOut = 3 };

enum BattleStep : int32_t {
  kStarting = 0,   // the live board on its way to a round
  kFighting = 1,
  kNextComing = 2,  // a fight decided, the next one being made
  kOver = 3,
  kFalling = 4,   // ring out: a fighter went over an end
  kDropping = 5,  // ring out: player 1 jumps down to the next stage
};

enum StageKind : int32_t { kOneStage = 0, kShuffle = 1, kScroll = 2, kRingOutStages = 3 };

// Saved byte for byte (little-endian) in section BATT.
struct BattleRecord {
  int32_t mode = kNoBattle;
  int32_t state = kStarting;
  int32_t toRound = 0;  // the live board's ToRound counter while starting
  int32_t frames = 0;   // in the current state
  int32_t stage = 0;    // wanted stage, 0 the game's own
  int32_t player1 = -1;  // wanted characters, -1 the game's or the player's
  int32_t player2 = -1;
  int32_t choosing = -1;  // ToRound's counter while the user chooses (not the bound's)
  uint8_t gamePlays[2] = {0, 0};  // the game plays that side
  uint8_t pad0[2] = {0, 0};
  int32_t idle[2] = {0, 0};  // frames without the side's controls
  int32_t count = 0;         // opponents beaten, ring outs, fighters replaced
  int32_t player2Won = 0;
  int32_t health[2] = {0, 0};  // player 1's health for the next fight, twice
  int32_t fadeIn = 0;
  uint32_t random = 1;  // xorshift32
  int32_t stageKind = kOneStage;
  int32_t current = 0;      // the stage behind the fighters
  int32_t next = 0;         // the next stage of a shuffle or scroll, 0 none
  int32_t stageFrames = 0;  // frames on the current stage
  int32_t progress = 0;     // cross-fade, 0 to 150
  int32_t scroll = 0;       // position across the stage, 1/256 pixel
  int32_t scrolledIn = 0;   // of the next stage, 1/256 pixel
  int32_t fallen = -1;      // the player who fell, -1 none
  int32_t side = 0;         // the end fallen off: -1 left, +1 right
  int32_t dropStage = 0;    // the stage a ring out drops into
  uint8_t placed = 0;       // the next fight's player 1 is above the drop stage
  uint8_t pad1[3] = {0, 0, 0};
  int32_t cameraX = 0;  // the next fight's camera
  int32_t cameraY = 0;
};
static_assert(sizeof(BattleRecord) == 120);
static_assert(offsetof(BattleRecord, gamePlays) == 32 && offsetof(BattleRecord, idle) == 36);
static_assert(offsetof(BattleRecord, random) == 64 && offsetof(BattleRecord, placed) == 108);
static_assert(offsetof(BattleRecord, cameraY) == 116);

struct Battle {
  BattleRecord record;
  Spare nextFight;  // the next opponent's (or replaced fighter's) fight
  Spare stage;      // the stage behind the fighters, nobody on it
  Spare nextStage;  // what a shuffle fades into or a scroll brings in
  Spare dropStage;  // what a ring out drops into
  std::vector<int16_t> stageSound, nextSound, fightSound, dropSound;
  Made live, stageMade, nextMade, dropLive, fightMade, dropMade;
  bool fastForwardSet = false;
  bool ringOutFrame = false;  // the running frame is a ring-out fight frame
  size_t samplesAtStart = 0;  // the machine's sample values when the frame began
  bool sparesUnchecked = false;  // loaded with no board to try them on yet
};

Battle& TheBattle();

// The board the frames run on, remembered to try a loaded section's spares on.
void BattleBoard(Machine* machine);
// Whether every spare's state loads on the board (which is left as it was).
bool SparesLoadOn(Machine& board);

// Every spare back to empty.
void EmptySpares(Battle& battle);
// A sound queue of 32 silent values.
void Silence(std::vector<int16_t>& queue);

// Fields of the player objects the modes read, beside those of fight_layout.h.
inline constexpr uint32_t kPaletteByte = 0x0D;  // low 5 bits: the object's first palette
inline constexpr uint32_t kReelingByte = 0x05;  // not 0 while reeling
inline constexpr uint32_t kHalfWidth = 0x12A;   // word
inline constexpr uint32_t kCameraX = 0xFF8290;  // signed word
inline constexpr uint32_t kCameraY = 0xFF8294;  // signed word
inline constexpr uint32_t kFightWinner = 0xFF810C;  // byte: 1 player 1, 2 player 2, 0 undecided
inline constexpr uint16_t kStageSoundGivesWay = 0xFF05;
inline constexpr int32_t kLiveBound = 9001;   // ToRound frames of the live board
inline constexpr int32_t kSpareBound = 9000;  // frames of a spare
inline constexpr int32_t kFadeFrames = 24;
inline constexpr int32_t kShuffleFrames = 150;
inline constexpr int32_t kStageStart = 0x10000;  // scroll positions, 1/256 pixel
inline constexpr int32_t kStageEnd = 0x28000;
inline constexpr int32_t kScrollIn = 0x18000;
inline constexpr int32_t kScrollCameraX = 448;

// The fighter endless_one (side 0) or endless_two (side 1) fixes, else -1.
int32_t FixedFighterOf(int side);
// The scroll speed in 1/256 pixel per frame by endless_scroll.
int32_t ScrollSpeed();
int32_t Signed(uint32_t address);  // a signed work-RAM word

// Spare frames (battle_spares.cpp).
void MakeNext(Machine& machine, int most);
void MakeDrop(Machine& machine);
void RunStage(Machine& machine, Spare& spare, int32_t stage, int32_t x, int32_t y, Made& made);
int32_t EndlessStage();

// The stage and the fighters put together (battle_stage.cpp); a is the fighters' opacity.
void ComposeStage(Machine& machine, int32_t a);
// The drop into the next stage of a ring out, after the composition.
void DropFrame(Machine& machine);

// The video's layers, object filter and marks for the record (battle_frame.cpp).
void BattleVideo(Machine& machine, const BattleRecord& r);

// An object filter: the fighters and what they throw only.
bool FightersOnly(uint32_t tile, uint16_t attributes);

}  // namespace velcor
