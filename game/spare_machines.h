// A second game beside the one on screen, kept as a saved board state and advanced one frame
// at a time inside the live machine: the live state is put aside, the spare runs a frame, and
// the live state comes back, all between two live frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velcor {

class Machine;

using MachineHook = std::function<void(Machine&)>;

struct Spare {
  std::vector<uint8_t> state;  // empty: not started; its first frame starts from a reset board
  bool ready = false;          // the owner's: the spare's fight has reached a round
  int32_t frames = 0;          // the owner's frame count for it
};

// One frame's output.
struct Made {
  std::vector<uint32_t> picture;  // row width x 224 pixels
  std::vector<int16_t> samples;   // left and right interleaved
};

// What the game keeps and restores around a spare's frame: called before the live state is put
// aside, once the spare is in the machine, and once the live state is back.
struct SpareKeeping {
  MachineHook keep;
  MachineHook forSpare;
  MachineHook forPort;
};

void SetSpareKeeping(SpareKeeping keeping);

// Runs one frame of the spare inside the machine; before is called just before the frame and
// after (when given) just after it. made, when given, receives the frame's picture and sound.
// Calls must not nest.
void RunSpare(Machine& machine, Spare& spare, const MachineHook& before, Made* made,
              const MachineHook& after);

// The board's state into bytes, and back; false when the bytes do not hold one.
void SaveBoard(Machine& machine, std::vector<uint8_t>& bytes);
bool LoadBoard(Machine& machine, std::vector<uint8_t>& bytes);
// The pixels of the machine's picture that the last frame drew: row width x 224.
size_t FramePixels(const Machine& machine);

// The live frame's picture, and its samples after the first keep values (which stay).
void Take(Machine& machine, size_t keep, Made& made);
// Puts a made frame on screen: its picture over the machine's, its samples after the machine's.
void Give(Machine& machine, const Made& made);
// Makes the spare the live game and empties it.
void Promote(Machine& machine, Spare& spare);

}  // namespace velcor
