// The sound program as native code. Until it is written, Knows recognises no sound program, so
// no board has a driver and none of the other operations is ever reached.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/state/archive.h"

namespace velcor {

class SoundDriver {
 public:
  enum Work : uint8_t { kCommand = 1, kSequenceTick = 2, kAdpcmPass = 3 };
  using WriteFunction = std::function<void(uint8_t reg, uint16_t value, uint32_t delay)>;

  static bool Knows(const std::vector<uint8_t>& soundRom);

  SoundDriver(const std::vector<uint8_t>& soundRom, uint8_t* sharedRam, WriteFunction write);

  void Reset();
  void Interrupt();
  void TakeCommand();
  void Do(Work work);
  void Describe(unsigned channel) const;
  void Serialize(Archive& ar);

  bool paced = false;
  uint8_t stereo = 0;

 private:
  const std::vector<uint8_t>& rom_;
  uint8_t* sharedRam_;
  WriteFunction write_;
};

}  // namespace velcor
