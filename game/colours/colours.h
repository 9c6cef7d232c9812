// Custom colours for the characters.
#pragma once

namespace velcor {

class Machine;

void RegisterColours();

namespace colours {
void BeforeFrame(Machine& machine);
}  // namespace colours

}  // namespace velcor
