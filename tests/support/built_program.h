// Where the build put one of its programs; TRVN_PROGRAM_DIR, when set, names another folder of
// them (the game program built with other translated routines).
#pragma once

#include <cstdlib>
#include <string>

namespace testfiles {

inline std::string BuiltProgram(const std::string& name) {
  const char* folder = std::getenv("TRVN_PROGRAM_DIR");
  return (folder && *folder ? std::string(folder) : std::string(TRVN_BINARY_DIR) + "/bin") + "/" +
         name;
}

}  // namespace testfiles
