#include "game/colours/colours.h"

namespace velcor {

// Not built yet: registers nothing and changes no colour.
void RegisterColours() {}

namespace colours {
void BeforeFrame(Machine&) {}
}  // namespace colours

}  // namespace velcor
