// The game's choice of stage and characters: the wanted choices of the other modes, the
// training stage and the hidden forms, applied as the game makes them.
#pragma once

namespace velcor {

struct M68K;

void AddChoiceHooks();

bool ChooseStage(M68K& m);
bool ChooseCharacters(M68K& m);
bool CharacterChosen(M68K& m);

}  // namespace velcor
