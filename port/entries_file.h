// Entries files: the places the game's code reached where the translator could not follow,
// one hex address a line, merged run after run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace port {

// Adds the addresses to the file (format "%06X\n" or "%04X\n"). Writes the file anew and
// prints the count line when it had none or gained some; otherwise leaves it untouched.
void MergeEntryFile(const std::string& path, const std::vector<uint32_t>& addresses,
                    const char* format);

}  // namespace port
