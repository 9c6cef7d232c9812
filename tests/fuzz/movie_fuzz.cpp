// Input movies: a file read as a replay movie; the movie saved and read again is the same.
#include "port/outputs/movie.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  port::Movie movie;
  FUZZ_CHECK(movie.Load(fuzz::WriteFile("movie.txt", data, size)));
  std::string saved = (fuzz::Folder() / "saved.txt").string();
  FUZZ_CHECK(movie.Save(saved));
  port::Movie again;
  FUZZ_CHECK(again.Load(saved));
  FUZZ_CHECK(again.entries == movie.entries);
  return 0;
}
