// Entries into the hand-translated routines, counted by the routines themselves, so that a test
// can tell a routine that ran from the interpreter doing the same work.
#pragma once

namespace velcor::testing {

struct Entered {
  int fn_000400 = 0, fn_000430 = 0, zfn_0000 = 0, zfn_0010 = 0;
  int fn_000460 = 0, zfn_0020 = 0;
  unsigned deepest = 0;  // the largest native call depth the nesting routines were entered at
};
inline Entered gEntered;

}  // namespace velcor::testing
