#include "shared/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace recomp {

namespace fs = std::filesystem;

namespace {

// The longest file name most file systems take, in bytes.
constexpr long kLongestName = 255;

// Writes all of bytes to fd, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

std::string NameBeside(const fs::path& file, std::string_view prefix, std::string_view suffix) {
  // Some file systems (FAT) count their limit in characters and say more: 255 bytes always fit.
  long most = ::pathconf(file.parent_path().empty() ? "." : file.parent_path().c_str(), _PC_NAME_MAX);
  if (most <= 0 || most > kLongestName) most = kLongestName;
  std::string name = file.filename().string();
  size_t room = size_t(most) - std::min(size_t(most), prefix.size() + suffix.size());
  if (name.size() > room) {
    // Cut at the start of a UTF-8 character, so the name stays text.
    while (room > 0 && (static_cast<unsigned char>(name[room]) & 0xC0) == 0x80) --room;
    name.resize(room);
  }
  return std::string(prefix) + name + std::string(suffix);
}

fs::path LinkTarget(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  fs::path real = fs::canonical(path, ec);
  return ec ? path : real;
}

bool ReplaceFile(const fs::path& path, std::string_view bytes, std::string& message) {
  message = "cannot write " + path.string();
  // Through a link, replace the file it names and keep the link.
  const fs::path target = LinkTarget(path);
  if (target.filename().empty()) return false;
  struct stat old;
  bool there = ::stat(target.c_str(), &old) == 0;
  if (there && !S_ISREG(old.st_mode)) {
    message += ": it is not a regular file";
    return false;
  }
  // A file the user may not write stays as it is, though the folder would let it be replaced.
  if (there && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS)) {
    message += ": " + std::string(std::strerror(errno));
    return false;
  }

  static std::atomic<unsigned> counter{0};
  fs::path folder = target.parent_path();
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / NameBeside(target, ".", ".tmp-" + std::to_string(::getpid()) + "-" +
                                                std::to_string(counter++));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    message += ": " + std::string(std::strerror(errno));
    return false;
  }

  if (there) ::fchmod(fd, old.st_mode & 07777);
  int error = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    message += ": " + std::string(std::strerror(error));
    return false;
  }
  message.clear();
  return true;
}

bool NotARegularFile(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::FILE* OpenOutput(const fs::path& path, const char* mode) {
  if (NotARegularFile(path)) return nullptr;
  // Non-blocking, so that a FIFO put there since is refused rather than waited on.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

}  // namespace recomp
