// Registration of host types for scripts. Each subsystem's *_lua.cpp file exposes its types with
// one chain per type, for instance
//
//   lua::Class<AssetManager>(L, "MyUtils.AssetManager")
//       .Function("LoadText", &AssetManager::LoadText)
//       .StaticProperty("Patch", &GetPatch, &SetPatch)
//       .Method("Unload", &AssetManager::Unload)
//       .Property("count", &AssetManager::count);
//
// which scripts reach as Host.MyUtils.AssetManager.LoadText(...), Host.MyUtils.AssetManager.Patch,
// manager:Unload(...) and manager.count.
//
// Every type sits under the global table `Host` by its dotted script name. Register base classes
// before the classes derived from them.
#pragma once

#include <lua.hpp>

#include <string>
#include <type_traits>
#include <utility>

#include "lua/Function.h"

namespace lua {

namespace detail {

// Creates (once per machine) the metatable, member tables and class table of `meta`.
void EnsureClass(lua_State* L, ClassMeta& meta, const std::string& scriptName);
// Makes `derived` look members up in `base` after its own.
void LinkBase(lua_State* L, ClassMeta& derived, const ClassMeta& base);
// Pops the value on top into the table stored under `key` in the registry, as field `name`.
void SetInTable(lua_State* L, const void* key, const char* name);
// Switches the instance __index of `meta` to the C function that serves fields and properties.
void UseAccessorIndex(lua_State* L, ClassMeta& meta);
// Pops the value on top into the instance metatable as `name` (__add, __len, ...).
void SetMetamethod(lua_State* L, const ClassMeta& meta, const char* name);
// Pops the value on top into Host at the dotted `path`, creating the namespaces on the way.
void SetAtPath(lua_State* L, const std::string& path);

template <typename T>
bool EqualValues(const void* a, const void* b) {
  return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}

}  // namespace detail

template <typename T>
class Class {
 public:
  // Registers T in L's machine under Host.<scriptName> (e.g. "Engine.Vector3", "_G").
  Class(lua_State* L, std::string scriptName) : L_(L), meta_(detail::MetaOf<T>()) {
    if (meta_.name.empty()) meta_.name = scriptName;
    if constexpr (std::is_copy_constructible_v<T> && !std::is_base_of_v<engine::Object, T>)
      meta_.byValue = true;
    if constexpr (std::is_destructible_v<T>) {
      meta_.destroyValue = [](void* p) { static_cast<T*>(p)->~T(); };
    }
    if constexpr (std::equality_comparable<T>) meta_.equals = &detail::EqualValues<T>;
    if constexpr (std::is_trivially_destructible_v<T> && std::is_copy_constructible_v<T> &&
                  !std::is_base_of_v<engine::Object, T>) {
      meta_.trivialValue = true;
    }
    detail::RegisterMeta(meta_);
    detail::EnsureClass(L_, meta_, scriptName);
  }

  // Objects of T are shared by reference even though T can be copied.
  Class& ByReference() {
    meta_.byValue = false;
    meta_.trivialValue = false;
    return *this;
  }

  // Members of B are reachable on T's objects, and T's objects pass where B is expected.
  template <typename B>
  Class& Base() {
    static_assert(std::is_base_of_v<B, T>, "Base<B>() needs B to be a base class of T");
    detail::ClassMeta& base = detail::MetaOf<B>();
    bool known = false;
    for (const auto& link : meta_.bases)
      known = known || link.base == &base;
    if (!known)
      meta_.bases.push_back({&base, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
    detail::LinkBase(L_, meta_, base);
    return *this;
  }

  // A static function: Host.<name>.<fname>(...).
  template <typename F>
  Class& Function(const char* name, F fn) {
    detail::PushFunction(L_, Qualified(name), std::move(fn));
    detail::SetInTable(L_, &meta_.classKey, name);
    return *this;
  }

  // A static function written against the C API. It must follow the layer's rule: raise Lua errors
  // only while no C++ object with a destructor is alive in its frame.
  Class& RawFunction(const char* name, lua_CFunction fn) {
    lua_pushcfunction(L_, fn);
    detail::SetInTable(L_, &meta_.classKey, name);
    return *this;
  }

  // An instance method: obj:<name>(...). Member function pointers check the receiver; other
  // callables take the receiver as their first parameter.
  template <typename F>
  Class& Method(const char* name, F fn) {
    detail::PushFunction(L_, Qualified(name), std::move(fn));
    detail::SetInTable(L_, &meta_.indexKey, name);
    return *this;
  }

  // A data member read and written as obj.<name>.
  template <typename M>
  Class& Field(const char* name, M T::*member) {
    detail::NewFunctionUserdata<detail::FieldGetter<T, M>>(L_, Qualified(name), member);
    detail::SetInTable(L_, &meta_.indexKey, name);
    detail::PushAccessor(L_, Qualified(name),
                         [member](T& self, M value) { self.*member = std::move(value); });
    detail::SetInTable(L_, &meta_.settersKey, name);
    detail::UseAccessorIndex(L_, meta_);
    return *this;
  }

  // A property read through `get` (a const member function or a callable taking the object) and
  // written through `set` (omit it or pass nullptr for read-only).
  template <typename G, typename S = std::nullptr_t>
  Class& Property(const char* name, G get, S set = nullptr) {
    detail::PushAccessor(L_, Qualified(name), std::move(get));
    detail::SetInTable(L_, &meta_.indexKey, name);
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      detail::PushAccessor(L_, Qualified(name), std::move(set));
      detail::SetInTable(L_, &meta_.settersKey, name);
    }
    detail::UseAccessorIndex(L_, meta_);
    return *this;
  }

  // A static property: Host.<name>.<pname>, read through get() and written through set(value).
  template <typename G, typename S = std::nullptr_t>
  Class& StaticProperty(const char* name, G get, S set = nullptr) {
    detail::PushAccessor(L_, Qualified(name), std::move(get));
    detail::SetInTable(L_, &meta_.staticGetKey, name);
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      detail::PushAccessor(L_, Qualified(name), std::move(set));
      detail::SetInTable(L_, &meta_.staticSetKey, name);
    }
    return *this;
  }

  // A static variable read and written by scripts.
  template <typename V>
  Class& StaticField(const char* name, V* variable) {
    return StaticProperty(
        name, [variable]() -> const V& { return *variable; },
        [variable](V value) { *variable = std::move(value); });
  }

  // A read-only static value, copied at registration (constants, enumerations folded into a type).
  template <typename V>
  Class& Constant(const char* name, const V& value) {
    detail::PushResultValue(L_, value);
    detail::SetInTable(L_, &meta_.classKey, name);
    return *this;
  }

  // Host.<name>.New(...) and Host.<name>(...) build a T from the given arguments.
  template <typename... A>
  Class& Constructor() {
    if constexpr (std::is_base_of_v<engine::Object, T> || !std::is_copy_constructible_v<T>) {
      Function("New", [](A... args) { return std::make_shared<T>(std::move(args)...); });
    } else {
      Function("New", [](A... args) { return T(std::move(args)...); });
    }
    return *this;
  }

  // A metamethod of T's objects (__add, __sub, __mul, __unm, __len, __lt, __le, __concat, __call).
  template <typename F>
  Class& Metamethod(const char* name, F fn) {
    detail::PushFunction(L_, Qualified(name), std::move(fn));
    detail::SetMetamethod(L_, meta_, name);
    return *this;
  }

  // What tostring() shows for T's objects.
  Class& ToString(std::string (*fn)(const T&)) {
    static std::string (*stored)(const T&) = nullptr;
    stored = fn;
    meta_.toString = [](const void* p) { return stored(*static_cast<const T*>(p)); };
    return *this;
  }

 private:
  std::string Qualified(const char* member) const { return meta_.name + "." + member; }

  lua_State* L_;
  detail::ClassMeta& meta_;
};

// An enumeration under Host: a table of names to integer values; values cross as integers.
template <typename E>
class Enum {
 public:
  Enum(lua_State* L, std::string scriptName) : L_(L), path_(std::move(scriptName)) {
    lua_newtable(L_);
    lua_pushvalue(L_, -1);
    detail::SetAtPath(L_, path_);
    table_ = lua_absindex(L_, -1);
  }
  ~Enum() { lua_remove(L_, table_); }
  Enum(const Enum&) = delete;
  Enum& operator=(const Enum&) = delete;

  Enum& Value(const char* name, E value) {
    lua_pushinteger(L_, static_cast<lua_Integer>(value));
    lua_setfield(L_, table_, name);
    return *this;
  }

 private:
  lua_State* L_;
  std::string path_;
  int table_;
};

// Sets a plain Lua function (any bound callable) at Host.<path>.
template <typename F>
void SetFunction(lua_State* L, const std::string& path, F fn) {
  detail::PushFunction(L, path, std::move(fn));
  detail::SetAtPath(L, path);
}

}  // namespace lua
