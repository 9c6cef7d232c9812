/*
 * Reads files whole, checking kind and size before taking their bytes. ReadEepromFile makes its
 * own checks before it calls ReadWholeFile, so that it can tell a missing file from a refused one
 * and give a precise reason. Both fill the caller's buffer only on success.
 */
#include "port/outputs/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  // Asked of the open descriptor, so kind and size belong to the very file being read, even if the
  // path is replaced meanwhile.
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
    // An error or an early end of file leaves done short, which is refused after the close.
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  if (done != read.size()) return fail();
  bytes = std::move(read);
  return true;
}

EepromFile ReadEepromFile(const std::string& path, std::array<uint16_t, 64>& words,
                          std::string& why) {
  const uint64_t size = 2 * words.size();
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return EepromFile::kMissing;
    why = "cannot read " + path + ": " + std::strerror(errno);
    return EepromFile::kRefused;
  }
  if (!S_ISREG(info.st_mode)) {
    why = "cannot read " + path + ": it is not a regular file";
    return EepromFile::kRefused;
  }
  if (uint64_t(info.st_size) != size) {
    why = path + " is " + std::to_string(info.st_size) + " bytes, not " + std::to_string(size);
    return EepromFile::kRefused;
  }
  std::vector<uint8_t> bytes;
  std::string ignored;
  // Cleared so that a stale code is not reported; a failure that sets none is put down to a change
  // while reading.
  errno = 0;
  if (!ReadWholeFile(path, bytes, ignored) || bytes.size() != size) {
    why = "cannot read " + path + ": " + (errno ? std::strerror(errno) : "it changed while read");
    return EepromFile::kRefused;
  }
  // Low byte first: bytes 34 12 give the word 0x1234.
  for (size_t i = 0; i < words.size(); i++)
    words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return EepromFile::kTaken;
}

}  // namespace port
