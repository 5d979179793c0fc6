// Header field checks (see HeaderField.h).
#include "engine/web/HeaderField.h"

#include <cstdio>

namespace engine {

namespace {

// Decides whether a header field can be sent and words the reason when it cannot. Names are held
// to a fixed character set and values are screened for control characters; Problem tests the name
// first, then the value, and quotes just the name in its message.
bool IsTokenChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool HeaderField::IsValidName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

bool HeaderField::IsValidValue(std::string_view value) {
  // Reading bytes as unsigned keeps those from 0x80 up out of the below-0x20 test, where a signed
  // char would be negative and be refused.
  for (unsigned char c : value) {
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

std::optional<std::string> HeaderField::Problem(std::string_view name, std::string_view value) {
  if (!IsValidName(name)) {
    return "header name " + Quoted(name) +
           " is not a valid name (letters, digits and !#$%&'*+-.^_`|~ only; no spaces, colons or line "
           "breaks)";
  }
  if (!IsValidValue(value)) {
    return "the value of header " + Quoted(name) +
           " holds a line break or another control character, which would end the header early";
  }
  return std::nullopt;
}

std::string HeaderField::Quoted(std::string_view name) {
  constexpr size_t LIMIT = 64;
  std::string out = "\"";
  for (size_t i = 0; i < name.size() && i < LIMIT; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      // Room for a backslash, x, two hex digits and the terminator, as in \x1f.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts input bytes, so escapes can make the result longer than 64.
  if (name.size() > LIMIT) out += "...";
  out += "\"";
  return out;
}

}  // namespace engine
