// The type metadata cache.
#include "bridge/TypeMetadataHelper.h"

#include <fmt/format.h>

#include "engine/core/MainThread.h"

namespace Trelvo::Cross::Impl {

// Looks up record fields and interface methods by name for callers that hold a descriptor and an
// untyped Value. Every lookup goes through GetMetadata, which indexes a type's declared tables on
// first request and keeps the result under the descriptor's address. Reading and writing then run
// the accessors stored in the field's FieldDesc. The cache holds pointers into those tables, so
// the tables must outlive it.
TypeMetadataHelper& TypeMetadataHelper::Instance() {
  static auto* helper = new TypeMetadataHelper();
  return *helper;
}

const TypeMetadataHelper::Metadata& TypeMetadataHelper::GetMetadata(const TypeDesc& type) {
  SHELL_ASSERT_MAIN_THREAD();
  auto it = typeMetadataDic.find(&type);
  if (it != typeMetadataDic.end()) return it->second;
  Metadata m;
  // For a repeated key, emplace keeps the field declared first.
  if (type.fields)
    for (const FieldDesc& f : *type.fields())
      m.FieldInfos.emplace(f.name, &f);
  // Overloads share one vector in declaration order, which is why TryGetMethod can take the front
  // as the first.
  if (type.methods)
    for (const MethodEntry& e : *type.methods())
      m.MethodInfos[e.name].push_back(&e);
  // References to unordered_map elements survive later insertions, so callers may keep the
  // returned one.
  return typeMetadataDic.emplace(&type, std::move(m)).first->second;
}

Value TypeMetadataHelper::GetFieldValue(const TypeDesc& type, const Value& instance,
                                        const std::string& fieldName, const TypeDesc*& fieldType) {
  const Metadata& m = GetMetadata(type);
  auto it = m.FieldInfos.find(fieldName);
  if (it == m.FieldInfos.end())
    throw MissingFieldException(fmt::format("type: {0},fieldName: {1}", type.name, fieldName));
  // The output is written after the lookup succeeds; on a missing field the caller's pointer is
  // left untouched.
  fieldType = it->second->type();
  return it->second->get(instance);
}

bool TypeMetadataHelper::TryGetFieldValue(const TypeDesc& type, const Value& instance,
                                          const std::string& fieldName, Api::RefEntry& result) {
  const Metadata& m = GetMetadata(type);
  auto it = m.FieldInfos.find(fieldName);
  if (it == m.FieldInfos.end()) {
    result = Api::RefEntry{};
    return false;
  }
  result = Api::RefEntry{it->second->type(), it->second->get(instance)};
  return true;
}

void TypeMetadataHelper::SetFieldValue(const TypeDesc& type, Value& instance, const std::string& fieldName,
                                       const std::function<Value(const TypeDesc&)>& getter) {
  const Metadata& m = GetMetadata(type);
  auto it = m.FieldInfos.find(fieldName);
  if (it == m.FieldInfos.end())
    throw MissingFieldException(fmt::format("type: {0},fieldName: {1},objGetter: {2}", type.name, fieldName,
                                            getter ? DisplayName(getter.target_type()) : "null"));
  // The getter learns the declared type first, so it can decode to exactly what the setter
  // accepts.
  it->second->set(instance, getter(*it->second->type()));
}

bool TypeMetadataHelper::TryGetMethod(const TypeDesc& type, const std::string& methodName,
                                      const MethodEntry*& method) {
  const Metadata& m = GetMetadata(type);
  auto it = m.MethodInfos.find(methodName);
  if (it == m.MethodInfos.end() || it->second.empty()) {
    method = nullptr;
    return false;
  }
  method = it->second.front();
  return true;
}

}  // namespace Trelvo::Cross::Impl
