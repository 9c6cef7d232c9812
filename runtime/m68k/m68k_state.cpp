// The 68000 record's reset, bus access, --watch reports and save-state section.
#include "runtime/diagnostics.h"
#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_native.h"

namespace velcor {

int gWatchReportsLeft = 2000;
int gIllegalReportsLeft = 8;

void M68K::Reset(bool full) {
  if (full) {
    for (auto& r : d) r = 0;
    for (auto& r : a) r = 0;
    interruptLevel = 0;
  }
  uint32_t sp = uint32_t(bus->Fetch16(0)) << 16 | bus->Fetch16(2);
  uint32_t start = uint32_t(bus->Fetch16(4)) << 16 | bus->Fetch16(6);
  a[7] = sp;
  pc = start;
  otherSp = 0;
  c = v = z = n = x = 0;
  s = 1;
  t = 0;
  mask = 7;
  stopped = false;
  nativeDepth = 0;
}

uint32_t M68K::Read(uint32_t address, unsigned size) {
  if (size == 0) return bus->Read8(address & 0xFFFFFF);
  uint32_t high = bus->Read16(address & 0xFFFFFE);
  if (size == 1) return high;
  return high << 16 | bus->Read16((address + 2) & 0xFFFFFE);
}

uint32_t M68K::ReadProgram(uint32_t address, unsigned size) {
  uint16_t w = bus->Fetch16(address & 0xFFFFFE);
  if (size == 0) return address & 1 ? w & 0xFF : w >> 8;
  if (size == 1) return w;
  return uint32_t(w) << 16 | bus->Fetch16((address + 2) & 0xFFFFFE);
}

void M68K::Write(uint32_t address, unsigned size, uint32_t value) {
  unsigned i = native::SizeIndex(size);
  Watch(address & 0xFFFFFF, native::kSizeBytes[i], value & native::kSizeMask[i]);
  if (size == 0) {
    bus->Write8(address & 0xFFFFFF, uint8_t(value));
  } else if (size == 1) {
    bus->Write16(address & 0xFFFFFE, uint16_t(value));
  } else {
    bus->Write16(address & 0xFFFFFE, uint16_t(value >> 16));
    bus->Write16((address + 2) & 0xFFFFFE, uint16_t(value));
  }
}

uint32_t M68K::Fetch32() {
  uint32_t high = Fetch();
  return high << 16 | Fetch();
}

void M68K::Push16(uint16_t value) {
  a[7] -= 2;
  Watch(a[7] & 0xFFFFFF, 2, value);
  bus->Write16(a[7] & 0xFFFFFE, value);
}

uint16_t M68K::Pop16() {
  uint16_t w = bus->Read16(a[7] & 0xFFFFFE);
  a[7] += 2;
  return w;
}

void Push32(M68K& m, uint32_t value) {
  m.a[7] -= 4;
  m.Watch(m.a[7] & 0xFFFFFF, 4, value);
  m.bus->Write16(m.a[7] & 0xFFFFFE, uint16_t(value >> 16));
  m.bus->Write16((m.a[7] + 2) & 0xFFFFFE, uint16_t(value));
}

uint32_t Pop32(M68K& m) {
  uint32_t high = m.bus->Read16(m.a[7] & 0xFFFFFE);
  uint32_t value = high << 16 | m.bus->Read16((m.a[7] + 2) & 0xFFFFFE);
  m.a[7] += 4;
  return value;
}

void M68K::WatchReport(uint32_t address, unsigned bytes, uint32_t value) {
  Report(gWatchReportsLeft, "watch: %06X writes %0*X to %06X (cycle %llu)", instructionAddress,
         int(bytes * 2), value, address, static_cast<unsigned long long>(cycles));
}

void M68K::Serialize(Archive& ar) {
  ar.Tag(MakeTag("M68K"));
  for (auto& r : d) ar.Raw(r);
  for (auto& r : a) ar.Raw(r);
  ar.Raw(otherSp);
  ar.Raw(pc);
  ar.Raw(c);
  ar.Raw(v);
  ar.Raw(z);
  ar.Raw(n);
  ar.Raw(x);
  ar.Raw(s);
  ar.Raw(t);
  ar.Raw(mask);
  uint8_t stop = stopped;
  ar.Raw(stop);
  ar.Raw(interruptLevel);
  ar.Raw(cycles);
  ar.Raw(waitCycles);
  ar.Raw(waitPc);
  ar.Raw(waitSp);
  ar.Raw(waitFlag);
  uint8_t wait = waiting;
  ar.Raw(wait);
  if (!ar.saving) {
    // A damaged state must not leave values the record cannot hold.
    stopped = stop != 0;
    waiting = wait != 0;
    for (uint8_t* f : {&c, &v, &z, &n, &x, &s, &t}) *f &= 1;
    mask &= 7;
    interruptLevel &= 7;
  }
}

}  // namespace velcor
