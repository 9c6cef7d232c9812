/*
 * Spreads the translator's lists of blocks and address ranges into arrays indexed by address, so a
 * lookup costs one array read. The fill functions overwrite whatever the given table held; the
 * build functions fill one static table at the first call and hand out that same table afterwards.
 */
#include "runtime/dispatch/native_lookup.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace velcor {

void FillNativeLookup(NativeLookup& lookup, const NativeCode& code) {
  uint32_t limit = 0;
  for (const BlockRange& r : code.ranges) limit = std::max(limit, r.end);
  for (const NativeEntry& e : code.blocks) limit = std::max(limit, e.address + 2);
  lookup.limit = limit;
  // The extra slot serves an odd limit: with 0x101, address 0x100 has index 0x80 and needs 0x81
  // slots.
  lookup.routines.assign(limit / 2 + 1, nullptr);
  lookup.inside.assign(limit / 2 + 1, 0);
  for (const NativeEntry& e : code.blocks) lookup.routines[e.address / 2] = e.routine;
  for (const BlockRange& r : code.ranges)
    for (uint32_t a = r.begin; a < r.end; a += 2) lookup.inside[a / 2] = 1;
}

void FillZ80Lookup(Z80Lookup& lookup, const Z80Code& code) {
  std::fill(std::begin(lookup.routines), std::end(lookup.routines), nullptr);
  std::fill(std::begin(lookup.inside), std::end(lookup.inside), 0);
  for (const Z80Entry& e : code.blocks) lookup.routines[e.address] = e.routine;
  for (const BlockRange& r : code.ranges)
    for (uint32_t a = r.begin; a < r.end && a < std::size(lookup.inside); ++a)
      lookup.inside[a] = 1;
}

const NativeLookup& BuildNativeLookup() {
  static const NativeLookup lookup = [] {
    NativeLookup l;
    FillNativeLookup(l, kNativeCode);
    return l;
  }();
  return lookup;
}

const Z80Lookup& BuildZ80Lookup() {
  // Held on the heap because 65,536 routine pointers make a large local.
  static const std::unique_ptr<Z80Lookup> lookup = [] {
    auto l = std::make_unique<Z80Lookup>();
    FillZ80Lookup(*l, kZ80Code);
    return l;
  }();
  return *lookup;
}

}  // namespace velcor
