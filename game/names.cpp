/*
 * Keeps the constant labels for stages and characters, plus a lookup for second labels. The arrays
 * count from 0 and the labels from 1, so entry 0 of kStageNames reads "Stage 1".
 */
#include "game/names.h"

namespace trvn {

const std::array<const char*, 18> kStageNames = {
    "Stage 1",  "Stage 2",  "Stage 3",  "Stage 4",  "Stage 5",  "Stage 6",
    "Stage 7",  "Stage 8",  "Stage 9",  "Stage 10", "Stage 11", "Stage 12",
    "Stage 13", "Stage 14", "Stage 15", "Stage 16", "Stage 17", "Stage 18",
};

const std::array<const char*, 24> kCharacterNames = {
    "Character 1",  "Character 2",  "Character 3",  "Character 4",  "Character 5",
    "Character 6",  "Character 7",  "Character 8",  "Character 9",  "Character 10",
    "Character 11", "Character 12", "Character 13", "Character 14", "Character 15",
    "Character 16", "Character 17", "Character 18", "Character 19", "Character 20",
    "Character 21", "Character 22", "Character 23", "Character 24",
};

// Null means that the character has no second name, so a caller has to test the result.
const char* SecondName(int character) {
  switch (character) {
    case 3: return "Character 4 B";
    case 10: return "Character 11 B";
    default: return nullptr;
  }
}

}  // namespace trvn
