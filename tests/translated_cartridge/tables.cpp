// The tables of the translated test cartridge: every block with its routine and the bytes it
// covers, and the hook point.
#include "translated/contract.h"

namespace velcor {

// Ties the start address of each translated block to its routine and its byte range, and publishes
// the arrays through kNativeCode and kZ80Code. A routine with several blocks is listed once per
// block, and its switch on the program counter picks the label. So an address listed here needs a
// matching case there, or the routine ends in NotHere.
void fn_000100(M68K& m);
void fn_000148(M68K& m);
void fn_000158(M68K& m);
void fn_0001A6(M68K& m);
void fn_000208(M68K& m);

namespace {

constexpr NativeEntry kBlocks[] = {
    {0x100, fn_000100}, {0x104, fn_000100}, {0x114, fn_000100}, {0x132, fn_000100},
    {0x134, fn_000100}, {0x13E, fn_000100}, {0x148, fn_000148}, {0x152, fn_000148},
    {0x158, fn_000158}, {0x162, fn_000158}, {0x1A6, fn_0001A6}, {0x1B0, fn_0001A6},
    {0x1BC, fn_0001A6}, {0x208, fn_000208}, {0x218, fn_000208}, {0x21E, fn_000208},
    {0x220, fn_000208}, {0x228, fn_000208},
};
// Same order as kBlocks, each begin equal to the block's address.
constexpr BlockRange kRanges[] = {
    {0x100, 0x104}, {0x104, 0x114}, {0x114, 0x132}, {0x132, 0x134}, {0x134, 0x13E},
    {0x13E, 0x140}, {0x148, 0x152}, {0x152, 0x158}, {0x158, 0x162}, {0x162, 0x168},
    {0x1A6, 0x1B0}, {0x1B0, 0x1BC}, {0x1BC, 0x1C6}, {0x208, 0x218}, {0x218, 0x21E},
    {0x21E, 0x220}, {0x220, 0x228}, {0x228, 0x22A},
};
// The address fn_000148 passes to RunHook.
constexpr uint32_t kHookPoints[] = {0x148};

}  // namespace

const NativeCode kNativeCode{kBlocks, kRanges, kHookPoints};

}  // namespace velcor

// Declared outside velcor because routines_z80.cpp defines them at global scope.
void zfn_0000(velcor::Z80& z);
void zfn_0038(velcor::Z80& z);
void zfn_00FA(velcor::Z80& z);
void zfn_0107(velcor::Z80& z);

namespace velcor {

namespace {

constexpr Z80Entry kZ80Blocks[] = {
    {0x0000, zfn_0000}, {0x0038, zfn_0038}, {0x00E5, zfn_0000}, {0x00F0, zfn_0000},
    {0x00FA, zfn_00FA}, {0x0104, zfn_00FA}, {0x0107, zfn_0107},
};
// The gap from 0x00F7 to 0x00FA is the untranslated call between two blocks.
constexpr BlockRange kZ80Ranges[] = {
    {0x0000, 0x0009}, {0x0038, 0x0042}, {0x00E5, 0x00F0}, {0x00F0, 0x00F7},
    {0x00FA, 0x0104}, {0x0104, 0x0107}, {0x0107, 0x0115},
};

}  // namespace

const Z80Code kZ80Code{kZ80Blocks, kZ80Ranges};

}  // namespace velcor
