// Boxed values that stand for bool and "no value" where the bridge requires an object: a proxy method
// that returns nothing travels as CrossVoid, and platform results of yes or no as CrossBool.
#pragma once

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
