// Forces a small function inline: the interpreters' dispatch and the line renderers are large
// functions that the compiler would otherwise leave calls in.
#pragma once

#define VELCOR_ALWAYS_INLINE [[gnu::always_inline]] inline
