#include "game/spare_machines.h"

#include <algorithm>

#include "game/game_entry.h"
#include "runtime/board/machine.h"
#include "runtime/diagnostics.h"
#include "runtime/state/archive.h"

namespace velcor {

namespace {

constexpr size_t kPictureLines = 224;

SpareKeeping gKeeping;
bool gSpareRan = false;
// Made on first use and kept, so that a spare run every frame allocates nothing.
std::vector<uint8_t> gLive;
std::vector<uint32_t> gPicture;
std::vector<int16_t> gSamples;

// The video's settings: the board keeps them out of its saved state.
struct VideoSettings {
  int32_t layers;
  bool (*object_filter)(uint32_t, uint16_t);
  bool mark_objects;
  void (*on_latch)(uint16_t*, int32_t*);
  int32_t wide;
  int32_t layer_shift[3];
  const int16_t* row_shift;
  int (*object_shift)(uint32_t, uint16_t, int);
  bool (*tile_source)(int, int, int, int, uint16_t*, uint16_t*);
  bool fill_holes;

  explicit VideoSettings(const Video& v)
      : layers(v.layers),
        object_filter(v.object_filter),
        mark_objects(v.mark_objects),
        on_latch(v.on_latch),
        wide(v.wide),
        layer_shift{v.layer_shift[0], v.layer_shift[1], v.layer_shift[2]},
        row_shift(v.row_shift),
        object_shift(v.object_shift),
        tile_source(v.tile_source),
        fill_holes(v.fill_holes) {}

  void Restore(Video& v) const {
    v.layers = layers;
    v.object_filter = object_filter;
    v.mark_objects = mark_objects;
    v.on_latch = on_latch;
    v.wide = wide;
    std::copy(std::begin(layer_shift), std::end(layer_shift), v.layer_shift);
    v.row_shift = row_shift;
    v.object_shift = object_shift;
    v.tile_source = tile_source;
    v.fill_holes = fill_holes;
  }
};

}  // namespace

void SaveBoard(Machine& machine, std::vector<uint8_t>& bytes) {
  bytes.clear();
  auto ar = Archive::Saving(bytes);
  machine.Serialize(ar);
}

bool LoadBoard(Machine& machine, std::vector<uint8_t>& bytes) {
  auto ar = Archive::Loading(bytes, 0);
  machine.Serialize(ar);
  return ar.ok;
}

size_t FramePixels(const Machine& machine) {
  return std::min(machine.picture.size(), size_t(std::max(machine.rowWidth, 0)) * kPictureLines);
}

void SetSpareKeeping(SpareKeeping keeping) { gKeeping = std::move(keeping); }

bool SpareRan() { return gSpareRan; }

void ClearSpareRan() { gSpareRan = false; }

void RunSpare(Machine& machine, Spare& spare, const MachineHook& before, Made* made,
              const MachineHook& after) {
  gSpareRan = true;
  const uint16_t input1 = machine.input1, input2 = machine.input2;
  const VideoSettings video(machine.video);
  const size_t samples = machine.samples.size();
  gPicture.assign(machine.picture.begin(), machine.picture.end());

  if (gKeeping.keep) gKeeping.keep(machine);
  SaveBoard(machine, gLive);

  bool fresh = spare.state.empty();
  if (!fresh && !LoadBoard(machine, spare.state)) {
    // Whatever part of it was read goes: the spare starts as an empty one does.
    Print("spare machine: its saved state does not load; it starts from a reset board");
    LoadBoard(machine, gLive);
    fresh = true;
  }
  if (fresh) {
    gSamples.assign(machine.samples.begin(), machine.samples.end());  // a reset empties them
    machine.Reset();
    spare.ready = false;
    spare.frames = 0;
  }
  machine.input1 = 0;
  machine.input2 = 0;
  machine.video.object_filter = nullptr;
  machine.video.layers = 0xF;
  machine.video.mark_objects = false;

  if (gKeeping.forSpare) gKeeping.forSpare(machine);
  before(machine);
  const size_t from = machine.samples.size();
  machine.RunFrame();
  if (after) after(machine);

  if (made) {
    made->picture.assign(machine.picture.begin(),
                         machine.picture.begin() + std::ptrdiff_t(FramePixels(machine)));
    size_t first = std::min(from, machine.samples.size());
    made->samples.assign(machine.samples.begin() + std::ptrdiff_t(first), machine.samples.end());
  }
  // The spare's sound reaches the live output only through made.
  if (fresh) machine.samples.swap(gSamples);
  else machine.samples.resize(samples);

  SaveBoard(machine, spare.state);
  LoadBoard(machine, gLive);

  std::copy(gPicture.begin(), gPicture.end(), machine.picture.begin());
  machine.input1 = input1;
  machine.input2 = input2;
  video.Restore(machine.video);
  if (gKeeping.forPort) gKeeping.forPort(machine);
}

void Take(Machine& machine, size_t keep, Made& made) {
  made.picture.assign(machine.picture.begin(),
                      machine.picture.begin() + std::ptrdiff_t(FramePixels(machine)));
  keep = std::min(keep, machine.samples.size());
  made.samples.assign(machine.samples.begin() + std::ptrdiff_t(keep), machine.samples.end());
  machine.samples.resize(keep);
}

void Give(Machine& machine, const Made& made) {
  size_t n = std::min(made.picture.size(), machine.picture.size());
  std::copy(made.picture.begin(), made.picture.begin() + std::ptrdiff_t(n),
            machine.picture.begin());
  machine.samples.insert(machine.samples.end(), made.samples.begin(), made.samples.end());
}

void Promote(Machine& machine, Spare& spare) {
  if (!spare.state.empty()) LoadBoard(machine, spare.state);
  spare.state.clear();
  spare.ready = false;
  spare.frames = 0;
}

}  // namespace velcor
