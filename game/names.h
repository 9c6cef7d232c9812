// The game's stage and character names, in stage-number and character-number order. The build
// has neutral labels in their place.
#pragma once

#include <array>

namespace trvn {

extern const std::array<const char*, 18> kStageNames;
extern const std::array<const char*, 24> kCharacterNames;

// The second names of the two characters that have one (ids 3 and 10).
const char* SecondName(int character);

}  // namespace trvn
