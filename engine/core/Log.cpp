// Messages may come from any thread (bundle worker, JVM threads, I/O threads), so the sinks are
// guarded by one mutex; the callback is invoked outside of it so it may log again.
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

// Sends each message to standard error, to an appended file and to one callback. The calls named
// after a level all go through Debug::Write, which writes to the sinks under the mutex of the
// shared LogState, copies the callback there and runs the copy after unlocking. The setters take
// the same mutex, so a sink changes between two messages and not in the middle of one.
struct LogState {
  std::mutex mutex;
  Debug::Callback callback;
  bool terminal = true;
  bool quiet = false;
  std::ofstream file;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: static destructors may still log
  return *state;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  // Reached only by a value cast from outside the enumerators.
  return "Log";
}

void Debug::Log(std::string_view message) {
  Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
  Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
  Write(LogType::Error, message);
}
void Debug::LogAssertion(std::string_view message) {
  Write(LogType::Assert, message);
}
void Debug::LogException(std::string_view message) {
  Write(LogType::Exception, message);
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  LogState& s = State();
  Callback callback;
  {
    std::lock_guard lock(s.mutex);
    bool important = type != LogType::Log;
    if (s.terminal && (!s.quiet || important)) {
      // A string_view need not end in a null byte, so both strings are printed with an explicit
      // int length.
      std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogTypeName(type).size()),
                   LogTypeName(type).data(), static_cast<int>(message.size()), message.data());
    }
    if (s.file.is_open()) {
      s.file << '[' << LogTypeName(type) << "] " << message << '\n';
      if (!stackTrace.empty()) s.file << stackTrace << '\n';
      // Flushed per message so that the last lines are not left in the stream's buffer if the
      // process dies.
      s.file.flush();
    }
    // Copied under the lock: a callback replaced meanwhile by another thread may still receive
    // this one message.
    callback = s.callback;
  }
  if (callback) callback(std::string(message), std::string(stackTrace), type);
}

Debug::Callback Debug::SetLogCallback(Callback callback) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::swap(s.callback, callback);
  return callback;
}

void Debug::SetTerminalSink(bool on) {
  std::lock_guard lock(State().mutex);
  State().terminal = on;
}

void Debug::SetTerminalQuiet(bool quiet) {
  std::lock_guard lock(State().mutex);
  State().quiet = quiet;
}

void Debug::SetFileSink(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // open() fails on a stream that is already open, so the old file is closed first.
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::app);
}

}  // namespace engine
