// Binding sections as a person may edit them by hand: keys and sections given twice, blanks in
// the brackets, CR LF line ends, comments, a bracket left open, a key above every section. The
// values are SDL's names of the W and E keys and of the north and east face buttons.
#pragma once

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <string>
#include <vector>

namespace testfiles {

struct HandEditedFile {
  const char* name;
  std::string text;
};

inline std::vector<HandEditedFile> HandEditedBindingFiles() {
  const std::string w = SDL_GetScancodeName(SDL_SCANCODE_W);
  const std::string e = SDL_GetScancodeName(SDL_SCANCODE_E);
  const std::string north = SDL_GetGamepadStringForButton(SDL_GAMEPAD_BUTTON_NORTH);
  const std::string east = SDL_GetGamepadStringForButton(SDL_GAMEPAD_BUTTON_EAST);
  return {
      {"a key twice", "[keyboard1]\nlp=" + w + "\nlp=" + e + "\nmp=" + w + "\nmp=" + e +
                          "\n[gamepad1]\nhk=" + north + "\nhk=" + east + "\n"},
      {"a section twice", "[keyboard1]\nlp=" + w + "\n[gamepad1]\nhk=" + north +
                              "\n[keyboard1]\nlp=" + e + "\nmp=" + e + "\n[gamepad1]\nhk=" +
                              east + "\n"},
      {"blanks in the brackets",
       "[ keyboard1 ]\nlp=" + w + "\nmp=" + e + "\n[\tgamepad1 ]\nhk=" + north + "\n"},
      {"line ends CR LF",
       "[keyboard1]\r\nlp=" + w + "\r\nmp=" + e + "\r\n[gamepad1]\r\nhk=" + north + "\r\n"},
      {"comments and blanks", "# bindings\n[keyboard1]\n; lp=" + e + "\n  # mp=" + w +
                                  "\n  lp  =  " + w + "  \n\nmp =" + e + "\n[gamepad1]\n"},
      {"no closing bracket", "[keyboard1\nlp=" + w + "\nmp=" + e + "\n"},
      {"a key above every section", "mp=" + e + "\n[keyboard1]\nlp=" + w + "\n"},
  };
}

}  // namespace testfiles
