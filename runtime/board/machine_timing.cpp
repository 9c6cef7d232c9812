// Frame and line timing: the raster counters, the vertical blank and raster interrupts, and one
// line's share of 68000 time, sound time and drawing.
#include <algorithm>

#include "runtime/board/machine.h"
#include "runtime/diagnostics.h"

namespace velcor {

// Runs lines until line comes round to kVblankLine, so the blank line opens the next frame; a call
// that starts there must run it before testing, hence the do loop. Each RunLine steps the raster
// counters, runs the 68000, then the sound, and draws after both.
void Machine::RunFrame() {
  const int wide = std::clamp(Debug().wide.value_or(video.wide), 0, Video::kMaxWide);
  video.wide = wide;
  rowWidth = video.LineWidth();
  do {
    RunLine();
  } while (line != kVblankLine);
  ++frameCounter;
}

void Machine::RunLine() {
  const int l = line;
  bool fire;
  if (l != 0) {
    // Tested before the step: a counter at 1 reaches 0 on this line and fires, while one at 0
    // wraps to 0x1FF.
    fire = (rasterCounter[0] & 0x1FF) == 1 || (rasterCounter[1] & 0x1FF) == 1;
    rasterCounter[0] = (rasterCounter[0] - 1) & 0x1FF;
    rasterCounter[1] = (rasterCounter[1] - 1) & 0x1FF;
    rasterPosition = horizontalPosition;
    if (l == kVblankLine) {
      vblankPending = 1;
      m68k.interruptLevel = uint8_t(2 | rasterPending * 4);
      video.LatchObjects(objectRam.data() + (objectBank ? Video::kObjectBankBytes : 0));
    }
  } else {
    rasterCounter[0] = rasterReload[0];
    rasterCounter[1] = rasterReload[1];
    rasterPosition = horizontalPosition;
    fire = rasterReload[0] == 0 || rasterReload[1] == 0;
  }
  const uint64_t lineStart = lineEnd;
  lineEnd = lineStart + uint64_t(kLineCycles) * uint64_t(speed);
  if (fire) {
    // The 68000 first runs to the raster position, so 50 raises the interrupt 200 cycles into the
    // line.
    m68k.Run(lineStart + 4u * rasterPosition, m68kMode);
    rasterPending = 1;
    m68k.interruptLevel = uint8_t(4 | vblankPending * 2);
  }
  m68k.Run(lineEnd, m68kMode);
  RunSound(kSoundLineCycles);
  if (l >= 16 && l <= 239) video.RenderLine(l - 16, picture.data() + size_t(l - 16) * rowWidth);
  line = (l + 1) % kLines;
}

void Machine::InterruptAck(unsigned) {
  vblankPending = 0;
  rasterPending = 0;
  m68k.interruptLevel = 0;
}

}  // namespace velcor
