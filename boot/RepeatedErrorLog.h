// The log of a script entry point called every frame: a view whose `update` raises the same error on
// each frame would otherwise write its whole traceback 45 times a second. The first error is logged
// in full; the same error again is only counted, and the count is logged at most once a second and
// when the error changes, the call succeeds again or the component goes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class RepeatedErrorLog {
 public:
  // Seconds between two counts of the same error of one entry point.
  static constexpr double REPORT_INTERVAL = 1.0;

  // `where` (the view and its function, "Login.update") failed with `message` at `now` seconds.
  void Failed(const std::string& where, const std::string& message, double now);
  // `where` ran without error: a count still open is logged and the next error is logged in full.
  void Succeeded(const std::string& where);
  // Logs every open count (the component is going away).
  void Flush();

 private:
  struct Entry {
    std::string message;
    int64_t unreported = 0;
    double lastReport = 0;
  };
  static void Report(const std::string& where, Entry& entry);

  std::map<std::string, Entry> entries_;
};
