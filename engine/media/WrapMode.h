// How time outside a curve's or a clip's keys is read, with the values scenes and scripts use.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class WrapMode {
  Default = 0,  // a curve: clamp; a clip: what its player says (the state's loop flag)
  Once = 1,     // a curve holds its end values; a clip plays once and stops
  Clamp = 1,
  Loop = 2,          // starts again from the beginning
  PingPong = 4,      // runs forwards, then backwards
  ClampForever = 8,  // holds the end values, and a clip keeps playing at its end
};

}  // namespace engine

namespace engine {

// Document names: "default", "once", "clamp", "loop", "pingpong", "clampforever" (any letter case).
inline std::optional<WrapMode> ParseWrapMode(std::string_view name) {
  auto is = [&](std::string_view word) {
    if (name.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char c = name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (is("default")) return WrapMode::Default;
  if (is("once") || is("clamp")) return WrapMode::Once;
  if (is("loop")) return WrapMode::Loop;
  if (is("pingpong")) return WrapMode::PingPong;
  if (is("clampforever")) return WrapMode::ClampForever;
  return std::nullopt;
}

inline const char* WrapModeName(WrapMode mode) {
  switch (mode) {
    case WrapMode::Default:
      return "default";
    case WrapMode::Once:
      return "clamp";
    case WrapMode::Loop:
      return "loop";
    case WrapMode::PingPong:
      return "pingpong";
    case WrapMode::ClampForever:
      return "clampforever";
  }
  return "default";
}

}  // namespace engine
