// The engine log: every message of the shell goes through here, at one of five levels, to the
// terminal/file sinks and to the one replaceable log callback (the on-screen console hooks in there).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Name of a level as it is printed ("Log", "Warning", ...).
std::string_view LogTypeName(LogType type);

class Debug {
 public:
  using Callback = std::function<void(const std::string& message, const std::string& stackTrace, LogType)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogAssertion(std::string_view message);
  static void LogException(std::string_view message);
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  template <typename... A>
  static void Logf(fmt::format_string<A...> f, A&&... a) {
    Log(fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void LogWarningf(fmt::format_string<A...> f, A&&... a) {
    LogWarning(fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void LogErrorf(fmt::format_string<A...> f, A&&... a) {
    LogError(fmt::format(f, std::forward<A>(a)...));
  }

  // Replaces the one log callback and returns the previous one (empty for none).
  static Callback SetLogCallback(Callback callback);

  // Terminal sink: on by default, writes "[Level] message" to standard error.
  static void SetTerminalSink(bool on);
  // File sink: appends every message to `path`; an empty path closes it.
  static void SetFileSink(const std::string& path);
  // Lowest level printed by the terminal sink (the callback always sees everything).
  static void SetTerminalQuiet(bool quiet);
};

}  // namespace engine
