#include "port/port.h"

#include <cstdio>
#include <string>
#include <vector>

#include "port/outputs/files.h"
#include "port/stop_signals.h"
#include "runtime/board/machine.h"

namespace port {

int RunHeadless(Port& p) {
  std::vector<int16_t> sound;
  bool dump = !p.options.audio_dump_path.empty();
  if (!p.quit) {
    while (p.options.frame_limit == 0 || p.frame < p.options.frame_limit) {
      if (p.Tick()) {
        std::vector<int16_t>& samples = p.machine->samples;
        if (dump) sound.insert(sound.end(), samples.begin(), samples.end());
        samples.clear();
      }
      // Stopped with nothing left to start it again ends the run as the frame limit would, and
      // so does a signal to stop.
      if (p.quit || p.Stuck() || StopAsked()) break;
    }
  }
  int code = 0;
  if (!p.options.present_test.empty()) {
    std::string message;
    if (!PresentTest(p, message)) {
      std::fprintf(stderr, "--present-test: %s\n", message.c_str());
      code = 1;
    }
  }
  if (dump) WriteWav(p.options.audio_dump_path, sound);
  return code;
}

}  // namespace port
