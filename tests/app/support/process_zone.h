#pragma once
// The process's time zone for one case, as a machine elsewhere has it; the zone before comes back
// afterwards.
//
//   ProcessZone process("America/New_York");   // QDate::currentDate() is New York's now

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace velkan::test {

class ProcessZone {
 public:
  explicit ProcessZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ProcessZone() {
    if (before_)
      ::setenv("TZ", before_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ProcessZone(const ProcessZone&) = delete;
  ProcessZone& operator=(const ProcessZone&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace velkan::test
