// Field setters that report whether anything changed, so a widget marks itself dirty only when a
// script or a view really gave it a new value.
#pragma once

#include <memory>

#include "engine/core/Math.h"

class SetPropertyUtilityExt {
 public:
  // False (and nothing stored) when both are null or the current one equals the new one.
  template <typename T>
  static bool SetClass(std::shared_ptr<T>& current, const std::shared_ptr<T>& value) {
    if ((current == nullptr && value == nullptr) || (current != nullptr && current == value)) return false;
    current = value;
    return true;
  }
  // Channels compared for exact equality.
  static bool SetColor(engine::Color& current, engine::Color value) {
    if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a)
      return false;
    current = value;
    return true;
  }
  template <typename T>
  static bool SetStruct(T& current, const T& value) {
    if (current == value) return false;
    current = value;
    return true;
  }
};
