// Memory and time of loading a large input movie.
//   movie-bench --make FILE [MIB]   writes a movie of about MIB MiB (256 by default), a change
//                                   of input at every frame
//   movie-bench FILE                loads it and prints the entries, the time and the memory
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/outputs/movie.h"

namespace {

// The process's peak resident memory so far, in MiB.
double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

int Make(const std::string& path, long mib) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return 1;
  }
  std::fputs("# velcor input movie: frame player1 player2 (pressed bits, hex)\n", f);
  const long long bytes = mib << 20;
  uint32_t x = 1;
  unsigned long long frame = 0;
  while (std::ftell(f) < bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    std::fprintf(f, "%llu %04x %04x\n", frame++, x & 0xFFFF, x >> 16);
  }
  std::fclose(f);
  std::printf("wrote %s: %llu entries\n", path.c_str(), frame);
  return 0;
}

int Load(const std::string& path) {
  const double before = PeakMiB();
  port::Movie movie;
  auto start = std::chrono::steady_clock::now();
  if (!movie.Load(path)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  auto took = std::chrono::steady_clock::now() - start;
  double ms = std::chrono::duration<double, std::milli>(took).count();
  std::printf("%zu entries in %.0f ms; peak memory %.0f MiB (%.0f MiB before loading)\n",
              movie.entries.size(), ms, PeakMiB(), before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--make") == 0)
    return Make(argv[2], argc == 4 ? std::atol(argv[3]) : 256);
  if (argc == 2) return Load(argv[1]);
  std::fprintf(stderr, "usage: movie-bench --make FILE [MIB] | movie-bench FILE\n");
  return 2;
}
