// Small checks and conveniences used across the bridge.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "bridge/Errors.h"
#include "bridge/TypeDesc.h"

namespace Trelvo::Cross {

struct ObjectExtension {
  // Returns obj; a null obj is an invalid operation with msg.
  template <class P>
  static P&& IsNotNull(P&& obj, const std::string& msg) {
    if (!obj) throw InvalidOperationException(msg);
    return std::forward<P>(obj);
  }
  // The same, building the message only when it is needed.
  template <class P, class F, class = std::enable_if_t<std::is_invocable_r_v<std::string, F>>>
  static P&& IsNotNull(P&& obj, F&& message) {
    if (!obj) throw InvalidOperationException(message());
    return std::forward<P>(obj);
  }
  // Runs action on obj and returns obj.
  template <class P, class F>
  static P&& Also(P&& obj, F&& action) {
    action(obj);
    return std::forward<P>(obj);
  }
  // Null stays null; an object of another class is an invalid cast.
  template <class TR, class P>
  static std::shared_ptr<TR> Cast(const std::shared_ptr<P>& obj) {
    if (!obj) return nullptr;
    auto cast = std::dynamic_pointer_cast<TR>(obj);
    if (!cast)
      throw InvalidCastException("Unable to cast object of type '" + DisplayName(typeid(*obj)) +
                                 "' to type '" + DisplayName(typeid(TR)) + "'.");
    return cast;
  }
};

}  // namespace Trelvo::Cross
