// A cache of what the bridge knows about a type, offered to code that reads or sets record fields and
// finds interface methods by name. Fields are named by their declared JSON keys (C++ keeps no member
// names at run time). Main thread only: the cache has no lock.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/Api.h"
#include "bridge/TypeDesc.h"

namespace Trelvo::Cross {

class MissingFieldException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Trelvo::Cross

namespace Trelvo::Cross::Impl {

class TypeMetadataHelper {
 public:
  struct Metadata {
    std::map<std::string, const FieldDesc*> FieldInfos;
    std::map<std::string, std::vector<const MethodEntry*>> MethodInfos;
  };

  static TypeMetadataHelper& Instance();

  // Built on first use from the type's declared fields and methods, then kept for good.
  const Metadata& GetMetadata(const TypeDesc& type);
  Value GetFieldValue(const TypeDesc& type, const Value& instance, const std::string& fieldName,
                      const TypeDesc*& fieldType);
  bool TryGetFieldValue(const TypeDesc& type, const Value& instance, const std::string& fieldName,
                        Api::RefEntry& result);
  // Sets the field to getter(field's declared type).
  void SetFieldValue(const TypeDesc& type, Value& instance, const std::string& fieldName,
                     const std::function<Value(const TypeDesc&)>& getter);
  // The first method of that name.
  bool TryGetMethod(const TypeDesc& type, const std::string& methodName, const MethodEntry*& method);

 private:
  std::unordered_map<const TypeDesc*, Metadata> typeMetadataDic;
};

}  // namespace Trelvo::Cross::Impl
