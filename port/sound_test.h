// Made-up sound commands for exercising the sound side: the generator, the made-up entries
// added to the sound program's song table and the commands written to the command area.
#pragma once

#include <cstdint>
#include <vector>

namespace port {

// One step of the sound test's generator: a 31-bit draw.
uint32_t SoundTestDraw(uint64_t& state);

// Switches ten entries of the sound program's table at W over and adds 150 made-up entries
// to the free slots of its song table. Writes nothing outside the image.
void PrepareSoundImage(std::vector<uint8_t>& image, uint64_t& state);

// Writes the next command into the 16-byte command area, marking it as waiting.
void MakeSoundCommand(uint8_t* area, uint64_t& state, uint16_t& count);

}  // namespace port
