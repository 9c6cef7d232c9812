/* Calls of the routines in game_hooks.s, with the registers each place carries. */
#ifndef CARTRIDGE_GAME_HOOKS_H
#define CARTRIDGE_GAME_HOOKS_H

static inline void SettingsRead(void) { __asm__ volatile("jsr settings_read" ::: "memory", "cc"); }

static inline void GameBegins(void) { __asm__ volatile("jsr game_begins" ::: "memory", "cc"); }

static inline void ChooseCharacters(void) {
  __asm__ volatile("jsr choose_characters" ::: "memory", "cc");
}

/* The stage the game layer leaves in d0's low byte. */
static inline unsigned char ChooseStage(unsigned char stage) {
  register unsigned long d0 __asm__("d0") = stage;
  __asm__ volatile("jsr choose_stage" : "+d"(d0) : : "memory", "cc");
  return (unsigned char)d0;
}

static inline void PlayerStep(unsigned long object) {
  register unsigned long a6 __asm__("a6") = object;
  __asm__ volatile("jsr player_step" : : "a"(a6) : "memory", "cc");
}

static inline void CharacterChosen(unsigned long object) {
  register unsigned long a4 __asm__("a4") = object;
  __asm__ volatile("jsr character_chosen" : : "a"(a4) : "memory", "cc");
}

#endif
