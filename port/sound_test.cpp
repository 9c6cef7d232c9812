/*
 * Drives the sound side with made-up data that depends only on the seed. SoundTest first has
 * PrepareSoundImage fill free slots of the song table, then writes one command whenever the
 * command area is free. Every choice is drawn from one generator state handed along by reference,
 * so adding, removing or reordering a draw changes everything made after it.
 */
#include "port/sound_test.h"

#include <algorithm>

#include "port/port.h"
#include "runtime/board/machine.h"

namespace port {

namespace {

constexpr uint32_t kEntryStart = 0x30000;
constexpr int kEntries = 150;

using Bytes = std::vector<uint8_t>;

// Holds a reference, so each draw moves the caller's state on.
struct Random {
  uint64_t& state;
  uint32_t operator()() { return SoundTestDraw(state); }
};

// Low byte first: 34 12 reads as 0x1234. A pair not wholly inside the image reads as 0.
unsigned Low16(const Bytes& image, uint64_t at) {
  return at + 2 <= image.size() ? image[at] | image[at + 1] << 8 : 0;
}

// Fills in a two-byte length, high byte first, that counts what follows the field, so call it once
// the body is complete. With the field at 10 and 20 bytes in all, it writes 00 08.
void PutLength(Bytes& b, size_t field) {
  size_t n = b.size() - (field + 2);
  b[field] = uint8_t(n >> 8);
  b[field + 1] = uint8_t(n);
}

// Appends four to six bytes, as two of them are optional; this is why enclosing lengths are filled
// in afterwards.
void Note(Bytes& b, Random& r, bool a) {
  b.push_back(uint8_t(0x80 | (r() & 0x3F)));
  b.push_back(uint8_t((r() % 48 + 36) | (a ? 0x80 : 0)));
  if ((r() & 3) == 0) b.push_back(uint8_t(0x81 + r() % 3));
  b.push_back(uint8_t(r() & 0x7F));
  if (r() % 5 == 0) b.push_back(0x01);
  b.push_back(uint8_t(r() % 60 + 1));
}

void EffectA(Bytes& b, Random& r) {
  b.assign(11, 0);
  // Drawn here though used only for b[7]; moving it would shift the draws between.
  uint32_t u = r();
  b[0] = uint8_t(0x80 | (r() & 0x0F));
  b[1] = uint8_t(r() & 0x1F);
  if (r() % 6 == 0) b[1] |= 0x80;
  b[3] = uint8_t(r() % 120 + 1);
  b[5] = uint8_t(r() % 100);
  b[6] = uint8_t(r() & 0x7F);
  b[7] = (u & 1) == 0 ? 0 : uint8_t(0x80 | (r() & 1));
  b[8] = uint8_t(r() % 60);
  b[9] = uint8_t(r() % 48 + 48);
  b[10] = uint8_t(r());
}

void EffectB(Bytes& b, Random& r) {
  b.assign(5, 0);
  b[0] = uint8_t(0x90 | (r() % 3));
  b[1] = uint8_t(r() & 0x1F);
  if ((r() & 3) == 0) b[1] |= 0x80;
  b[2] = uint8_t(r() & 0x7F);
  b[4] = uint8_t(r() % 60);
}

void Track(Bytes& t, Random& r, bool plain) {
  uint32_t d[18];
  // All eighteen draws are taken up front, so d[n] depends only on its place in this array.
  for (uint32_t& v : d) v = r();
  const uint8_t fixed[] = {
      0xC1, 0x01, uint8_t(d[0]),
      0xC2, 0x00,
      0xC4, uint8_t(d[1] % 60),
      0xC6, uint8_t((d[2] & 0x3F) | 0x40),
      0xC8, uint8_t((d[3] & 0x3F) | 0x40),
      0xDE, uint8_t(d[4]),
      0xDF, uint8_t(d[5]),
      0xDF, uint8_t(d[6]),
      0xDC, uint8_t(d[7]),
      0xDD, uint8_t(d[8]),
      0xDD, uint8_t(d[9]),
      0xC3, uint8_t(d[10]),
      0xE1, uint8_t(d[11] & 0x7F),
      0xC5, uint8_t(d[12] & 0x7F),
      0xE2, uint8_t(d[13] & 0x7F),
      0xE0, uint8_t(d[14] & 1),
      0xE3, uint8_t(d[15] % 48),
      0xC9, uint8_t(d[16] & 0x7F),
      0xE6, uint8_t(d[17] & 0x7F),
  };
  t.assign(fixed, fixed + sizeof fixed);
  if (plain) {
    t.push_back(0xC7);
    t.push_back(uint8_t(r() & 0x7F));
  }
  t.push_back(0xC0);
  t.push_back(0xD3);
  Note(t, r, false);

  t.insert(t.end(), {0xDB, 0, 0});
  // Where the two zero bytes begin; PutLength later counts both notes and the 0xD7 pair.
  size_t loop = t.size() - 2;
  Note(t, r, true);
  Note(t, r, false);
  // A drawn 0 is written as 2, so the count is 1 to 3 and 2 comes up twice as often.
  uint8_t times = uint8_t(r() & 3);
  t.push_back(0xD7);
  t.push_back(times == 0 ? 2 : times);
  PutLength(t, loop);

  t.insert(t.end(), {0xCD, 0, 0, 0xCB});
  // Three back, not two: the 0xCB after the field is already part of the counted body.
  size_t branch = t.size() - 3;
  Note(t, r, false);
  t.push_back(0xCA);
  PutLength(t, branch);
  Note(t, r, false);

  t.insert(t.end(), {0xCC, 0, 0});
  size_t call = t.size() - 2;
  Note(t, r, false);
  PutLength(t, call);

  t.push_back(0xCB);
  t.push_back(0xFF);
}

void Song(Bytes& b, Random& r, uint32_t kind) {
  // A kind other than 4 stops at the first test and makes no draw here.
  bool plain = kind == 4 && r() % 3 == 0;
  // One byte and sixteen two-byte track offsets; an offset left at 0 has no track.
  b.assign(33, 0);
  b[0] = plain ? 0 : uint8_t(r() % 48 + 1);
  Bytes track;
  for (unsigned j = 0; j < 16; j++) {
    if ((r() & 3) != 0) continue;
    // Taken before the track is appended, counted from the entry's start: the first track gives
    // 33, stored as 00 21.
    b[1 + 2 * j] = uint8_t(b.size() >> 8);
    b[2 + 2 * j] = uint8_t(b.size());
    Track(track, r, plain);
    b.insert(b.end(), track.begin(), track.end());
  }
}

// Of five equally likely kinds, 0 and 1 make EffectA, 2 makes EffectB, 3 and 4 a song.
void MakeEntry(Bytes& b, Random& r) {
  uint32_t kind = r() % 5;
  if (kind <= 1) EffectA(b, r);
  else if (kind == 2) EffectB(b, r);
  else Song(b, r, kind);
}

}  // namespace

// A linear congruential step, wrapping at 64 bits. The upper bits are returned because the low
// ones of such a generator repeat after short periods.
uint32_t SoundTestDraw(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return uint32_t(state >> 33);
}

void PrepareSoundImage(Bytes& image, uint64_t& state) {
  Random r{state};
  uint64_t w = Low16(image, 0x3FE4);
  for (uint64_t k = 0; k < 10; k++) {
    if (w + 0x145 + 8 * k < image.size()) image[w + 0x145 + 8 * k] = 0;
    if (w + 0x191 + 8 * k < image.size()) image[w + 0x191 + 8 * k] |= 0x80;
  }

  uint64_t table = Low16(image, 0x3FE0);
  // The slot count is stored high byte first, unlike the pointer that leads to it. Slots are four
  // bytes each from table + 5: a table at 0 in an image of 105 bytes is cut to 25.
  uint64_t slots = table + 2 <= image.size() ? image[table] << 8 | image[table + 1] : 0;
  // Only slots that lie wholly inside the image.
  if (table + 5 + 4 * slots > image.size())
    slots = image.size() > table + 5 ? (image.size() - table - 5) / 4 : 0;
  uint64_t cursor = 0;
  uint64_t at = kEntryStart;
  Bytes entry;
  for (int n = 0; n < kEntries; n++) {
    // Made even when no slot is left, so the draws that follow don't depend on how full the table
    // was.
    MakeEntry(entry, r);
    for (; cursor < slots; cursor++) {
      uint8_t* slot = &image[table + 5 + 4 * cursor];
      // Free means three zero bytes. An entry too long for the rest of the image fails at every
      // slot and so uses up the cursor.
      if (slot[0] == 0 && slot[1] == 0 && slot[2] == 0 && at + entry.size() <= image.size()) break;
    }
    if (cursor >= slots) continue;  // no room: this and every later entry is dropped
    uint8_t* slot = &image[table + 5 + 4 * cursor];
    // The entry's address, high byte first: 0x30000 becomes 03 00 00. The slot's fourth byte is
    // left as it was.
    slot[0] = uint8_t(at >> 16);
    slot[1] = uint8_t(at >> 8);
    slot[2] = uint8_t(at);
    std::copy(entry.begin(), entry.end(), image.begin() + std::ptrdiff_t(at));
    at += entry.size();
    cursor++;
  }
}

void MakeSoundCommand(uint8_t* area, uint64_t& state, uint16_t& count) {
  Random r{state};
  std::fill(area, area + 15, 0);
  // Eleven draws in sixteen make a numbered command, the others one that starts with 0xFF.
  if ((r() & 0x0F) < 11) {
    uint16_t number = count++;
    uint8_t h = r() % 3 == 0 ? 0 : uint8_t(r() & 7);
    area[0] = uint8_t(number >> 8);
    area[1] = uint8_t(number);
    area[6] = h;
    area[7] = uint8_t(r() % 36);
    area[8] = uint8_t(r() % 36);
    area[9] = uint8_t(r() % 3);
    area[10] = uint8_t(r());
    area[11] = uint8_t(r() % 3);
    area[12] = uint8_t(r());
  } else {
    // Codes listed twice come up twice as often. The last argument is chosen by place, not code:
    // places 2 and 3 draw 0 to 15, place 5 draws 0 to 2, the others a full byte.
    static const uint8_t kCodes[19] = {0, 1, 2, 2, 3, 4, 5, 6, 7, 6, 7, 8, 9, 12, 13, 12, 13, 8, 9};
    uint32_t k = r() % 19;
    area[0] = 0xFF;
    area[1] = kCodes[k];
    area[2] = uint8_t(r());
    area[3] = (r() & 1) ? 0xFF : uint8_t(r() & 3);
    area[4] = k == 2 || k == 3 ? uint8_t(r() & 0x0F) : k == 5 ? uint8_t(r() % 3) : uint8_t(r());
  }
  // Written after the rest of the command. SoundTest writes only while this byte is 0xFF, so the 0
  // holds the next command back.
  area[15] = 0;
}

void Port::SoundTest() {
  velcor::Machine& m = *machine;
  m.soundTest = (options.sound_test_seed & 3) == 0;
  const uint8_t* shared = m.sharedRam;
  // At least 1, as it divides the frame counter below.
  uint64_t every = uint64_t(std::max(1, options.sound_test_every));
  if (shared[0xFFD] != 0x88 || shared[0xFFF] != 0xFF) return;
  // With every at 30, the first frame that can pass is 420.
  if (m.frameCounter < 400 || m.frameCounter % every != 0 || shared[0x0F] != 0xFF) return;
  // 0 means not started: the image is changed once, before the first command, and the commands
  // draw on from the state that leaves.
  if (sound_test_state == 0) {
    sound_test_state = options.sound_test_seed;
    PrepareSoundImage(rom.sound_program, sound_test_state);
  }
  MakeSoundCommand(m.sharedRam, sound_test_state, sound_test_count);
}

}  // namespace port
