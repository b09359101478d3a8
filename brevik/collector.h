#pragma once
// Where the terminal information comes from: the collection library's entry point, or why there is
// none.

#include <functional>
#include <memory>
#include <string>

namespace ctp_info {

// int CTP_GetSystemInfo(char* buffer, int& length): fills the first `length` bytes of `buffer` and
// sets `length`; returns the collection's code.
using CollectFunction = std::function<int(char* buffer, int& length)>;

class Collector {
 public:
  // The file name under which the collection library sits beside the plug-in.
  static constexpr const char* kLibraryName = "libbrevik_collect.so";

  static std::shared_ptr<const Collector> fromFunction(CollectFunction collect);
  static std::shared_ptr<const Collector> unavailable(std::string reason);
  // Opens the collection library at `path` and looks up its entry point, first by its C++ name,
  // then by its plain C name.
  static std::shared_ptr<const Collector> open(const std::string& path);
  // The collection library beside the library (or program) that holds this code.
  static std::shared_ptr<const Collector> openBeside();

  ~Collector();
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  bool available() const { return static_cast<bool>(collect_); }
  const std::string& unavailableReason() const { return reason_; }
  int collect(char* buffer, int& length) const { return collect_(buffer, length); }

 private:
  Collector(CollectFunction collect, std::string reason, void* library);

  CollectFunction collect_;
  std::string reason_;
  void* library_;
};

}  // namespace ctp_info
