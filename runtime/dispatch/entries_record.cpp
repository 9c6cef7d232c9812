// --record-entries: addresses reached where no translated block begins, for the translator's
// next run. Readers merge them as sets, so the vectors are compacted now and then: sorted and
// stripped of duplicates whenever they have doubled since the last compaction (and hold more
// than 100,000), which keeps an append amortised constant.
#include <algorithm>

#include "runtime/dispatch/native_lookup.h"
#include "runtime/m68k/m68k.h"


namespace velcor {

template <typename T>
void RecordEntry(std::vector<T>& entries, size_t& compactAt, T address) {
  entries.push_back(address);
  if (entries.size() > std::max(compactAt, kCompactAbove)) {
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    compactAt = 2 * entries.size();
  }
}
template void RecordEntry(std::vector<uint16_t>&, size_t&, uint16_t);

void M68K::Record(uint32_t address) {
  if (!recording || (address & 1) || address >= programSize) return;
  if (BuildNativeLookup().RoutineAt(address)) return;
  RecordEntry(recordedEntries, recordedCompactAt, address);
}

}  // namespace velcor
