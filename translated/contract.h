// Everything translated routines may use, and the one header a folder of them includes:
// - the 68000 record (registers, flags, cycle counter and target, native call depth, the bus and
//   the memory views) with Interpret, Exception, Pop16 and Read; TestCondition;
// - the 68000 support functions of velcor::native (flags, status register, memory fast paths);
// - RunHook, for the hook points;
// - the Z80 record with its member operations and the flag bits of F;
// - native::NotHere and z80native::NotHere, for an entry where a routine has no block;
// - the table types and the two tables the folder defines, kNativeCode and kZ80Code.
#pragma once

#include "runtime/dispatch/not_here.h"
#include "runtime/dispatch/run_hook.h"
#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_native.h"
#include "runtime/z80/z80.h"
#include "translated/native_code.h"
