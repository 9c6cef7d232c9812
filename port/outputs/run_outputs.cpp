/*
 * Computes the run's state hash and writes its closing files. StateHash feeds its items through
 * one running CRC, so their order and widths are part of the result. Finish closes the log, then
 * saves the movie, the EEPROM words and the entry files, going on to the next when a movie or
 * EEPROM save fails.
 */
#include <zlib.h>

#include <cstdio>

#include "port/outputs/files.h"
#include "port/outputs/not_saved.h"
#include "port/port.h"
#include "runtime/board/machine.h"

namespace port {

namespace {

class Crc {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const Bytef*>(data);
    while (size > 0) {
      // zlib takes the length as a uInt, so a larger buffer goes in pieces of at most 1 GiB; the
      // running CRC comes out the same.
      uInt n = size > 0x40000000 ? 0x40000000 : uInt(size);
      value_ = crc32(value_, p, n);
      p += n;
      size -= n;
    }
  }
  template <typename T>
  void Number(T v) {
    uint8_t b[sizeof(T)];
    // Low byte first on every host: a uint16_t 0x1234 is fed as 34 12.
    for (size_t i = 0; i < sizeof(T); i++) b[i] = uint8_t(uint64_t(v) >> (8 * i));
    Bytes(b, sizeof b);
  }
  uint32_t Value() const { return uint32_t(value_); }

 private:
  uLong value_ = crc32(0L, Z_NULL, 0);
};

}  // namespace

uint32_t Port::StateHash() const {
  const velcor::Machine& m = *machine;
  Crc crc;
  if (!options.hash_picture) {
    const velcor::M68K& c = m.m68k;
    for (uint32_t d : c.d) crc.Number(d);
    for (uint32_t a : c.a) crc.Number(a);
    crc.Number(c.pc);
    // Packs the separate flags into the 68000's status register layout: c, z and s set with mask 7
    // give 0x2705.
    crc.Number(uint16_t(c.c | c.v << 1 | c.z << 2 | c.n << 3 | c.x << 4 | c.mask << 8 |
                        c.s << 13 | c.t << 15));
    crc.Number(c.cycles);
    crc.Bytes(m.workRam.data(), m.workRam.size());
    crc.Bytes(m.graphicsRam.data(), m.graphicsRam.size());
    crc.Bytes(m.objectRam.data(), m.objectRam.size());
    if (options.hash_game) {
      // With hash_game, byte 5 of the shared RAM and the Z80's RAM, registers and cycles stay out,
      // so runs that differ only there hash alike.
      crc.Bytes(m.sharedRam, 5);
      crc.Bytes(m.sharedRam + 6, sizeof m.sharedRam - 6);
    } else {
      crc.Bytes(m.sharedRam, sizeof m.sharedRam);
      crc.Bytes(m.z80Ram, sizeof m.z80Ram);
      const velcor::Z80& z = m.z80;
      crc.Bytes(z.reg, 8);
      crc.Bytes(z.reg2, 8);
      crc.Number(z.PC);
      crc.Number(z.SP);
      crc.Number(z.IX);
      crc.Number(z.IY);
      crc.Number(uint16_t(z.F));
      crc.Number(uint16_t(z.F2));
      crc.Number(uint16_t(z.R));
      crc.Number(z.cycles);
    }
    for (uint16_t w : m.cpsA) crc.Number(w);
    for (uint16_t w : m.cpsB) crc.Number(w);
    for (uint16_t w : m.outputs) crc.Number(w);
  }
  crc.Bytes(m.picture.data(), size_t(m.rowWidth) * 224 * 4);
  return crc.Value();
}

void Port::Finish() {
  if (hash_log) {
    std::fclose(hash_log);
    // Null keeps the destructor from closing the log a second time.
    hash_log = nullptr;
  }
  std::string message;
  if (!options.record_path.empty() && !recording.Save(options.record_path, message))
    SayNotSaved(message);
  if (machine && !options.eeprom_path.empty() && machine->eeprom.changed) {
    std::vector<uint8_t> bytes;
    for (uint16_t word : machine->eeprom.words) {
      bytes.push_back(uint8_t(word));
      bytes.push_back(uint8_t(word >> 8));
    }
    // Init already printed why the file was refused, so the run is only marked and the file stays
    // as it is.
    if (eeprom_refused) MarkNotSaved();
    else if (!ReplaceFile(options.eeprom_path, bytes, message)) SayNotSaved(message);
  }
  if (machine && !options.entries_path.empty()) {
    MergeEntryFile(options.entries_path, machine->m68k.recordedEntries, "%06X\n");
    std::vector<uint32_t> z80(machine->z80.recordedEntries.begin(),
                              machine->z80.recordedEntries.end());
    MergeEntryFile(options.entries_path + ".z80", z80, "%04X\n");
  }
}

}  // namespace port
