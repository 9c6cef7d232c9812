// The tables of a build without translated code.
#include "translated/native_code.h"

namespace velcor {

const NativeCode kNativeCode{};
const Z80Code kZ80Code{};

}  // namespace velcor
