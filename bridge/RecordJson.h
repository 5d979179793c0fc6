// The JSON mapping of records, the bridge's value layer: each record declares its fields once (member,
// JSON key, in declaration order) by specialising RecordFields; writing uses those keys in that order,
// reading takes the exact key first and otherwise the first key equal ignoring case, ignores keys the
// record lacks and leaves missing fields at their defaults. Absent optionals are written as null;
// enumerations travel as their integers. Header-only, on nlohmann-json alone, so that plain record
// libraries can use it without the rest of the bridge.
#pragma once

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Trelvo::Cross {

template <class Record, class Member>
struct RecordField {
  Member Record::*member;
  const char* key;
};

template <class Record, class Member>
constexpr RecordField<Record, Member> Field(Member Record::*member, const char* key) {
  return {member, key};
}

// Specialised per record with `static constexpr auto fields = std::make_tuple(Field(...), ...)`.
template <class T>
struct RecordFields;

namespace detail {

// The shapes of C++ types that both the record mapping and the type descriptors tell apart.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(RecordFields<T>::fields)>> : std::true_type {};

}  // namespace detail

template <class T>
inline constexpr bool IS_RECORD = detail::IsRecord<T>::value;

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The member of `object` for `key`: exact match first, then the first one equal ignoring case.
template <class Json>
const Json* FindKey(const Json& object, std::string_view key) {
  auto exact = object.find(std::string(key));
  if (exact != object.end()) return &*exact;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (EqualsIgnoringCase(it.key(), key)) return &*it;
  }
  return nullptr;
}

// Any value a record field may hold: records, optionals, lists, string-keyed maps, enumerations,
// parsed JSON and whatever the JSON library writes and reads itself.
template <class Json, class V>
void WriteJson(Json& out, const V& value);
template <class Json, class V>
void ReadJson(const Json& in, V& value);

template <class Json, class T>
void WriteRecord(Json& out, const T& record) {
  out = Json::object();
  std::apply([&](const auto&... f) { (WriteJson(out[f.key], record.*(f.member)), ...); },
             RecordFields<T>::fields);
}

template <class Json, class T>
void ReadRecord(const Json& in, T& record) {
  if (!in.is_object())
    throw nlohmann::json::type_error::create(302, "expected a JSON object for a record", &in);
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if (const Json* v = FindKey(in, f.key)) ReadJson(*v, record.*(f.member));
            }(),
            ...);
      },
      RecordFields<T>::fields);
}

template <class Json, class V>
void WriteJson(Json& out, const V& value) {
  if constexpr (IS_RECORD<V>) {
    WriteRecord(out, value);
  } else if constexpr (detail::IsOptional<V>::value) {
    if (value) {
      WriteJson(out, *value);
    } else {
      out = nullptr;
    }
  } else if constexpr (detail::IsVector<V>::value) {
    out = Json::array();
    for (const auto& e : value)
      WriteJson(out.emplace_back(), e);
  } else if constexpr (detail::IsStringMap<V>::value) {
    out = Json::object();
    for (const auto& [k, e] : value)
      WriteJson(out[k], e);
  } else if constexpr (std::is_enum_v<V>) {
    out = static_cast<std::underlying_type_t<V>>(value);
  } else if constexpr (std::is_same_v<V, nlohmann::json> || std::is_same_v<V, nlohmann::ordered_json>) {
    out = Json(value);
  } else {
    out = value;
  }
}

template <class Json, class V>
void ReadJson(const Json& in, V& value) {
  if constexpr (IS_RECORD<V>) {
    if (in.is_null()) return;
    ReadRecord(in, value);
  } else if constexpr (detail::IsOptional<V>::value) {
    if (in.is_null()) {
      value.reset();
    } else {
      typename V::value_type inner{};
      ReadJson(in, inner);
      value = std::move(inner);
    }
  } else if constexpr (detail::IsVector<V>::value) {
    value.clear();
    if (in.is_null()) return;
    for (const auto& e : in)
      ReadJson(e, value.emplace_back());
  } else if constexpr (detail::IsStringMap<V>::value) {
    value.clear();
    if (in.is_null()) return;
    for (auto it = in.begin(); it != in.end(); ++it)
      ReadJson(it.value(), value[it.key()]);
  } else if constexpr (std::is_enum_v<V>) {
    value = static_cast<V>(in.template get<std::underlying_type_t<V>>());
  } else if constexpr (std::is_same_v<V, nlohmann::json> || std::is_same_v<V, nlohmann::ordered_json>) {
    value = V(in);
  } else {
    if (in.is_null()) {
      value = V{};
    } else {
      value = in.template get<V>();
    }
  }
}

}  // namespace Trelvo::Cross
