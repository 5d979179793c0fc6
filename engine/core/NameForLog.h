// Names that come from content or scripts (asset paths, bundle names, package entries) as they appear
// in log lines and error texts: a name can be any length, and a line that repeats a name of megabytes
// floods the log without telling more than its start and its size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Bytes of a name kept in a message before it is cut.
inline constexpr size_t NAME_FOR_LOG_BYTES = 200;

// `name` unchanged when it has at most NAME_FOR_LOG_BYTES bytes; otherwise its first bytes (never
// splitting a UTF-8 sequence) followed by "… (N bytes)", N the whole name's size.
std::string NameForLog(std::string_view name);

}  // namespace engine
