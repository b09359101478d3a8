#pragma once
// A full disk for this process while it is in scope: every write to a file fails with EFBIG
// (instead of ending the process) from the first byte past `room` on.
//
//   { test::FullDisk full;  storage().setValue(...); }   // the write fails as on a full disk

#include <sys/resource.h>

#include <csignal>

namespace velkan::test {

class FullDisk {
 public:
  explicit FullDisk(rlim_t room = 0) {
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    const rlimit limit{room, previous_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
};

}  // namespace velkan::test
