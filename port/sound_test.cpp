#include "port/port.h"

namespace port {

// The sound test is not built yet: no command goes out.
void Port::SoundTest() {}

}  // namespace port
