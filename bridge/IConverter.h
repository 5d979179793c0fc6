// The value converter's contract: one value string per argument or result, by declared type.
#pragma once

#include <functional>
#include <string>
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

class IConverter {
 public:
  virtual ~IConverter() = default;
  virtual void SetTypeConvert(const DecoderTable* fromRemoteConvertDic,
                              const EncoderTable* toRemoteConvertDic) = 0;
  virtual Value StringToValue(const TypeDesc* type, const ValueString& retStr) = 0;
  virtual std::string ValueToString(const TypedValue& value) = 0;
  virtual Value GetRemotePresetObject(const TypeDesc* type) = 0;

  // Typed forms: the declared type is T.
  template <class T>
  T StringToValueOf(const ValueString& retStr) {
    return FromValue<T>(StringToValue(&TypeOf<T>(), retStr));
  }
  template <class T>
  std::string ValueToStringOf(const T& value) {
    return ValueToString(TypedValue{&TypeOf<T>(), Value(value)});
  }
};

}  // namespace Trelvo::Cross::Impl
