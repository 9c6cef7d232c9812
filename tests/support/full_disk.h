// A disk that fills up, for one scope: writes past a number of bytes fail with EFBIG instead of
// raising SIGXFSZ. Programs started meanwhile inherit both.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testfiles {

class FullDisk {
 public:
  explicit FullDisk(rlim_t room) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &handler_);
    getrlimit(RLIMIT_FSIZE, &limit_);
    rlimit small = limit_;
    small.rlim_cur = room;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &limit_);
    sigaction(SIGXFSZ, &handler_, nullptr);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  struct sigaction handler_ = {};
  rlimit limit_ = {};
};

}  // namespace testfiles
