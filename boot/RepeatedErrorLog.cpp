// Counting of repeated script errors.
#include "boot/RepeatedErrorLog.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/core/Log.h"

namespace {

// The error's first line (its message without the traceback) names it in a count.
std::string_view Headline(std::string_view message) {
  // Without a newline, find returns npos and substr keeps the whole message.
  return message.substr(0, message.find('\n'));
}

}  // namespace

void RepeatedErrorLog::Report(const std::string& where, Entry& entry) {
  // Also covers an entry just created by Failed, whose message is still empty.
  if (entry.unreported == 0) return;
  engine::Debug::LogError(fmt::format("{}: \"{}\" repeated {} more time{}", where, Headline(entry.message),
                                      entry.unreported, entry.unreported == 1 ? "" : "s"));
  entry.unreported = 0;
}

void RepeatedErrorLog::Failed(const std::string& where, const std::string& message, double now) {
  auto [it, added] = entries_.try_emplace(where);
  Entry& entry = it->second;
  if (added || entry.message != message) {
    // Must run before the message is overwritten, because the count is labelled with the old
    // error's headline.
    Report(where, entry);
    engine::Debug::LogException(fmt::format("{}: {}", where, message));
    entry.message = message;
    entry.lastReport = now;
    return;
  }
  ++entry.unreported;
  // At 45 calls a second, an error first logged at 0 s is next reported at about 1 s, as some 45
  // repeats.
  if (now - entry.lastReport >= REPORT_INTERVAL) {
    Report(where, entry);
    entry.lastReport = now;
  }
}

void RepeatedErrorLog::Succeeded(const std::string& where) {
  if (entries_.empty()) return;
  auto it = entries_.find(where);
  if (it == entries_.end()) return;
  Report(where, it->second);
  // Erasing the entry makes the same error count as new next time, so its traceback is logged
  // again.
  entries_.erase(it);
}

void RepeatedErrorLog::Flush() {
  for (auto& [where, entry] : entries_)
    Report(where, entry);
  entries_.clear();
}
