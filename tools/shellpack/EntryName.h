// Names the packer writes: bundle names in packages, folder packages and patch lists. A name comes
// from the content folder's paths, so every writer checks it again before it becomes a file name
// on someone's disk or a path the game resolves below its assets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shellpack {

// Why `name` could leave the folder it is written into: empty, absolute, with a backslash, a NUL,
// or a "..", "." or empty part. Nothing for a relative path that stays inside.
std::optional<std::string> EntryNameProblem(std::string_view name);

// Throws PackError naming `name`, `where` it was to be written and the rule it breaks.
void CheckEntryName(std::string_view name, std::string_view where);

}  // namespace shellpack
