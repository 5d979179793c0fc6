// TextAdapter: placeholder templates and have/need colours.
#include "binding/adapters/TextAdapter.h"

#include <fmt/format.h>

#include <cctype>
#include <tuple>
#include <utility>

#include "binding/adapters/AdapterText.h"
#include "binding/adapters/Checked.h"
#include "engine/core/Log.h"
#include "widgets/ColorManager.h"

namespace Morvel {

namespace {

// Word characters of a placeholder name: ASCII letters, digits and "_", and every byte of a
// multi-byte UTF-8 character, so names in any script count as words.
bool IsWordByte(char c) {
  // std::isalnum is undefined for negative values, which bytes of multi-byte characters have where
  // char is signed.
  auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) != 0 || c == '_';
}

// The placeholder starting at `from` or later: [start, end) past its closing "#", or npos.
std::pair<size_t, size_t> NextPlaceholder(const std::string& text, size_t from) {
  // A failed candidate resumes at the next "#", which may be the very one that ended it: in "a#
  // #num#" the "#" at 1 is followed by a space, so the search moves on and returns [3, 8).
  for (size_t open = text.find('#', from); open != std::string::npos; open = text.find('#', open + 1)) {
    size_t end = open + 1;
    while (end < text.size() && IsWordByte(text[end]))
      ++end;
    if (end > open + 1 && end < text.size() && text[end] == '#') return {open, end + 1};
  }
  return {std::string::npos, std::string::npos};
}

}  // namespace

bool TextAdapter::HasPlaceholder(const std::string& text) {
  return NextPlaceholder(text, 0).first != std::string::npos;
}

std::string TextAdapter::FillPlaceholders(const std::string& text, const std::string& value) {
  std::string out;
  size_t copied = 0;
  // The search runs over the template, never over the output, so a "#" inside the value is not
  // expanded again: "#a#/#b#" with "5" gives "5/5".
  for (auto [start, end] = NextPlaceholder(text, 0); start != std::string::npos;
       std::tie(start, end) = NextPlaceholder(text, end)) {
    out.append(text, copied, start - copied);
    out += value;
    copied = end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

void TextAdapter::SetValue(std::optional<std::string> v) {
  std::string value = v.value_or(std::string());
  try {
    I18nText& text = Checked(Target, "Target");
    // Filling removes the placeholders from the shown text, so after the first value only preText_
    // still marks it as a template.
    if (preText_ || HasPlaceholder(text.text())) {
      // An empty value leaves a template's text and colour as they are, while a plain text is
      // cleared by it.
      if (value.empty()) return;
      if (!preText_) {
        // Must come before the text is read, so that the kept template is the translated one.
        text.SetI18n();
        preText_ = text.text();
      }
      text.SetText(FillPlaceholders(*preText_, value));
    } else {
      text.SetText(value);
    }
    // Colours by the raw value, not by the filled text, whose other words would not parse as
    // numbers.
    if (IsColor) Colour(text, value);
  } catch (const std::exception&) {
    engine::Debug::LogError(
        fmt::format("{0}Target:{1},BindTo:{2},{3}", ERROR_PREFIX, TextForm(*gameObject()), BindTo, value));
  }
}

void TextAdapter::Colour(I18nText& text, const std::string& value) const {
  std::vector<std::string> pieces = Split(value, '/');
  if (pieces.size() < 2) return;
  std::optional<int> have = ParseInt(pieces[0]);
  std::optional<int> need = ParseInt(pieces[1]);
  if (!have || !need) return;
  // "3/5" is short of the need, "5/5" reaches it.
  if (*have < *need)
    text.SetColor(ColorIds.size() >= 2 ? MyUtils::ColorManager::GetColorById(ColorIds[1]) : SHORT_COLOR);
  else
    text.SetColor(!ColorIds.empty() ? MyUtils::ColorManager::GetColorById(ColorIds[0]) : REACHED_COLOR);
}

void TextAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("IsColor", IsColor);
  fields("ColorIds", ColorIds);
}

}  // namespace Morvel
