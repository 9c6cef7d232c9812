#include "runtime/board/sound_driver.h"

#include <utility>

namespace velcor {

bool SoundDriver::Knows(const std::vector<uint8_t>&) { return false; }

SoundDriver::SoundDriver(const std::vector<uint8_t>& soundRom, uint8_t* sharedRam,
                         WriteFunction write)
    : rom_(soundRom), sharedRam_(sharedRam), write_(std::move(write)) {}

void SoundDriver::Reset() {}
void SoundDriver::Interrupt() {}
void SoundDriver::TakeCommand() {}
void SoundDriver::Do(Work) {}
void SoundDriver::Describe(unsigned) const {}
void SoundDriver::Serialize(Archive& ar) { ar.Tag(MakeTag("SDRV")); }

}  // namespace velcor
