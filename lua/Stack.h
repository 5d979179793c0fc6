// Conversions between host values and the Lua stack, deduced from C++ types: numbers, strings,
// booleans, enumerations, byte strings, lists, maps, optionals, host objects (by value, by shared
// ownership or borrowed), Lua values and typed callbacks. A conversion failure throws lua::ArgError;
// the binding wrapper turns it into a Lua error after its catch block.
#pragma once

#include <lua.hpp>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "lua/Error.h"
#include "lua/Value.h"
#include "lua/Vm.h"
#include "lua/detail/Box.h"
#include "lua/detail/Machine.h"

namespace lua {

// An out parameter: not read from the script, returned to it as an extra result after the
// function's own result.
template <typename T>
struct Out {
  using value_type = T;
  T* target = nullptr;
  T& operator*() { return *target; }
  T* operator->() { return target; }
  Out& operator=(T v) {
    *target = std::move(v);
    return *this;
  }
};

// Every remaining argument of the call, as Lua values (for variadic host functions).
struct Rest {
  std::vector<Value> values;
};

// Primary template: a host class registered with lua::Class.
template <typename T, typename Enable = void>
struct Stack {
  static constexpr bool kHostClass = true;
  static T& Get(lua_State* L, int idx) { return *detail::CheckObject<T>(L, idx, false); }
  static void Push(lua_State* L, const T& value) {
    if constexpr (std::is_copy_constructible_v<T>) {
      detail::PushValue<T>(L, value);
    } else {
      detail::PushBorrowed<T>(L, &value);
    }
  }
  static void Push(lua_State* L, T&& value) requires std::is_move_constructible_v<T> {
    detail::PushValue<T>(L, std::move(value));
  }
};

template <typename T>
concept HostClass = std::is_class_v<T> && requires {
  Stack<T>::kHostClass;
};

template <>
struct Stack<bool> {
  static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T Get(lua_State* L, int idx) {
    int isNumber = 0;
    lua_Integer v = lua_tointegerx(L, idx, &isNumber);
    if (!isNumber) {
      if (lua_type(L, idx) == LUA_TNUMBER) throw ArgError("number has no integer representation");
      throw detail::Expected("number", L, idx);
    }
    return static_cast<T>(v);
  }
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static T Get(lua_State* L, int idx) {
    int isNumber = 0;
    lua_Number v = lua_tonumberx(L, idx, &isNumber);
    if (!isNumber) throw detail::Expected("number", L, idx);
    return static_cast<T>(v);
  }
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

// Enumerations cross as their integer values.
template <typename T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  static T Get(lua_State* L, int idx) { return static_cast<T>(Stack<lua_Integer>::Get(L, idx)); }
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
};

namespace detail {
inline std::string_view CheckString(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) throw Expected("string", L, idx);
  size_t len = 0;
  const char* s = lua_tolstring(L, idx, &len);
  return {s, len};
}
}  // namespace detail

namespace detail {
// A number taken as text, spelled as Lua's `tostring` spells it, without making a Lua string:
// lua_tolstring would turn the argument into a new string in its stack slot, garbage for the
// collector on every call that hands a bound number to the host (a list row's price, a counter).
inline std::string NumberText(lua_State* L, int idx) {
  char buffer[64];  // Lua spells any number in at most 44 bytes
  int n = 0;
  if (lua_isinteger(L, idx)) {
    n = lua_integer2str(buffer, sizeof buffer, lua_tointeger(L, idx));
  } else {
    n = lua_number2str(buffer, sizeof buffer, lua_tonumber(L, idx));
    // A float that reads like an integer keeps its mark of a float ("3.0"), as in Lua.
    if (buffer[std::strspn(buffer, "-0123456789")] == '\0') {
      buffer[n++] = lua_getlocaledecpoint();
      buffer[n++] = '0';
    }
  }
  return std::string(buffer, static_cast<size_t>(n));
}
}  // namespace detail

template <>
struct Stack<std::string> {
  static std::string Get(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNUMBER) return detail::NumberText(L, idx);
    return std::string(detail::CheckString(L, idx));
  }
  static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
};

// Valid while the call runs: it points into the Lua string.
template <>
struct Stack<std::string_view> {
  static std::string_view Get(lua_State* L, int idx) { return detail::CheckString(L, idx); }
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Stack<const char*> {
  static const char* Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    return detail::CheckString(L, idx).data();
  }
  static void Push(lua_State* L, const char* v) {
    if (v == nullptr) {
      lua_pushnil(L);
    } else {
      lua_pushstring(L, v);
    }
  }
};

// Byte arrays are Lua strings (script text, cipher input and output).
template <>
struct Stack<std::vector<uint8_t>> {
  static std::vector<uint8_t> Get(lua_State* L, int idx) {
    std::string_view s = detail::CheckString(L, idx);
    return {s.begin(), s.end()};
  }
  static void Push(lua_State* L, const std::vector<uint8_t>& v) {
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
  }
};

template <>
struct Stack<Value> {
  static Value Get(lua_State* L, int idx) { return Value(L, idx); }
  static void Push(lua_State* L, const Value& v) { v.Push(L); }
};

template <typename T>
struct Stack<std::optional<T>> {
  static std::optional<T> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return std::optional<T>(Stack<T>::Get(L, idx));
  }
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) {
      Stack<T>::Push(L, *v);
    } else {
      lua_pushnil(L);
    }
  }
};

// Lists are Lua sequences (1-based).
template <typename T, typename A>
struct Stack<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
  static std::vector<T, A> Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) throw detail::Expected("table", L, idx);
    idx = lua_absindex(L, idx);
    std::vector<T, A> out;
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
    out.reserve(static_cast<size_t>(n));
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_rawgeti(L, idx, i);
      try {
        out.push_back(static_cast<T>(Stack<T>::Get(L, -1)));
      } catch (const ArgError& e) {
        lua_pop(L, 1);
        throw ArgError("element " + std::to_string(i) + ": " + e.what());
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static void Push(lua_State* L, const std::vector<T, A>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    lua_Integer i = 1;
    for (const auto& item : v) {
      Stack<T>::Push(L, item);
      lua_rawseti(L, -2, i++);
    }
  }
};

namespace detail {
template <typename M>
struct MapStack {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static M Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) throw Expected("table", L, idx);
    idx = lua_absindex(L, idx);
    M out;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
      // Convert a copy of the key: converting a number key to a string in place would break lua_next.
      lua_pushvalue(L, -2);
      try {
        K key = Stack<K>::Get(L, -1);
        out.insert_or_assign(std::move(key), static_cast<V>(Stack<V>::Get(L, -2)));
      } catch (...) {
        lua_pop(L, 3);
        throw;
      }
      lua_pop(L, 2);
    }
    return out;
  }
  static void Push(lua_State* L, const M& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      Stack<K>::Push(L, k);
      Stack<V>::Push(L, v);
      lua_rawset(L, -3);
    }
  }
};
}  // namespace detail

template <typename K, typename V, typename C, typename A>
struct Stack<std::map<K, V, C, A>> : detail::MapStack<std::map<K, V, C, A>> {};
template <typename K, typename V, typename H, typename E, typename A>
struct Stack<std::unordered_map<K, V, H, E, A>> : detail::MapStack<std::unordered_map<K, V, H, E, A>> {};

// Shared host objects; nil is an empty pointer.
template <typename T>
struct Stack<std::shared_ptr<T>> {
  static std::shared_ptr<T> Get(lua_State* L, int idx) {
    T* object = detail::CheckObject<std::remove_cv_t<T>>(L, idx, true);
    if (object == nullptr) return nullptr;
    return Share(static_cast<const detail::Box*>(lua_touserdata(L, idx)), object);
  }
  // The object at idx when it is a T, else null (no error).
  static std::shared_ptr<T> TryGet(lua_State* L, int idx) {
    const detail::Box* box = detail::ToBox(L, idx);
    if (box == nullptr) return nullptr;
    auto* object = static_cast<T*>(detail::CastTo(box, &detail::MetaOf<std::remove_cv_t<T>>()));
    if (object == nullptr) return nullptr;
    if (box->object != nullptr && box->object->IsDestroyed()) detail::ThrowDestroyed(box);
    return Share(box, object);
  }
  static std::shared_ptr<T> Share(const detail::Box* box, T* object) {
    if (box->owner) return std::shared_ptr<T>(box->owner, object);
    // A script-made value lives in its userdata, which Lua may collect: the host gets its own copy.
    if constexpr (std::is_copy_constructible_v<std::remove_cv_t<T>>) {
      if (box->inlineValue) return std::make_shared<std::remove_cv_t<T>>(*object);
    }
    // Borrowed objects are kept alive by whoever lent them.
    return std::shared_ptr<T>(std::shared_ptr<void>(), object);
  }
  static void Push(lua_State* L, const std::shared_ptr<T>& v) { detail::PushShared<T>(L, v); }
};

// Borrowed host objects; nil is a null pointer.
template <typename T>
struct Stack<T*, std::enable_if_t<HostClass<std::remove_cv_t<T>>>> {
  static T* Get(lua_State* L, int idx) { return detail::CheckObject<std::remove_cv_t<T>>(L, idx, true); }
  static void Push(lua_State* L, T* v) { detail::PushBorrowed<T>(L, v); }
};

// One of several types: read as the first alternative that converts, pushed as the one held.
template <typename... T>
struct Stack<std::variant<T...>> {
  static std::variant<T...> Get(lua_State* L, int idx) {
    std::optional<std::variant<T...>> out;
    (TryOne<T>(L, idx, out), ...);
    if (!out) throw detail::Expected("one of several types", L, idx);
    return std::move(*out);
  }
  static void Push(lua_State* L, const std::variant<T...>& v) {
    std::visit([L](const auto& item) { Stack<std::remove_cvref_t<decltype(item)>>::Push(L, item); }, v);
  }

 private:
  template <typename U>
  static void TryOne(lua_State* L, int idx, std::optional<std::variant<T...>>& out) {
    if (out) return;
    try {
      out.emplace(std::in_place_type<U>, Stack<U>::Get(L, idx));
    } catch (const ArgError&) {
    }
  }
};

namespace detail {

// Message handler for host-initiated calls: the error plus the Lua traceback.
int MessageHandler(lua_State* L);

// Number of Lua results a host return type gives.
template <typename R>
struct ResultCount : std::integral_constant<int, 1> {};
template <>
struct ResultCount<void> : std::integral_constant<int, 0> {};
template <typename... T>
struct ResultCount<std::tuple<T...>> : std::integral_constant<int, sizeof...(T)> {};
template <typename A, typename B>
struct ResultCount<std::pair<A, B>> : std::integral_constant<int, 2> {};

// A tuple or a pair returned by a host function is that many Lua results, never one object.
template <typename R>
struct IsResultList : std::false_type {};
template <typename... T>
struct IsResultList<std::tuple<T...>> : std::true_type {};
template <typename A, typename B>
struct IsResultList<std::pair<A, B>> : std::true_type {};

template <typename R>
void PushResult(lua_State* L, R&& r);

template <typename T>
void PushResultValue(lua_State* L, T&& r) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_lvalue_reference_v<T> && HostClass<D>) {
    // A host object returned by reference: a copy for value types, else the object itself.
    if constexpr (std::is_copy_constructible_v<D>) {
      if (MetaOf<D>().byValue) {
        PushValue<D>(L, r);
        return;
      }
    }
    PushBorrowed(L, &r);
  } else if constexpr (std::is_pointer_v<D> && HostClass<std::remove_cv_t<std::remove_pointer_t<D>>>) {
    PushBorrowed(L, r);
  } else {
    Stack<D>::Push(L, std::forward<T>(r));
  }
}

template <typename R>
void PushResult(lua_State* L, R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (IsResultList<D>::value ||
                (requires { typename std::tuple_size<D>::type; } && !HostClass<D>)) {
    std::apply([L](auto&&... item) { (PushResultValue(L, std::forward<decltype(item)>(item)), ...); },
               std::forward<R>(r));
  } else {
    PushResultValue(L, std::forward<R>(r));
  }
}

// Calls a Lua value with host arguments; a Lua error becomes lua::Error with the traceback.
template <typename R, typename... A>
R CallValue(const Value& fn, A&&... args) {
  lua_State* L = fn.State();
  if (L == nullptr) throw Error("the Lua callback is empty or its Lua machine has been closed");
  int base = lua_gettop(L);
  if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4))
    throw Error("Lua stack overflow calling a callback");
  try {
    lua_pushcfunction(L, &MessageHandler);
    fn.Push(L);
    (PushResultValue(L, std::forward<A>(args)), ...);
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  constexpr int nresults = std::is_void_v<R> ? 0 : 1;
  int status;
  {
    MemoryLimitScope limit(L, true);
    status = lua_pcall(L, static_cast<int>(sizeof...(A)), nresults, base + 1);
  }
  if (status != LUA_OK) {
    std::string message = ErrorText(L, status);
    lua_settop(L, base);
    throw Error(message);
  }
  if constexpr (std::is_void_v<R>) {
    lua_settop(L, base);
  } else {
    try {
      R result = Stack<R>::Get(L, -1);
      lua_settop(L, base);
      return result;
    } catch (const ArgError& e) {
      lua_settop(L, base);
      throw Error(std::string("bad result from a Lua callback (") + e.what() + ")");
    }
  }
}

// Pushes a host callable as a Lua function (defined in lua/Function.h).
template <typename F>
void PushFunction(lua_State* L, std::string name, F fn);

}  // namespace detail

// Typed callbacks: a Lua function (or callable value) becomes a host std::function; a host
// std::function becomes a Lua function.
template <typename R, typename... A>
struct Stack<std::function<R(A...)>> {
  static std::function<R(A...)> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (lua_type(L, idx) != LUA_TFUNCTION && !luaL_getmetafield(L, idx, "__call")) {
      throw detail::Expected("function", L, idx);
    }
    if (lua_type(L, idx) != LUA_TFUNCTION) lua_pop(L, 1);
    Value fn(L, idx);
    return [fn](A... args) -> R { return detail::CallValue<R>(fn, std::forward<A>(args)...); };
  }
  static void Push(lua_State* L, std::function<R(A...)> fn) {
    if (!fn) {
      lua_pushnil(L);
      return;
    }
    detail::PushFunction(L, "callback", std::move(fn));
  }
};

}  // namespace lua
