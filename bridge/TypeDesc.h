// Compile-time type descriptors: the declared type of every bridged value decides how it crosses, so
// each C++ type that travels gets one descriptor (its name with namespace, its kind, its generic
// definition and arguments, and how its values become JSON and back). Encoder and decoder tables of the
// converter are keyed by descriptor address, or by the descriptor of a generic definition.
#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/Errors.h"
#include "bridge/RecordJson.h"

namespace Trelvo::Cross {

// One argument or result as text; an absent value (a null array element on the wire) is nullopt.
using ValueString = std::optional<std::string>;
// A host value of some declared type; empty means null.
using Value = std::any;
using Json = nlohmann::ordered_json;

namespace Impl {
class IConverter;
}

enum class TypeKind {
  Int32,
  Int64,
  Float,
  Double,
  Bool,
  Char,
  String,
  Number,      // other numbers and enumerations: JSON both ways
  Record,      // declared fields with JSON keys
  List,        // std::vector
  Dictionary,  // std::map with string keys
  JsonObject,  // a parsed JSON value, written unchanged
  Interface,   // std::shared_ptr<I> of a declared interface: crosses by reference
  Delegate,    // std::function: actions and functions
  GeneralDelegate,
  Error,     // std::exception_ptr
  Nullable,  // std::optional<T>
  Other,
};

struct TypeDesc;
struct ProxyClassDesc;
struct MethodEntry;
struct FieldDesc;

// A host callable entered in the reference table under the general delegate type: it decodes its
// argument strings by its own parameter types.
struct DelegateBox {
  size_t parameterCount = 0;
  std::function<ValueString(std::span<const ValueString>, Impl::IConverter&)> invoke;
};

struct TypeDesc {
  std::string name;
  TypeKind kind = TypeKind::Other;
  bool isValueType = false;
  bool isGenericDefinition = false;
  const TypeDesc* genericDefinition = nullptr;
  std::vector<const TypeDesc*> genericArguments;
  const TypeDesc* inner = nullptr;  // the T of a Nullable
  const std::type_info* cppType = nullptr;

  Json (*toJson)(const Value&) = nullptr;
  Value (*fromJson)(const Json&) = nullptr;
  Value (*makeDefault)() = nullptr;
  // Nullable: wraps a decoded inner value; unwraps one (empty when nullopt).
  Value (*wrap)(Value&&) = nullptr;
  Value (*unwrap)(const Value&) = nullptr;
  // Interface: the methods callable from the platform side, and the generic proxy closed over this
  // type's arguments for an open proxy class (none when that proxy class does not close over it).
  const std::vector<MethodEntry>* (*methods)() = nullptr;
  const ProxyClassDesc* (*closeProxy)(const ProxyClassDesc& open) = nullptr;
  // Delegate: the callable wrapped for dispatch by "call".
  std::shared_ptr<DelegateBox> (*boxDelegate)(const Value&) = nullptr;
  // Record: its declared fields, by JSON key, in declaration order.
  const std::vector<FieldDesc>* (*fields)() = nullptr;

  bool IsGeneric() const { return genericDefinition != nullptr; }
  bool IsInterface() const { return kind == TypeKind::Interface; }
  bool IsDelegate() const { return kind == TypeKind::Delegate || kind == TypeKind::GeneralDelegate; }
  // The key of the encoder and decoder tables: the generic definition of a generic type.
  const TypeDesc& UsefulType() const { return genericDefinition ? *genericDefinition : *this; }
};

// A method of an interface, callable by name from the platform side with argument value strings.
struct MethodEntry {
  std::string name;
  size_t parameterCount = 0;
  std::function<ValueString(const Value& target, std::span<const ValueString> args, Impl::IConverter&)>
      invoke;
};

// A declared field of a record: its key, its type, and access to it in a record held in a Value.
struct FieldDesc {
  std::string name;
  const TypeDesc* (*type)() = nullptr;
  std::function<Value(const Value& record)> get;
  std::function<void(Value& record, Value value)> set;
};

// The descriptor of T (one per process, built at first use).
template <class T>
const TypeDesc& TypeOf();

// The descriptor of a generic definition, e.g. GenericDefinition<IAwaitableTag>; made once per tag.
const TypeDesc& MakeGenericDefinition(const std::string& name, TypeKind kind);

// Interfaces that cross by reference declare themselves by specialising this, giving:
//   static std::string Name();                                  namespace-qualified name
//   static void Methods(MethodList<I>& m);                      optional: callable methods by host name
// Generic interfaces (e.g. the awaitable of T) also give:
//   static const TypeDesc& Definition();  using Arguments = std::tuple<...>;
//   static const ProxyClassDesc* CloseProxy(const ProxyClassDesc& open);
template <class I>
struct InterfaceTraits;

// The general delegate type: host callables entered in the table for dispatch by "call".
struct Delegate {};

// The demangled C++ name with "." between namespaces, as error texts show type names.
std::string DisplayName(const std::type_info& type);

class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Generic definitions of the built-in generic shapes (keys of the converter's tables).
struct GenericDefinitions {
  static const TypeDesc& Action(size_t argumentCount);  // actions of 1 to 4 arguments
  static const TypeDesc& Func(size_t argumentCount);    // functions of 0 to 4 arguments
  static const TypeDesc& List();
  static const TypeDesc& Dictionary();
};

// A value of T out of a Value: empty gives T's default; a value of another type is an invalid cast.
template <class T>
T FromValue(Value&& v) {
  if (!v.has_value()) return T{};
  if (auto* p = std::any_cast<T>(&v)) return std::move(*p);
  throw InvalidCastException("Unable to cast object of type '" + DisplayName(v.type()) + "' to type '" +
                             TypeOf<T>().name + "'.");
}

}  // namespace Trelvo::Cross

#include "bridge/IConverter.h"
#include "bridge/detail/TypeDescImpl.h"
