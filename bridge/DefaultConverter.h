// The value converter: a host value of a declared type to its value string and back. It decides what
// crosses by value (text or JSON) and what by reference (a host reference id, or a proxy).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "bridge/CrossContext.h"
#include "bridge/IConverter.h"
#include "bridge/ProxyTypeStorage.h"

namespace Trelvo::Cross::Impl {

class DefaultConverter : public IConverter, public IAttachCrossContext {
 public:
  DefaultConverter();

  // Adds the entries in the tables' order; a type already present fails (entries before it stay).
  void SetTypeConvert(const DecoderTable* fromRemoteConvertDic,
                      const EncoderTable* toRemoteConvertDic) override;
  ResolvedType Resolve(const TypeDesc& type) override;
  Value StringToValue(const TypeDesc* type, const ValueString& retStr) override;
  std::string ValueToString(const TypedValue& value) override;
  // The proxy of the platform side's root object (id -1) for the interface type.
  Value GetRemotePresetObject(const TypeDesc* type) override;
  std::function<void()> OnProvide(ICrossContext& context) override;

  Api::IReferenceManager* ReferenceManager = nullptr;
  Export::IProxyTypeStorage* ProxyTypeStorage = nullptr;
  ICrossContext* CrossContext = nullptr;

  // Number text as the built-in encoders write it (shared with the docs' table and the tests).
  static std::string FormatFloat(float v);
  static std::string FormatDouble(double v);

 private:
  Value ReadProxy(const TypeDesc& type, const std::string& text);
  std::string EnterInTable(const TypeDesc* type, Value value);

  std::unordered_map<const TypeDesc*, Encoder> toNativeForceTransformerDict;
  std::unordered_map<const TypeDesc*, Decoder> _fromNativeForceTransformerDict;
};

}  // namespace Trelvo::Cross::Impl
