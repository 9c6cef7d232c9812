/*
 * Three hooks run as the game picks a stage and characters and write the choice into register d0
 * or the player objects in work RAM; each returns false. What Wanted() asks for goes first, and
 * the training_stage option counts only when no stage is wanted. The hidden-form swap comes last,
 * on whatever character byte is then in RAM.
 */
#include "game/training/stage_and_characters.h"

#include "game/game_state.h"
#include "game/hook_points.h"
#include "game/rewrites/registers.h"
#include "game/training/training_mode.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

constexpr uint32_t kCharacter[] = {0xFF8482, 0xFF8882};  // byte of each player object
constexpr uint32_t kPlayerObjects[] = {0xFF8400, 0xFF8800};
constexpr int32_t kStages = 18;
constexpr int32_t kCharacters = 24;

struct HiddenPair {
  uint8_t character, hidden;
};
// No hidden value is also a character on the left, so running HiddenForm twice for one choice is
// harmless: 0 becomes 23, and 23 stays 23.
constexpr HiddenPair kHiddenForms[] = {{0, 23}, {2, 20}, {4, 18}, {15, 22}, {16, 21}};

void ForceCharacter(int player, int32_t wanted) {
  if (wanted >= 0 && wanted < kCharacters) SetRamByte(kCharacter[player], uint8_t(wanted));
  HiddenForm(player);
}

}  // namespace

void AddChoiceHooks() {
  AddGameHook("ChooseStage", ChooseStage);
  AddGameHook("ChooseCharacters", ChooseCharacters);
  AddGameHook("CharacterChosen", CharacterChosen);
}

bool ChooseStage(M68K& m) {
  const int32_t wanted = Wanted().stage;
  // Wanted stages count from 1 and d0 from 0, so 5 puts 4 in the low byte. A non-zero value
  // outside 1 to 18 leaves d0 alone and still passes over training_stage.
  if (wanted != 0) {
    if (wanted >= 1 && wanted <= kStages) SetLowByte(m.d[0], uint32_t(wanted - 1));
    return false;
  }
  const int32_t stage = FeatureValue("training_stage");
  if (FeatureOn("training_mode") && stage >= 1 && stage <= kStages)
    SetLowByte(m.d[0], uint32_t(stage - 1));
  return false;
}

bool ChooseCharacters(M68K&) {
  ForceCharacter(0, Wanted().player1);
  ForceCharacter(1, Wanted().player2);
  return false;
}

bool CharacterChosen(M68K& m) {
  // The 68000 has a 24-bit address bus, so the top byte is dropped before comparing: 0xFFFF8400
  // also means 0xFF8400.
  const uint32_t object = m.a[4] & 0xFFFFFF;
  for (int player = 0; player < 2; ++player)
    if (object == kPlayerObjects[player]) HiddenForm(player);
  return false;
}

void HiddenForm(int player) {
  // The option is a bit mask: bit 0 for player 1, bit 1 for player 2, so 3 covers both.
  if (player < 0 || player > 1 || !(FeatureValue("hidden_forms") & (1 << player))) return;
  const uint8_t character = RamByte(kCharacter[player]);
  for (const HiddenPair& pair : kHiddenForms)
    if (pair.character == character) SetRamByte(kCharacter[player], pair.hidden);
}

}  // namespace velcor
