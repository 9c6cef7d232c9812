/*
 * Goes through output paths named in the options and prints a warning for each one that is set but
 * is no regular file; it only warns and changes no option.
 */
#include <cstdio>

#include "port/outputs/files.h"
#include "port/port.h"
#include "shared/output_files.h"

namespace port {

void ReportOutputsThatAreNoFiles(const Options& o) {
  auto check = [](const char* option, const std::string& path) {
    if (!path.empty() && recomp::NotARegularFile(path))
      std::fprintf(stderr, "%s: %s is not a regular file, so nothing is written to it\n", option,
                   path.c_str());
  };
  check("--hash-log", o.hash_log_path);
  check("--present-test", o.present_test);
  if (!o.entries_path.empty()) {
    check("--record-entries", o.entries_path);
    check("--record-entries", o.entries_path + ".z80");
  }
  // The text after the first colon is the base name: "x:out" checks out, out.video, out.objects
  // and out.regs. Without a colon nothing is checked.
  size_t colon = o.dump_ram.find(':');
  if (colon != std::string::npos) {
    std::string dump = o.dump_ram.substr(colon + 1);
    for (const char* suffix : {"", ".video", ".objects", ".regs"})
      check("--dump-ram", dump + suffix);
  }
  if (!o.trace.empty()) check("--trace", TraceFile(o.trace));
  check("--audio-dump", o.audio_dump_path);
}

}  // namespace port
