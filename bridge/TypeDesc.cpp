// Descriptors that are the same for every program: names, generic definitions, errors.
#include "bridge/TypeDesc.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "bridge/Errors.h"

namespace Trelvo::Cross {

// Supplies the descriptor parts that need no template argument: readable type names, shared
// descriptors for generic shapes, and the JSON form of exceptions. The GenericDefinitions
// functions go through MakeGenericDefinition, so equal names yield the same address, which serves
// as a table key. The exception descriptor names the class through DisplayName when writing and
// leaves reading to ReadPlatformError.
std::string DisplayName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : type.name();
  std::free(raw);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

const TypeDesc& MakeGenericDefinition(const std::string& name, TypeKind kind) {
  // Definitions are made once per name and live for the process; the map only grows.
  static std::mutex mutex;
  // Each descriptor has its own heap block, so returned references stay valid when the map
  // rehashes.
  static auto* made = new std::unordered_map<std::string, std::unique_ptr<TypeDesc>>();
  std::lock_guard lock(mutex);
  // The first call for a name fixes its kind; a later call with another kind still gets the first
  // descriptor.
  auto& slot = (*made)[name];
  if (!slot) {
    slot = std::make_unique<TypeDesc>();
    slot->name = name;
    slot->kind = kind;
    slot->isGenericDefinition = true;
  }
  return *slot;
}

const TypeDesc& GenericDefinitions::Action(size_t argumentCount) {
  return MakeGenericDefinition("action`" + std::to_string(argumentCount), TypeKind::Delegate);
}
const TypeDesc& GenericDefinitions::Func(size_t argumentCount) {
  // The result counts as a type argument, so a function of 2 arguments is named "function`3".
  return MakeGenericDefinition("function`" + std::to_string(argumentCount + 1), TypeKind::Delegate);
}
const TypeDesc& GenericDefinitions::List() {
  return MakeGenericDefinition("list`1", TypeKind::List);
}
const TypeDesc& GenericDefinitions::Dictionary() {
  return MakeGenericDefinition("dict`2", TypeKind::Dictionary);
}

namespace detail {

TypeDesc Describer<std::exception_ptr>::Make() {
  TypeDesc d;
  d.name = "error";
  d.kind = TypeKind::Error;
  d.cppType = &typeid(std::exception_ptr);
  d.makeDefault = &NoDefault;
  d.toJson = [](const Value& v) -> Json {
    if (!v.has_value()) return nullptr;
    auto e = std::any_cast<const std::exception_ptr&>(v);
    if (!e) return nullptr;
    Json j = Json::object();
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      // typeid on the caught reference gives the dynamic class, so a std::out_of_range is not
      // reported as std::exception.
      j["ClassName"] = DisplayName(typeid(ex));
      j["Message"] = ex.what();
    } catch (...) {
      j["ClassName"] = "unknown";
      j["Message"] = nullptr;
    }
    return j;
  };
  d.fromJson = [](const Json& j) -> Value {
    if (j.is_null()) return Value();
    return Value(ReadPlatformError(j.dump()));
  };
  return d;
}

}  // namespace detail
}  // namespace Trelvo::Cross
