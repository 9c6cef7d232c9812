// An exclusive lock beside a file, held while a program reads, changes and replaces it, so that
// two programs writing one file never lose each other's changes.
#pragma once

#include <filesystem>

namespace recomp {

class FileLock {
 public:
  // Waits for the lock ".NAME.lock" beside the file (beside the file a link names). When the
  // lock file cannot be made, nothing is held.
  explicit FileLock(const std::filesystem::path& file);
  // Removes the lock file and lets go of the lock.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace recomp
