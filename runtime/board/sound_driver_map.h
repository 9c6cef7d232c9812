// What the sound driver reads and writes: the places of its tables in the sound ROM, the shared
// RAM bytes it talks through, and the sound-chip registers it writes.
#pragma once

#include <bit>
#include <cstdint>

namespace velcor::sound_map {

// Sound ROM: word tables are little-endian.
constexpr uint32_t kStartRegisters = 0xD5;  // start-up registers, ending with 0xE3
constexpr uint32_t kStartValues = 0xE1;     // their values
constexpr uint32_t kOctaveShift = 0x2183;   // byte per semitone
constexpr uint32_t kOctaveFirst = 0x21EF;   // byte per octave shift: its first semitone
constexpr uint32_t kBaseRates = 0x21F8;     // word per semitone
constexpr uint32_t kFineRates = 0x23A8;     // 256 bytes per semitone of the octave
constexpr uint32_t kVolumeValues = 0x3685;
constexpr uint32_t kLevels = 0x3785;  // sustain levels, fade B targets, velocity scaling
constexpr uint32_t kVolumeCurve = 0x3885;
constexpr uint32_t kAttackRates = 0x3985;
constexpr uint32_t kDecayRates = 0x3A05;  // decay, sustain-decay and release
constexpr uint32_t kModulationSpeeds = 0x3A85;
constexpr uint32_t kPitchDepths = 0x3B85;
constexpr uint32_t kVolumeDepths = 0x3C85;
constexpr uint32_t kDetunes = 0x3D85;
constexpr uint32_t kCommandHeaderAt = 0x3FE0;   // word: the command header's address
constexpr uint32_t kSampleTableAt = 0x3FE2;     // word: the sample table's address
constexpr uint32_t kInstrumentTables = 0x3FE4;  // 128 words: instrument tables

// Shared RAM (offsets from Z80 0xC000).
constexpr unsigned kPanShown = 0x05;     // the last pan position the driver wrote
constexpr unsigned kCommandFlag = 0x0F;  // not 0xFF: a new command in bytes 0-15
constexpr unsigned kCommandsOn = 0xFFD;  // 0x88 lets commands and the stereo byte be read
constexpr unsigned kStereoByte = 0xFFE;
constexpr unsigned kHandshake = 0xFFF;  // 0x77 from the driver, 0xFF from the 68000

// Sound chip: voice v's registers are 8v + field, its pan 0x80 + v, its echo level 0xBA + v;
// ADPCM channel c's are 0xCA-0xCD + 4c, its key 0xD6 + c and its pan 0x90 + c.
constexpr uint8_t kVoiceAddress = 1;
constexpr uint8_t kVoiceRate = 2;
constexpr uint8_t kVoicePhase = 3;
constexpr uint8_t kVoiceLoop = 4;
constexpr uint8_t kVoiceEnd = 5;
constexpr uint8_t kVoiceVolume = 6;
constexpr uint8_t kPanBase = 0x80;
constexpr uint16_t kPanValue = 0x110;  // + position 0..32
constexpr uint8_t kMono = 16;          // the centre
constexpr uint8_t kEchoFeedback = 0x93;
constexpr uint8_t kEchoLevel = 0xBA;
constexpr uint8_t kAdpcmStart = 0xCA;
constexpr uint8_t kAdpcmEnd = 0xCB;
constexpr uint8_t kAdpcmBank = 0xCC;
constexpr uint8_t kAdpcmVolume = 0xCD;
constexpr uint8_t kAdpcmKey = 0xD6;
constexpr uint8_t kAdpcmPan = 0x90;
constexpr uint8_t kEchoEnd = 0xD9;
constexpr uint8_t kEchoEndLower = 0xE3;  // written before the echo end moves down
constexpr uint16_t kEchoEndStart = 1370;

constexpr uint8_t VoiceRegister(unsigned voice, uint8_t field) {
  return uint8_t(8 * voice + field);
}

// The driver's cycle charges count 17 per set bit of a multiplier.
inline int SetBits(uint32_t v) { return std::popcount(v); }

}  // namespace velcor::sound_map
