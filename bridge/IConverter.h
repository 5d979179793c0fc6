// The value converter's contract: one value string per argument or result, by declared type. The
// typed forms resolve, once per declared type and converter, which table entry handles the type, so a
// call does not search the tables per argument; an added entry makes them resolve again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/TypeDesc.h"

namespace Trelvo::Cross::Impl {

// A value with the type it was declared as.
struct TypedValue {
  const TypeDesc* type = nullptr;
  Value value;
};

// Decoders receive the full (closed) type and a text that is never null.
using Decoder = std::function<Value(const TypeDesc& type, const std::string& text)>;
using Encoder = std::function<std::string(const TypeDesc& type, const Value& value)>;
// Tables keep the order in which their entries are to be added.
using DecoderTable = std::vector<std::pair<const TypeDesc*, Decoder>>;
using EncoderTable = std::vector<std::pair<const TypeDesc*, Encoder>>;

// What the typed forms keep for one declared type.
struct ResolvedType {
  // Writes a value of the type given by its address into `out` (replacing its text), for types whose
  // text needs no state (the built-in numbers and flags): no boxing and no table entry on the way.
  void (*write)(const void* value, std::string& out) = nullptr;
  // The reading counterpart: parses a text that is never null into the value at `out`.
  void (*read)(const std::string& text, void* out) = nullptr;
  const Encoder* encoder = nullptr;  // the table entry writing the type, if it has one
  const Decoder* decoder = nullptr;  // the table entry reading it (never for a nullable type)
  bool plainString = false;          // a string without an entry: quoted directly when nothing needs escaping
};

class IConverter {
 public:
  virtual ~IConverter() = default;

  // What handles `type` in the current tables; the default sends everything the general way.
  virtual ResolvedType Resolve(const TypeDesc& type) {
    (void)type;
    return {};
  }
  // Unique to this converter and this state of its tables: resolutions kept under another value are
  // redone. Values come from one process-wide count, so a converter at a freed one's address never
  // sees the old one's resolutions.
  uint64_t tablesVersion() const { return tablesVersion_; }

  // A string value as JSON text into `out` when it needs no escaping (nothing to do but quote it);
  // false, leaving `out` as it was, when it does.
  static bool QuotePlainInto(const std::string& text, std::string& out) {
    for (char c : text) {
      auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') return false;
    }
    out.resize(text.size() + 2);
    out.front() = '"';
    text.copy(out.data() + 1, text.size());
    out.back() = '"';
    return true;
  }
  static std::optional<std::string> QuotePlain(const std::string& text) {
    std::string out;
    if (!QuotePlainInto(text, out)) return std::nullopt;
    return out;
  }

  virtual void SetTypeConvert(const DecoderTable* fromRemoteConvertDic,
                              const EncoderTable* toRemoteConvertDic) = 0;
  virtual Value StringToValue(const TypeDesc* type, const ValueString& retStr) = 0;
  virtual std::string ValueToString(const TypedValue& value) = 0;
  virtual Value GetRemotePresetObject(const TypeDesc* type) = 0;

  // Typed forms: the declared type is T.
  template <class T>
  T StringToValueOf(const ValueString& retStr) {
    const ResolvedType& resolved = ResolvedFor<T>();
    if constexpr (std::is_default_constructible_v<T>) {
      if (retStr && resolved.read) {
        T out{};
        resolved.read(*retStr, &out);
        return out;
      }
    }
    if (retStr && resolved.decoder) return FromValue<T>((*resolved.decoder)(TypeOf<T>(), *retStr));
    return FromValue<T>(StringToValue(&TypeOf<T>(), retStr));
  }
  template <class T>
  std::string ValueToStringOf(const T& value) {
    std::string out;
    ValueToStringInto(value, out);
    return out;
  }
  // The same text written into `out`, replacing what it held: a string kept from call to call keeps
  // its buffer.
  template <class T>
  void ValueToStringInto(const T& value, std::string& out) {
    const ResolvedType& resolved = ResolvedFor<T>();
    if constexpr (std::is_same_v<T, std::string>) {
      if (resolved.plainString && QuotePlainInto(value, out)) return;
    }
    if (resolved.write) {
      resolved.write(&value, out);
    } else if (resolved.encoder) {
      out = (*resolved.encoder)(TypeOf<T>(), Value(value));
    } else {
      out = ValueToString(TypedValue{&TypeOf<T>(), Value(value)});
    }
  }

 protected:
  // Called by a converter whenever its tables change.
  void TablesChanged() { tablesVersion_ = NextTablesVersion(); }

 private:
  static uint64_t NextTablesVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
  }
  // Per thread, as proxies are called from any thread; one converter is in use at a time, so one
  // slot per type is enough.
  template <class T>
  const ResolvedType& ResolvedFor() {
    thread_local uint64_t version = 0;
    thread_local ResolvedType resolved;
    if (version != tablesVersion_) {
      resolved = Resolve(TypeOf<T>());
      version = tablesVersion_;
    }
    return resolved;
  }

  uint64_t tablesVersion_ = NextTablesVersion();
};

}  // namespace Trelvo::Cross::Impl
