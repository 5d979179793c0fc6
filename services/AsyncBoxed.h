// Boxed values that stand for bool and "no value" where the bridge requires an object, and the
// value-or-error pair of the download results.
#pragma once

#include <utility>

#include "bridge/RecordJson.h"

namespace Orlix::Base::Boxed {

// A bool that travels where an object is required; it tests as its Value.
struct CrossBool {
  bool Value = false;
  CrossBool() = default;
  CrossBool(bool value) : Value(value) {}  // NOLINT: a bool converts to a box implicitly
  explicit operator bool() const { return Value; }
  bool operator==(const CrossBool&) const = default;
};

// "No value": the result of operations that only succeed or fail.
struct CrossVoid {
  bool operator==(const CrossVoid&) const = default;
};

// As JSON a box is the plain boolean; "no value" is an empty object and reads from anything.
template <class Json>
void to_json(Json& j, const CrossBool& b) {
  j = b.Value;
}
template <class Json>
void from_json(const Json& j, CrossBool& b) {
  b.Value = j.is_boolean() ? j.template get<bool>() : false;
}
template <class Json>
void to_json(Json& j, const CrossVoid&) {
  j = Json::object();
}
template <class Json>
void from_json(const Json&, CrossVoid&) {}

}  // namespace Orlix::Base::Boxed

namespace DiRaradidozo::OrlixSDK::Services {

// A value or an error in one record.
template <class T0, class T1>
struct Try {
  T1 err{};
  T0 val{};
  Try() = default;
  Try(T0 value, T1 error) : err(std::move(error)), val(std::move(value)) {}
};

}  // namespace DiRaradidozo::OrlixSDK::Services

namespace Trelvo::Cross {
template <class T0, class T1>
struct RecordFields<::DiRaradidozo::OrlixSDK::Services::Try<T0, T1>> {
  using R = ::DiRaradidozo::OrlixSDK::Services::Try<T0, T1>;
  static constexpr auto fields = std::make_tuple(Field(&R::err, "err"), Field(&R::val, "val"));
};
}  // namespace Trelvo::Cross
