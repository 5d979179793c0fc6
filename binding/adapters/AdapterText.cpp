// AdapterText: parsing and formatting of bound values.
#include "binding/adapters/AdapterText.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/Component.h"

namespace Morvel {

std::optional<int> ParseInt(std::string_view text) {
  // The cast matters because isspace is undefined for negative values, which a plain char can hold
  // for the bytes of non-ASCII text.
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a leading '+'.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The wider type leaves room for 2147483648, so "-2147483648" can be read and negated, while the
  // same digits without the sign fail the range check below.
  long long magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Comparing the end pointer rejects trailing text: "12px" and "3.5" give none instead of 12 and
  // 3.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  long long value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(separator, from);
    if (at == std::string_view::npos) {
      // The rest after the last separator is always added, so empty text gives one empty piece and
      // "a," gives "a" and an empty piece.
      pieces.emplace_back(text.substr(from));
      return pieces;
    }
    pieces.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a replacement containing the pattern is not
  // replaced again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string TextForm(const engine::Object& object) {
  // A component goes by its object's name.
  if (auto* component = dynamic_cast<const engine::Component*>(&object))
    return component->name() + " (" + object.TypeName() + ")";
  return object.name() + " (" + object.TypeName() + ")";
}

std::string DecimalText(float value) {
  return fmt::format("{}", value);
}

}  // namespace Morvel
