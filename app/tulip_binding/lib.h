#pragma once
// The Tulip Indicators shared library, opened by file name on first use. The app ships it next
// to its program (libtulipindicators.so); without it the system's usual library search applies.

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace velkan::tulip {

// The library file cannot be opened, or a function is missing from it.
class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Library {
 public:
  // Files tried in order: a path, or a bare name for the system's search ("tulipindicators").
  explicit Library(std::vector<std::string> candidates);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Address of the C function `name`. Opens the library on the first call; a failed opening is
  // remembered, so every later call fails at once with the same message.
  void* resolve(const char* name);

 private:
  struct Handle;
  std::vector<std::string> candidates_;
  std::mutex mutex_;
  bool tried_ = false;
  std::unique_ptr<Handle> handle_;
  std::string error_;
};

// The application folder's libtulipindicators.so (when an application object exists), then the
// bare name for the system's search.
std::vector<std::string> defaultCandidates();

// The process-wide library over defaultCandidates(); it lives until the process ends.
Library& dylib();

}  // namespace velkan::tulip
