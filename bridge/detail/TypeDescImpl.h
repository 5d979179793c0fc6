// How TypeOf<T> builds the descriptor of each kind of C++ type. Included by bridge/TypeDesc.h only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Trelvo::Cross {

// Builds a TypeDesc from a C++ type at compile time and wraps host callables and interface methods
// so that they can be called with argument strings. TypeOf keeps one static descriptor per type
// and fills it through Describe, which picks a branch by the type's shape and asks TypeOf again
// for element, argument and result types. Functions and interface methods meet in CallDecoded,
// which decodes the arguments, runs the target and encodes the result. The descriptor's function
// pointers are template instantiations, so they still know the C++ type when a caller holds just a
// Value.
template <class I>
class MethodList;

namespace detail {

// IsOptional, IsVector and IsStringMap come with the record mapping (bridge/RecordJson.h).
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};

template <class I, class = void>
struct HasInterfaceTraits : std::false_type {};
// The primary InterfaceTraits is declared without a body, so naming it for an undeclared class
// fails substitution and leaves the answer false.
template <class I>
struct HasInterfaceTraits<I, std::void_t<decltype(InterfaceTraits<I>::Name())>> : std::true_type {};
template <class T>
struct IsInterfacePtr : std::false_type {};
// A shared_ptr to a class without traits is therefore not treated as an interface.
template <class I>
struct IsInterfacePtr<std::shared_ptr<I>> : HasInterfaceTraits<I> {};
template <class I, class = void>
struct IsGenericInterface : std::false_type {};
// The Arguments alias alone marks an interface as generic; Describer then also needs Definition
// and CloseProxy.
template <class I>
struct IsGenericInterface<I, std::void_t<typename InterfaceTraits<I>::Arguments>> : std::true_type {};
template <class I, class = void>
struct HasMethods : std::false_type {};
template <class I>
struct HasMethods<I, std::void_t<decltype(InterfaceTraits<I>::Methods(std::declval<MethodList<I>&>()))>>
    : std::true_type {};

// Despite its name this serves each type set up by DescribeDefault, numbers and lists included,
// because WriteJson chooses by type. The Value must hold exactly T, otherwise any_cast throws
// std::bad_any_cast.
template <class T>
Json RecordToJson(const Value& v) {
  if (!v.has_value()) return nullptr;
  Json j;
  WriteJson(j, std::any_cast<const T&>(v));
  return j;
}
template <class T>
Value RecordFromJson(const Json& j) {
  // Null becomes an empty Value for types that can be null. Arithmetic types go on to ReadJson
  // instead, where a null int reads as 0.
  if (j.is_null() && !std::is_arithmetic_v<T> && !std::is_enum_v<T>) return Value();
  T v{};
  ReadJson(j, v);
  return Value(std::move(v));
}
template <class T>
Value DefaultOf() {
  return Value(T{});
}
inline Value NoDefault() {
  return Value();
}

// Reads every argument by its declared type; braced initialisation keeps parameter order.
template <class... A, size_t... I>
std::tuple<A...> DecodeArguments(std::span<const ValueString> args, Impl::IConverter& conv,
                                 std::index_sequence<I...>) {
  // Too few strings are an error, while surplus ones are ignored: with 2 parameters and 3 strings,
  // the third is not read.
  if (args.size() < sizeof...(A)) throw std::out_of_range("Index was outside the bounds of the array.");
  return std::tuple<A...>{conv.template StringToValueOf<A>(args[I])...};
}

// Runs fn on the decoded arguments and writes its result by its declared type (none for void).
// An error inside fn comes out as an invocation error with the original nested in it.
template <class R, class... A, class F>
ValueString CallDecoded(F&& fn, std::span<const ValueString> args, Impl::IConverter& conv) {
  // Decoding stays outside the try blocks, so a bad argument surfaces as its own error and not as
  // a failure of the called function.
  auto values = DecodeArguments<std::decay_t<A>...>(args, conv, std::index_sequence_for<A...>{});
  if constexpr (std::is_void_v<R>) {
    try {
      std::apply(fn, std::move(values));
    } catch (...) {
      std::throw_with_nested(TargetInvocationException());
    }
    return std::nullopt;
  } else {
    // The optional lets the result be constructed inside the try and encoded after it, without R
    // needing a default constructor. Encoding errors thus also leave unwrapped.
    std::optional<std::decay_t<R>> result;
    try {
      result.emplace(std::apply(fn, std::move(values)));
    } catch (...) {
      std::throw_with_nested(TargetInvocationException());
    }
    return conv.template ValueToStringOf<std::decay_t<R>>(*result);
  }
}

// Rebuilds the typed callable from an erased Value. The box holds a copy of the function, so it
// does not depend on the Value staying alive.
template <class R, class... A>
std::shared_ptr<DelegateBox> BoxFunction(const Value& v) {
  auto fn = std::any_cast<const std::function<R(A...)>&>(v);
  auto box = std::make_shared<DelegateBox>();
  box->parameterCount = sizeof...(A);
  box->invoke = [fn](std::span<const ValueString> args, Impl::IConverter& conv) -> ValueString {
    // An empty std::function can be boxed; the error comes when it is invoked, before any argument
    // is decoded.
    if (!fn) throw InvalidOperationException("the delegate is null");
    return CallDecoded<R, A...>(fn, args, conv);
  };
  return box;
}

template <class T>
struct Describer;

// Common setup for types whose values go through WriteJson and ReadJson. The valueType flag also
// selects the default: T{} for value types such as 0 for int, an empty Value meaning null for the
// rest.
template <class T>
void DescribeDefault(TypeDesc& d, std::string name, TypeKind kind, bool valueType) {
  d.name = std::move(name);
  d.kind = kind;
  d.isValueType = valueType;
  d.cppType = &typeid(T);
  d.toJson = &RecordToJson<T>;
  d.fromJson = &RecordFromJson<T>;
  d.makeDefault = valueType ? &DefaultOf<T> : &NoDefault;
}

// The table is a function-local static that does not change once built, so pointers to its entries
// can be cached.
template <class T>
const std::vector<FieldDesc>* RecordFieldsOf() {
  static const std::vector<FieldDesc> fields = [] {
    std::vector<FieldDesc> out;
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                using M = std::decay_t<decltype(std::declval<T&>().*(f.member))>;
                auto member = f.member;
                // The type is given as a function, so TypeOf<M> runs when asked for and not while
                // the table is built. A record with a list of its own type can therefore be
                // described without re-entering its own unfinished descriptor.
                out.push_back(FieldDesc{
                    f.key, [] { return &TypeOf<M>(); },
                    [member](const Value& record) { return Value(std::any_cast<const T&>(record).*member); },
                    [member](Value& record, Value value) {
                      // An empty Value resets the member to M{}; a Value of another type throws
                      // InvalidCastException and leaves the member unchanged.
                      std::any_cast<T&>(record).*member = FromValue<M>(std::move(value));
                    }});
              }(),
              ...);
        },
        RecordFields<T>::fields);
    return out;
  }();
  return &fields;
}

// Errors: written as their class and message; read as the platform's error record.
template <>
struct Describer<std::exception_ptr> {
  static TypeDesc Make();
};

template <class R, class... A>
struct Describer<std::function<R(A...)>> {
  using F = std::function<R(A...)>;
  static TypeDesc Make() {
    TypeDesc d;
    d.kind = TypeKind::Delegate;
    d.cppType = &typeid(F);
    d.makeDefault = &NoDefault;
    // A callable has no JSON form: it travels only through an encoder or the reference table.
    d.toJson = [](const Value&) -> Json { return nullptr; };
    d.fromJson = [](const Json&) -> Value {
      throw InvalidOperationException("a callable cannot be read from JSON; register a decoder for its type");
    };
    // This instantiation carries R and A, the signature that can no longer be read from the Value
    // itself.
    d.boxDelegate = &BoxFunction<R, A...>;
    std::string args;
    ((args += (args.empty() ? "" : ", ") + TypeOf<std::decay_t<A>>().name), ...);
    if constexpr (std::is_void_v<R>) {
      // An action without arguments has no generic definition, so UsefulType returns this
      // descriptor itself as the table key.
      if constexpr (sizeof...(A) == 0) {
        d.name = "action";
      } else {
        d.name = "action<" + args + ">";
        d.genericDefinition = &GenericDefinitions::Action(sizeof...(A));
        d.genericArguments = {&TypeOf<std::decay_t<A>>()...};
      }
    } else {
      // A bool function taking int32_t and std::string is named "function<int, string, bool>";
      // without arguments it is "function<bool>".
      d.name = "function<" + args + (args.empty() ? "" : ", ") + TypeOf<std::decay_t<R>>().name + ">";
      d.genericDefinition = &GenericDefinitions::Func(sizeof...(A));
      // The result type comes last, so the list is one longer than the parameter count, in line
      // with the number in the Func definition's name.
      d.genericArguments = {&TypeOf<std::decay_t<A>>()..., &TypeOf<std::decay_t<R>>()};
    }
    return d;
  }
};

template <class I>
struct Describer<std::shared_ptr<I>> {
  using Traits = InterfaceTraits<I>;
  static const std::vector<MethodEntry>* Methods() {
    static const std::vector<MethodEntry> table = [] {
      MethodList<I> list;
      // An interface without a Methods function gets an empty table rather than a null pointer.
      if constexpr (HasMethods<I>::value) Traits::Methods(list);
      return std::move(list).Take();
    }();
    return &table;
  }
  static TypeDesc Make() {
    TypeDesc d;
    d.name = Traits::Name();
    d.kind = TypeKind::Interface;
    d.cppType = &typeid(std::shared_ptr<I>);
    d.makeDefault = &NoDefault;
    d.toJson = [](const Value&) -> Json { return nullptr; };
    d.fromJson = [](const Json&) -> Value {
      throw InvalidOperationException("an interface value is read as a proxy, not as JSON");
    };
    d.methods = &Methods;
    if constexpr (IsGenericInterface<I>::value) {
      d.genericDefinition = &Traits::Definition();
      // The null tuple pointer carries the argument types for deduction and is not dereferenced.
      // The argument descriptors are built while this one is still under construction, so they
      // must not lead back to it.
      d.genericArguments = ArgumentsOf(static_cast<typename Traits::Arguments*>(nullptr));
      d.closeProxy = [](const ProxyClassDesc& open) -> const ProxyClassDesc* {
        return Traits::CloseProxy(open);
      };
    }
    return d;
  }
  template <class... A>
  static std::vector<const TypeDesc*> ArgumentsOf(std::tuple<A...>*) {
    return {&TypeOf<A>()...};
  }
};

// The order of the branches matters: exact types come before the general number test. An int32_t
// is caught as "int" with kind Int32, while a uint8_t falls through to Number under its C++ name,
// "unsigned char".
template <class T>
TypeDesc Describe() {
  TypeDesc d;
  if constexpr (std::is_same_v<T, int32_t>) {
    DescribeDefault<T>(d, "int", TypeKind::Int32, true);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    DescribeDefault<T>(d, "long", TypeKind::Int64, true);
  } else if constexpr (std::is_same_v<T, float>) {
    DescribeDefault<T>(d, "float", TypeKind::Float, true);
  } else if constexpr (std::is_same_v<T, double>) {
    DescribeDefault<T>(d, "double", TypeKind::Double, true);
  } else if constexpr (std::is_same_v<T, bool>) {
    DescribeDefault<T>(d, "bool", TypeKind::Bool, true);
  } else if constexpr (std::is_same_v<T, char16_t>) {
    DescribeDefault<T>(d, "char", TypeKind::Char, true);
  } else if constexpr (std::is_same_v<T, std::string>) {
    DescribeDefault<T>(d, "string", TypeKind::String, false);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    DescribeDefault<T>(d, DisplayName(typeid(T)), TypeKind::Number, true);
  } else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) {
    // Both JSON classes show the name "json" but have separate descriptors, so code must tell them
    // apart by address and not by name.
    DescribeDefault<T>(d, "json", TypeKind::JsonObject, false);
  } else if constexpr (std::is_same_v<T, std::exception_ptr>) {
    d = Describer<std::exception_ptr>::Make();
  } else if constexpr (std::is_same_v<T, Delegate>) {
    d.name = "delegate";
    d.kind = TypeKind::GeneralDelegate;
    d.cppType = &typeid(T);
    d.makeDefault = &NoDefault;
    d.toJson = [](const Value&) -> Json { return nullptr; };
    d.fromJson = [](const Json&) -> Value {
      throw InvalidOperationException("a delegate cannot be read from JSON");
    };
  } else if constexpr (IsOptional<T>::value) {
    using Inner = typename T::value_type;
    const TypeDesc& in = TypeOf<Inner>();
    // The question mark is added for value types alone: an optional int32_t is "int?", an optional
    // string stays "string".
    DescribeDefault<T>(d, in.isValueType ? in.name + "?" : in.name, TypeKind::Nullable, false);
    d.inner = &in;
    // Null becomes a Value holding an empty optional, not an empty Value, so the result still has
    // type T for a later any_cast.
    d.wrap = [](Value&& v) -> Value {
      if (!v.has_value()) return Value(T{});
      return Value(T(FromValue<Inner>(std::move(v))));
    };
    d.unwrap = [](const Value& v) -> Value {
      // An empty Value and an empty optional both come out as an empty Value, so callers have one
      // form of null to test.
      if (!v.has_value()) return Value();
      const T& o = std::any_cast<const T&>(v);
      return o ? Value(*o) : Value();
    };
  } else if constexpr (IsVector<T>::value) {
    DescribeDefault<T>(d, "list<" + TypeOf<typename T::value_type>().name + ">", TypeKind::List, false);
    // Vectors of every element type share this definition, so one table entry keyed by it can
    // serve them all.
    d.genericDefinition = &GenericDefinitions::List();
    d.genericArguments = {&TypeOf<typename T::value_type>()};
  } else if constexpr (IsStringMap<T>::value) {
    DescribeDefault<T>(d, "dict<string, " + TypeOf<typename T::mapped_type>().name + ">",
                       TypeKind::Dictionary, false);
    // Only maps with std::string keys and the default ordering match IsStringMap; other maps do
    // not reach this branch.
    d.genericDefinition = &GenericDefinitions::Dictionary();
    d.genericArguments = {&TypeOf<std::string>(), &TypeOf<typename T::mapped_type>()};
  } else if constexpr (IsFunction<T>::value) {
    d = Describer<T>::Make();
  } else if constexpr (IsInterfacePtr<T>::value) {
    d = Describer<T>::Make();
  } else if constexpr (IS_RECORD<T>) {
    DescribeDefault<T>(d, DisplayName(typeid(T)), TypeKind::Record, false);
    d.fields = &RecordFieldsOf<T>;
  } else {
    // Boxed values and anything else the JSON library can write and read.
    DescribeDefault<T>(d, DisplayName(typeid(T)), TypeKind::Other, false);
    // These replace the converters set just above, using the JSON library's own conversion for T
    // instead of WriteJson and ReadJson.
    d.toJson = [](const Value& v) -> Json {
      if (!v.has_value()) return nullptr;
      return Json(std::any_cast<const T&>(v));
    };
    d.fromJson = [](const Json& j) -> Value {
      if (j.is_null()) return Value();
      return Value(j.template get<T>());
    };
  }
  return d;
}

}  // namespace detail

// The address of the static is the type's identity in the converter's tables and the metadata
// cache, so pass descriptors by reference; a copy would be a different key. C++ makes the first
// initialisation thread-safe.
template <class T>
const TypeDesc& TypeOf() {
  // A const or reference variant would get a second descriptor with another address, which is why
  // callers decay types first.
  static_assert(std::is_same_v<T, std::decay_t<T>>, "descriptors are of plain value types");
  static const TypeDesc desc = detail::Describe<T>();
  return desc;
}

// The methods of interface I that the platform side may call, by their host names. Several entries
// may share a name (overloads); a call by such a name is ambiguous and fails.
template <class I>
class MethodList {
 public:
  template <class R, class C, class... A>
  MethodList& Add(std::string name, R (C::*method)(A...)) {
    static_assert(std::is_base_of_v<C, I>, "the method must belong to the interface or one of its bases");
    entries.push_back(MethodEntry{std::move(name), sizeof...(A),
                                  [method](const Value& target, std::span<const ValueString> args,
                                           Impl::IConverter& conv) -> ValueString {
                                    const auto& self = std::any_cast<const std::shared_ptr<I>&>(target);
                                    if (!self)
                                      throw InvalidOperationException(
                                          "the host object of this reference is null");
                                    // The reference captures are sound because the call finishes
                                    // before this lambda returns. A virtual method reached through
                                    // the member pointer still runs the host object's override.
                                    return detail::CallDecoded<R, A...>(
                                        [&](auto&&... a) -> decltype(auto) {
                                          return ((*self).*method)(std::forward<decltype(a)>(a)...);
                                        },
                                        args, conv);
                                  }});
    return *this;
  }
  // Callable on an rvalue only, since it moves the entries out and leaves the list spent.
  std::vector<MethodEntry> Take() && { return std::move(entries); }

 private:
  std::vector<MethodEntry> entries;
};

}  // namespace Trelvo::Cross
