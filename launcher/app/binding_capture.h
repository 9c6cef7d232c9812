// What the Controllers page shows of the bindings and what its reset does to them: the texts of
// the key and gamepad chips, the gamepad test's lines and the return to the default layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/launcher_files.h"
#include "shared/bindings.h"

namespace launcher {

// SDL's name of a gamepad button or axis as a chip shows it ("a" reads "A / Cross (bottom)",
// "none" reads "Not set"); a name not in the table is shown as it is.
std::string pad_input_label(std::string_view sdl_name);

// The keyboard chip: "Not set" for 0, SDL's name of the scancode, or "none" when SDL has none.
std::string key_chip_text(int32_t scancode);

// The gamepad chip: SDL's name of the button, else of the axis, else "none", then shown through
// pad_input_label.
std::string pad_chip_text(recomp::PadInput input);

// A chip's text while its control waits for an input.
const char* waiting_chip_text(bool pad);

// The test view's "Buttons" line: SDL's names of the held buttons joined by two blanks, or
// "(press any button)".
std::string held_buttons_text(const std::vector<int>& held);

// The test view's "Sticks" line from the raw readings of axes 0 to 3.
std::string sticks_text(const int16_t axes[4]);

// The pad the test view shows: the chosen position, held within the connected pads.
int test_position(int test_pad, int count);

// "Controller " and the position counted from 1.
std::string controller_help(int position);

struct PlayerHeader {
  const char* title;
  const char* help;
};
PlayerHeader player_header(int players, int player);

// Gives player its default keys and gamepad inputs for every control of the table, then clears
// the other players' keys that now drive one of player's controls. Their gamepad inputs stay.
void reset_to_usual_layout(KeyTable& keys, PadTable& pads, port::BindingSpan controls, int player);

}  // namespace launcher
