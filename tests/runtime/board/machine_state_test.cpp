// The machine section of save states: round trips, layout and damaged or hostile data.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::LoadState;
using testing::SaveState;
using testing::TinyBoard;

// Offsets from the end of a saved machine with an empty chip-write queue.
enum TailOffset : size_t {
  // Each offset marks where a field starts, so its width is the step from the offset above: the
  // last write time fills the final 8 bytes, while the driver-pending flag at 25 is a single byte
  // before the count at 24.
  kLastWriteTime = 8,
  kHeadDue = 16,
  // Queue entries are stored between this count and the head-due time. Each queued entry therefore
  // adds 12 to this offset and to all those below it in the list; only the two times above keep
  // their place.
  kQueueCount = 24,
  kDriverPending = 25,
  kNextSampleTime = 33,
  kSampleIndex = 41,
  kNextSoundInterrupt = 49,
  kSoundTarget = 57,
  kZ80Bank = 58,
  kSoundRunning = 59,
  kObjectBank = 60,
  kHorizontal = 62,
  kReload1 = 64,
  kReload0 = 66,
  kRasterPosition = 68,
  kCounter1 = 70,
  kCounter0 = 72,
  kRasterPending = 73,
  kVblankPending = 74,
  kLineEnd = 82,
  kLine = 86,
  kFrameCounter = 94,
  // The start of the Z80 RAM. Being a distance from the end, it grows towards the front of the
  // file, so data that stops at size - kZ80Ram + 100 holds just the first 100 bytes of this RAM.
  kZ80Ram = 94 + 12 + 64 + 64 + 4096,
  kObjectRamCount = kZ80Ram + 4096 + 16384 + 8 + 16384 + 8,
};

// Offsets of the 68000's fields from the start of a saved machine.
enum HeadOffset : size_t {
  // A7 lies behind two 4-byte words, the eight data registers (32 bytes) and A0 to A6 (28 bytes).
  kA7 = 4 + 4 + 32 + 28,
  kPc = 4 + 4 + 64 + 4,
  kCycles = kPc + 4 + 8 + 2,
  kWaitCycles = kCycles + 8,
  kWaitPc = kWaitCycles + 8,
  kWaitSp = kWaitPc + 4,
  kWaiting = kWaitSp + 8,
};

// `at` counts from the start, unlike the distance from the end that Put takes. There is no bounds
// check, so the field must lie wholly inside the vector.
template <typename T>
void PutAt(std::vector<uint8_t>& bytes, size_t at, T value) {
  // Fields are packed without alignment, so they are copied bytewise; a cast pointer could be
  // misaligned.
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename T>
T GetAt(const std::vector<uint8_t>& bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// An idle wait of `cycles` at the saved PC and stack pointer, so that it holds at once.
void PutWait(std::vector<uint8_t>& s, uint64_t cycles) {
  PutAt<uint64_t>(s, kWaitCycles, cycles);
  // The wait is tied to a PC and a stack pointer. Copying both from the saved registers makes them
  // match as soon as the state is loaded, so the wait length is what the load has to judge.
  PutAt<uint32_t>(s, kWaitPc, GetAt<uint32_t>(s, kPc));
  PutAt<uint32_t>(s, kWaitSp, GetAt<uint32_t>(s, kA7));
  PutAt<uint8_t>(s, kWaiting, 1);
}

// One frame of 68000 cycles at speed 1.
constexpr uint64_t kFrame = uint64_t(Machine::kLines) * Machine::kLineCycles;

// Valid for the tail only while the saved queue is empty; otherwise the caller must add 12 per
// entry, as SizeAndLayout does.
template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t fromEnd, T value) {
  std::memcpy(bytes.data() + bytes.size() - fromEnd, &value, sizeof value);
}

template <typename T>
T Get(const std::vector<uint8_t>& bytes, size_t fromEnd) {
  T value;
  std::memcpy(&value, bytes.data() + bytes.size() - fromEnd, sizeof value);
  return value;
}

// Measures a part by saving it into an empty vector, so the result includes whatever tag the part
// writes. The part is taken by non-const reference because the same Serialize also loads.
template <typename Part>
size_t SectionSize(Part& part) {
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  part.Serialize(ar);
  return bytes.size();
}

// A board some way into its run, with the sound processor working and a few queued writes.
void RunSome(TinyBoard& b, int frames) {
  b.ReleaseSound();
  b->input1 = 0x0011;
  // Reload 60 makes the raster interrupt part of the run, and the next write selects object bank
  // 1, so the saved state differs from a freshly reset board.
  b->Write16(0x800150, 60);
  b->Write16(0x8040E0, 1);
  for (int f = 0; f < frames; ++f) b->RunFrame();
}

TEST(MachineState, SizeAndLayout) {
  TinyBoard b;
  Machine& m = *b;
  const std::vector<uint8_t> bytes = SaveState(m);
  const size_t parts = SectionSize(m.m68k) + SectionSize(m.z80) + SectionSize(m.qsound) +
                       SectionSize(m.video) + SectionSize(m.eeprom);
  // The parts are measured rather than written as numbers: a change inside one of them passes
  // here, while a field added to or removed from the machine itself changes the constant.
  EXPECT_EQ(bytes.size(), 303374u + parts);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<uint8_t>{0x48, 0x43, 0x41, 0x4D}));
  EXPECT_EQ(Get<uint64_t>(bytes, kNextSoundInterrupt), 32000u);
  // Sample 0 is due at floor(8,000,000 / 24,038) = 332 cycles.
  EXPECT_EQ(Get<uint64_t>(bytes, kNextSampleTime), 332u);
  EXPECT_EQ(Get<uint16_t>(bytes, kReload0), 0x1FF);
  EXPECT_EQ(Get<uint64_t>(bytes, kObjectRamCount), 16384u);

  // A queued write: 05, padding, 34 12, 00 00, padding, 2C 01 00 00.
  m.soundSide = Machine::SoundSide::Driver;
  // The padding and address are filled on purpose. This entry lies before queueHead, so none of
  // its bytes may reach the file.
  m.chipQueue.push_back(ChipWrite{0x05, 0xAA, 0x1234, 0x5555, 0xBB, 300});
  m.chipQueue.push_back(ChipWrite{0x06, 0, 1, 0, 0, 0});
  m.queueHead = 1;  // the first one was taken
  std::vector<uint8_t> queued = SaveState(m);
  // Two entries are in the vector but one is still waiting, so the file grows by one 12-byte entry
  // and the count reads 1.
  EXPECT_EQ(queued.size(), bytes.size() + 12);
  const uint8_t expected[] = {0x06, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Get<uint64_t>(queued, kQueueCount + 12), 1u);
  EXPECT_EQ(0, std::memcmp(queued.data() + queued.size() - 16 - 12, expected, 12));
  m.chipQueue.assign(1, ChipWrite{0x05, 0, 0x1234, 0, 0, 300});
  m.queueHead = 0;
  queued = SaveState(m);
  // The delay 300 is 0x012C, stored low byte first as 2C 01 00 00.
  const uint8_t entry[] = {0x05, 0, 0x34, 0x12, 0, 0, 0, 0, 0x2C, 0x01, 0, 0};
  EXPECT_EQ(0, std::memcmp(queued.data() + queued.size() - 16 - 12, entry, 12));
}

TEST(MachineState, RoundTripReproducesTheRun) {
  TinyBoard b;
  RunSome(b, 7);
  Machine& m = *b;
  // DriverWrite queues on the driver side, so the side is switched just long enough to put two
  // writes into the state.
  m.soundSide = Machine::SoundSide::Driver;
  m.DriverWrite(0x06, 0x1234, 500);
  m.DriverWrite(0x0E, 0x4321, 700);
  m.soundSide = Machine::SoundSide::Z80;
  const std::vector<uint8_t> saved = SaveState(m);
  // Saving must not disturb the machine either, since the reference run below continues from this
  // very point.
  EXPECT_EQ(SaveState(m), saved);  // equal states, equal bytes

  // Compares sound and pictures frame by frame, then the final state, which catches a difference
  // that has not yet become audible or visible.
  auto runAndRecord = [](Machine& x) {
    std::vector<int16_t> sound;
    std::vector<uint32_t> pictures;
    for (int f = 0; f < 5; ++f) {
      x.samples.clear();
      x.RunFrame();
      sound.insert(sound.end(), x.samples.begin(), x.samples.end());
      pictures.insert(pictures.end(), x.picture.begin(), x.picture.end());
    }
    return std::make_tuple(sound, pictures, SaveState(x));
  };
  const auto first = runAndRecord(m);

  // Into the same machine, after it ran on, and into a fresh one.
  bool all = false;
  ASSERT_TRUE(LoadState(m, saved, &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(SaveState(m), saved);
  EXPECT_EQ(runAndRecord(m), first);

  // The fresh board has no history in common with the saved one, so a field left out of the state
  // would show here even if it happened to survive in the first machine.
  TinyBoard fresh;
  ASSERT_TRUE(LoadState(*fresh, saved, &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(fresh->QueuedWrites(), 2u);
  EXPECT_EQ(fresh->frameCounter, 7u);
  EXPECT_EQ(fresh->objectBank, 1);
  EXPECT_EQ(fresh->soundCpuRunning, 1);
  EXPECT_EQ(runAndRecord(*fresh), first);
}

TEST(MachineState, LoadKeepsRamStorageAndOutsideFields) {
  TinyBoard b;
  RunSome(b, 3);
  const std::vector<uint8_t> saved = SaveState(*b);
  Machine& m = *b;
  // The 68000 holds a raw pointer to the work RAM. A load that reallocated the vector would leave
  // that pointer dangling, so the bytes have to be copied in place.
  const uint8_t* work = m.workRam.data();
  m.speed = 3;
  m.input2 = 0x0F00;
  m.samples.assign(10, 1);
  m.picture[5] = 0xABCDEF;
  ASSERT_TRUE(LoadState(m, saved));
  EXPECT_EQ(m.workRam.data(), work);
  EXPECT_EQ(m.m68k.workRam, work);
  EXPECT_EQ(m.speed, 3);
  EXPECT_EQ(m.input2, 0x0F00);
  EXPECT_EQ(m.samples.size(), 10u);
  EXPECT_EQ(m.picture[5], 0xABCDEFu);
}

TEST(MachineState, ShortDataFailsCleanly) {
  TinyBoard b;
  RunSome(b, 3);
  const std::vector<uint8_t> saved = SaveState(*b);
  const std::vector<uint8_t> reference = SaveState(*b);
  // The cuts run from no data at all, through 3 bytes of the 4-byte tag, to a single missing byte
  // of the last write time; size - 30 ends inside the next sample time.
  for (size_t cut : {size_t(0), size_t(3), size_t(100), size_t(5000), size_t(70000),
                     saved.size() - kZ80Ram + 100, saved.size() - 30, saved.size() - 1}) {
    TinyBoard t;
    RunSome(t, 1);
    std::vector<uint8_t> part(saved.begin(), saved.begin() + ptrdiff_t(cut));
    EXPECT_FALSE(LoadState(*t, part)) << cut;
    // The board still runs, with its RAM where it was.
    EXPECT_EQ(t->m68k.workRam, t->workRam.data());
    EXPECT_EQ(t->workRam.size(), 65536u);
    t->RunFrame();
    t->RunFrame();
  }
  // Cut inside the Z80 RAM: shared RAM loaded, Z80 RAM left as it was.
  TinyBoard t;
  t->sharedRam[0] = 0x77;
  t->z80Ram[0] = 0x66;
  std::vector<uint8_t> part(saved.begin(), saved.end() - ptrdiff_t(kZ80Ram) + 100);
  // A failed load is not rolled back: blocks read before the cut stay loaded, but a block that is
  // itself incomplete is not touched, even though 100 of its bytes were there.
  EXPECT_FALSE(LoadState(*t, part));
  EXPECT_EQ(t->sharedRam[0], b->sharedRam[0]);
  EXPECT_EQ(t->z80Ram[0], 0x66);
  EXPECT_EQ(reference, saved);
}

TEST(MachineState, HostileValuesAreRefused) {
  TinyBoard b;
  RunSome(b, 4);
  const std::vector<uint8_t> saved = SaveState(*b);
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers; each one edits its
    // own copy of the saved bytes.
    void (*patch)(std::vector<uint8_t>&);
  } cases[] = {
      {"object bank 2", [](std::vector<uint8_t>& s) { Put<uint8_t>(s, kObjectBank, 2); }},
      {"object bank 255", [](std::vector<uint8_t>& s) { Put<uint8_t>(s, kObjectBank, 255); }},
      {"Z80 bank 0x40", [](std::vector<uint8_t>& s) { Put<uint8_t>(s, kZ80Bank, 0x40); }},
      {"line 262", [](std::vector<uint8_t>& s) { Put<int32_t>(s, kLine, 262); }},
      {"line -1", [](std::vector<uint8_t>& s) { Put<int32_t>(s, kLine, -1); }},
      {"line 0x7FFFFFFF", [](std::vector<uint8_t>& s) { Put<int32_t>(s, kLine, 0x7FFFFFFF); }},
      {"raster counter 0xFFFF", [](std::vector<uint8_t>& s) { Put<uint16_t>(s, kCounter0, 0xFFFF); }},
      {"raster reload 0x8000", [](std::vector<uint8_t>& s) { Put<uint16_t>(s, kReload1, 0x8000); }},
      {"horizontal position 0x1FF",
       [](std::vector<uint8_t>& s) { Put<uint16_t>(s, kHorizontal, 0x1FF); }},
      {"line end far ahead of the 68000",
       [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kLineEnd, uint64_t(1) << 62); }},
      {"sound target far ahead",
       [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kSoundTarget, uint64_t(1) << 62); }},
      {"sound interrupt far behind",
       [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kNextSoundInterrupt, 0); }},
      {"sound interrupt far ahead",
       [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kNextSoundInterrupt, ~uint64_t(0)); }},
      {"sample time far behind", [](std::vector<uint8_t>& s) {
         // Time 332 is exactly right for sample 0, so the pair agrees with itself and can be
         // refused only for lying far behind the sound clock.
         Put<uint64_t>(s, kNextSampleTime, 332);
         Put<uint64_t>(s, kSampleIndex, 0);
       }},
      {"sample index past the end of time",
       [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kSampleIndex, ~uint64_t(0) / 2); }},
      {"pending flag 2", [](std::vector<uint8_t>& s) { Put<uint8_t>(s, kVblankPending, 2); }},
      {"queue count huge", [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kQueueCount, ~uint64_t(0) / 4); }},
      {"object RAM count wrong",
       [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kObjectRamCount, 16385); }},
      {"object RAM count huge",
       [](std::vector<uint8_t>& s) { Put<uint64_t>(s, kObjectRamCount, ~uint64_t(0)); }},
      {"wrong tag", [](std::vector<uint8_t>& s) { s[0] = 'X'; }},
      {"68000 cycles near 2^64, the line end with them", [](std::vector<uint8_t>& s) {
         // Moving both values together keeps their distance normal, so only a limit on the count
         // itself can refuse them. With 5000 cycles left, the counter would wrap within five lines
         // of 1024.
         PutAt<uint64_t>(s, kCycles, ~uint64_t(0) - 5000);
         Put<uint64_t>(s, kLineEnd, ~uint64_t(0) - 5000);
       }},
      {"68000 cycles past 2^48, the line end with them", [](std::vector<uint8_t>& s) {
         // One cycle past the line's end is ordinary, since an instruction may overrun it; the
         // size of the count is the only thing wrong.
         PutAt<uint64_t>(s, kCycles, (uint64_t(1) << 48) + 1);
         Put<uint64_t>(s, kLineEnd, uint64_t(1) << 48);
       }},
      {"68000 far past its line's end", [](std::vector<uint8_t>& s) {
         // The line end stays plausible here. At 1024 cycles a line, it would need 2^30 lines to
         // catch up, and the 68000 would stand still all that time.
         PutAt<uint64_t>(s, kCycles, Get<uint64_t>(s, kLineEnd) + (uint64_t(1) << 40));
       }},
      {"idle wait of 2^63 cycles", [](std::vector<uint8_t>& s) { PutWait(s, uint64_t(1) << 63); }},
      {"idle wait a cycle over a frame", [](std::vector<uint8_t>& s) { PutWait(s, kFrame + 1); }},
      {"idle wait not yet begun, of 2^63 cycles",
       [](std::vector<uint8_t>& s) { PutAt<uint64_t>(s, kWaitCycles, uint64_t(1) << 63); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = saved;
    c.patch(bytes);
    TinyBoard t;
    // The target has its own running state, so the checks below cover a mixture of its old values
    // and those loaded before the refusal.
    RunSome(t, 2);
    EXPECT_FALSE(LoadState(*t, bytes)) << c.name;
    Machine& m = *t;
    // Values that select a bank or a line must be in range even after a refused load, because the
    // board goes on using them.
    EXPECT_LE(m.objectBank, 1) << c.name;
    EXPECT_LE(m.z80Bank, 15) << c.name;
    EXPECT_GE(m.line, 0) << c.name;
    EXPECT_LT(m.line, 262) << c.name;
    EXPECT_EQ(m.objectRam.size(), 16384u) << c.name;
    EXPECT_EQ(m.workRam.data(), m.m68k.workRam) << c.name;
    // Whatever was loaded, frames run in bounded time and make a bounded number of samples,
    // and the 68000 runs its program again.
    const uint32_t count = m.m68k.d[0];
    for (int f = 0; f < 3; ++f) {
      m.samples.clear();
      m.RunFrame();
      // Samples come in stereo pairs. A frame makes 403 or 404, and a running Z80 that overruns a
      // line's end can bring that to 405.
      EXPECT_LE(m.samples.size(), 2u * 405) << c.name;
    }
    EXPECT_NE(m.m68k.d[0], count) << c.name;
  }
}

// An idle wait of up to a frame, at the board's speed, is one the board can hold.
TEST(MachineState, IdleWaitOfAFrameLoads) {
  TinyBoard b;
  RunSome(b, 2);
  std::vector<uint8_t> saved = SaveState(*b);
  for (int speed : {1, 3}) {
    // The shortest wait, the longest accepted one and one cycle more. A frame is 262 x 1024 =
    // 268,288 cycles at speed 1 and 804,864 at speed 3.
    for (uint64_t wait : {uint64_t(1), kFrame * speed, kFrame * speed + 1}) {
      std::vector<uint8_t> bytes = saved;
      PutWait(bytes, wait);
      TinyBoard t;
      // Speed is not part of the state and sets the limit for the wait, so it has to be in place
      // before the load.
      t->speed = speed;
      EXPECT_EQ(LoadState(*t, bytes), wait <= kFrame * speed) << speed << " " << wait;
      // This holds for the refused length too: the load fails, yet the wait remains set and must
      // still end within the two frames below.
      EXPECT_TRUE(t->m68k.waiting);
      const uint32_t count = t->m68k.d[0];
      t->RunFrame();
      // A wait of a whole frame can use up the first one; the second gives the program time to
      // change D0.
      t->RunFrame();
      EXPECT_FALSE(t->m68k.waiting) << speed << " " << wait;
      EXPECT_NE(t->m68k.d[0], count) << speed << " " << wait;
    }
  }
}

TEST(MachineState, QueueLoadedFromAStateIsTidy) {
  TinyBoard b;
  Machine& m = *b;
  m.soundSide = Machine::SoundSide::Driver;
  m.DriverWrite(0x06, 0x1234, 10);
  std::vector<uint8_t> bytes = SaveState(m);
  // Padding and address bytes set in the file are not kept.
  bytes[bytes.size() - 16 - 12 + 1] = 0xEE;
  // The entry starts 28 bytes from the end. Byte 1 is the first padding, byte 4 belongs to the
  // address and byte 7 to the second padding.
  bytes[bytes.size() - 16 - 12 + 4] = 0xEE;
  bytes[bytes.size() - 16 - 12 + 7] = 0xEE;
  TinyBoard t;
  t->soundSide = Machine::SoundSide::Driver;
  ASSERT_TRUE(LoadState(*t, bytes));
  ASSERT_EQ(t->QueuedWrites(), 1u);
  EXPECT_EQ(t->queueHead, 0u);
  EXPECT_EQ(t->chipQueue[0].pad0, 0);
  EXPECT_EQ(t->chipQueue[0].address, 0);
  EXPECT_EQ(t->chipQueue[0].pad1, 0);
  // Had any of the three changed bytes been kept, saving again would write it back and the files
  // would differ.
  EXPECT_EQ(SaveState(*t), SaveState(m));
}

}  // namespace
}  // namespace velcor
