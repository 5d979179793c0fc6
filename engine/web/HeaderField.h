// Checks on HTTP header fields before they go onto the wire. A field is one line of the request:
// a line break in a value (or in a name) would end it early and start another header of the
// sender's choosing, so such a field is refused rather than cleaned. Used by the web request and
// by the WebSocket handshake.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class HeaderField {
 public:
  // A token: at least one of the letters, digits and !#$%&'*+-.^_`|~ (no space, no colon).
  static bool IsValidName(std::string_view name);
  // Any bytes but control characters other than the horizontal tab (so no CR, LF, NUL or DEL);
  // bytes from 0x80 up pass, so UTF-8 text is allowed.
  static bool IsValidValue(std::string_view value);
  // Nothing for a field that may be sent; otherwise why not, naming the header and never its value.
  static std::optional<std::string> Problem(std::string_view name, std::string_view value);
  // The name in double quotes for messages, control characters escaped, at most 64 bytes of it.
  static std::string Quoted(std::string_view name);
};

}  // namespace engine
