#include "shared/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shared/output_files.h"

namespace recomp {

namespace fs = std::filesystem;

FileLock::FileLock(const fs::path& file) {
  const fs::path target = LinkTarget(file);
  if (target.filename().empty()) return;
  path_ = target.parent_path() / NameBeside(target, ".", ".lock");
  // The holder removes the lock file when done, so a lock taken on a file that has been removed
  // meanwhile holds nothing: take it again on the file now there.
  for (;;) {
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int locked;
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat held, there;
    if (locked != 0 || ::fstat(fd, &held) != 0) {
      ::close(fd);
      return;
    }
    if (::stat(path_.c_str(), &there) == 0 && there.st_dev == held.st_dev &&
        there.st_ino == held.st_ino) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace recomp
