// The files a run reads whole and writes: the user's own files read safely, files replaced
// whole, screenshots, sound dumps and the entries lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace port {

// Largest file read whole (states, movies and the EEPROM file are far smaller).
constexpr uint64_t kMaxWholeFile = 256ull << 20;

// Reads the regular file at path into bytes. A missing file, a folder, a FIFO or a device, a
// file above kMaxWholeFile or a short read answers false with "cannot read " and the path;
// bytes is left as it was.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& message);

// The EEPROM file: the board's 64 words in address order, each low byte first. Only a regular
// file of exactly 128 bytes fills words (taken); with none there the words stay as they are and
// the file is made at the end. Anything else there (another size, not a regular file,
// unreadable) is refused with why: the words stay, and the file must never be written over.
enum class EepromFile { kTaken, kMissing, kRefused };
EepromFile ReadEepromFile(const std::string& path, std::array<uint16_t, 64>& words,
                          std::string& why);

// Replaces the file at path with bytes (recomp::ReplaceFile): through a link, the file it
// names; its permissions kept; never something that is not a regular file. On failure path is
// untouched, no temporary file is left and message says why.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& message);
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

struct Options;
// Says on standard error, once for each, which output file of the options names something
// that is not a regular file: nothing is written there. The run goes on. (The EEPROM file and
// the record movie, the user's own, say so themselves.)
void ReportOutputsThatAreNoFiles(const Options& options);

// Screenshots: 8-bit RGB PNG from 0x00BBGGRR pixels, row by row, width per row. False when the
// file cannot be written (nothing is reported).
bool WritePng(const char* path, const uint32_t* pixels, unsigned width, unsigned height);

constexpr uint32_t kSampleRate = 24038;

// A run's sound as a WAV file, 16-bit stereo at kSampleRate: samples left, right, left,
// right. False when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);

// Entries files: the places the game's code reached where the translator could not follow, one
// hex address a line, merged run after run. Adds the addresses to the file (format "%06X\n" or
// "%04X\n"). Writes the file anew and prints the count line when it had none or gained some;
// otherwise leaves it untouched.
void MergeEntryFile(const std::string& path, const std::vector<uint32_t>& addresses,
                    const char* format);

}  // namespace port
