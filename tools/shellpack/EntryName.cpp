// The same rule the game's package reader applies to asset names: relative, slash-separated, every
// part a real name. Backslashes are refused outright because other tools read them as separators.
#include "tools/shellpack/EntryName.h"

#include <fmt/format.h>

#include "tools/shellpack/Content.h"

namespace shellpack {

std::optional<std::string> EntryNameProblem(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.front() == '/') return "it is an absolute path";
  if (name.find('\\') != std::string_view::npos) return "it holds a backslash";
  if (name.find('\0') != std::string_view::npos) return "it holds a NUL byte";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    auto part = name.substr(start, end - start);
    if (part.empty()) return "it has an empty part";
    if (part == "." || part == "..") return fmt::format("it has a '{}' part", part);
    start = end + 1;
  }
  return std::nullopt;
}

void CheckEntryName(std::string_view name, std::string_view where) {
  if (auto problem = EntryNameProblem(name)) {
    throw PackError(
        fmt::format("refusing to write '{}' into {}: {}; names must be relative paths that "
                    "stay inside (no '..', '.' or empty parts, no leading '/', no backslashes)",
                    name, where, *problem));
  }
}

}  // namespace shellpack
