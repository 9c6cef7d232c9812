#include "port/outputs/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace port {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& message) {
  auto fail = [&] {
    message = "cannot read " + path;
    return false;
  };
  // Non-blocking, so that opening a FIFO with no writer does not hang.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail();
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      uint64_t(info.st_size) > kMaxWholeFile) {
    close(fd);
    return fail();
  }
  std::vector<uint8_t> read(size_t(info.st_size));
  size_t done = 0;
  while (done < read.size()) {
    ssize_t n = ::read(fd, read.data() + done, read.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  if (done != read.size()) return fail();
  bytes = std::move(read);
  return true;
}

bool ReadEepromFile(const std::string& path, std::array<uint16_t, 64>& words) {
  std::vector<uint8_t> bytes;
  std::string ignored;
  if (!ReadWholeFile(path, bytes, ignored) || bytes.size() != 2 * words.size()) return false;
  for (size_t i = 0; i < words.size(); i++)
    words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return true;
}

}  // namespace port
