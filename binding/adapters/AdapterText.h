// Text helpers shared by the adapters: the lenient integer reading bound values get, splitting at a
// separator, replacing every occurrence, and the text forms that adapters' log lines carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class Component;
}  // namespace engine

namespace Morvel {

// A decimal integer with optional surrounding blanks and sign; none for anything else or out of range.
std::optional<int> ParseInt(std::string_view text);
// Every piece between separators, empty pieces kept ("a,,b" gives three pieces).
std::vector<std::string> Split(std::string_view text, char separator);
// `text` with every non-overlapping `from` (left to right) replaced by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
// "name (Kind)", as scripts and the log see components and objects.
std::string TextForm(const engine::Object& object);
// A float as the shortest decimal text that reads back to it ("12.5", "3", "-0.25").
std::string DecimalText(float value);

}  // namespace Morvel
