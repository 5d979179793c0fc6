// How host objects live inside Lua: every host value is a full userdata holding a Box, whose
// metatable is created once per type and per machine and fetched by the address of the type's
// ClassMeta (lua_rawgetp), never by string name.
#pragma once

#include <lua.hpp>

#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "lua/Error.h"

namespace lua::detail {

struct ClassMeta;

// One cast step from a derived type to one of its registered bases.
struct BaseLink {
  const ClassMeta* base;
  void* (*cast)(void*);
};

// Process-wide facts about one registered host type (its metatables are per machine).
struct ClassMeta {
  std::string name;  // script name with namespace, e.g. "Engine.Vector3"
  const std::type_info* type = nullptr;
  std::vector<BaseLink> bases;
  bool registered = false;
  bool byValue = false;       // pushed by copy (vectors, colours) rather than by reference
  bool isObject = false;      // derives from engine::Object: checked for destroyed on every access
  bool hasAccessors = false;  // fields or properties somewhere in the chain: __index is a C function
  // Script-made copies of a trivially destructible value type need no finaliser: they get a second
  // metatable without __gc, which keeps the collector's work at what a plain userdata costs.
  bool trivialValue = false;
  void (*destroyValue)(void*) = nullptr;
  void* (*fromObject)(engine::Object*) = nullptr;      // dynamic_cast from the engine base
  bool (*equals)(const void*, const void*) = nullptr;  // value equality, when the type has one
  std::string (*toString)(const void*) = nullptr;
  // Addresses that key this type's tables in every machine's registry (the metatable is keyed by
  // the ClassMeta itself).
  char indexKey = 0, settersKey = 0, classKey = 0, staticGetKey = 0, staticSetKey = 0, plainKey = 0;
};

template <typename T>
ClassMeta& MetaOf() {
  static ClassMeta meta = [] {
    ClassMeta m;
    m.type = &typeid(T);
    m.isObject = std::is_base_of_v<engine::Object, T>;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      m.fromObject = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
    }
    return m;
  }();
  return meta;
}

// Finds the registered meta of an engine object's dynamic type (nullptr when not registered).
const ClassMeta* FindMeta(const std::type_info& type);
void RegisterMeta(ClassMeta& meta);

// The userdata payload. A by-value host value is stored right after the Box in the same block.
struct Box {
  const ClassMeta* meta;
  void* ptr;
  engine::Object* object;  // set for engine objects
  std::shared_ptr<void> owner;
  bool inlineValue;
};

inline constexpr size_t ValueOffset(size_t align) {
  return (sizeof(Box) + align - 1) / align * align;
}

// The stack guard every Lua C function of ours starts with, before any C++ object exists: room for
// its conversions and results, or a Lua "stack overflow" error.
inline constexpr int GUARD_SLOTS = 16;
inline void GuardStack(lua_State* L) {
  luaL_checkstack(L, GUARD_SLOTS, "too many values for a host call");
}

// Marker in every metatable of ours, so foreign userdata is never taken for a Box.
inline const char BOX_MARKER = 0;

// Pushes the metatable of `meta` for this machine; false (nothing pushed) when the type is unknown.
bool PushMetatable(lua_State* L, const ClassMeta* meta);

// Pushes the metatable of `meta`, or throws naming the unregistered type.
void PushMetatableOrThrow(lua_State* L, const ClassMeta* meta, const std::type_info& type);
// With the metatable and then the new Box userdata on top: leaves the userdata, its metatable set.
inline void FinishBox(lua_State* L) {
  lua_rotate(L, -2, 1);
  lua_setmetatable(L, -2);
}

// Returns the Box at idx when it is a host object of ours, else nullptr.
inline Box* ToBox(lua_State* L, int idx) {
  void* p = lua_touserdata(L, idx);
  if (p == nullptr || lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
  int found = lua_rawgetp(L, -1, &BOX_MARKER);
  lua_pop(L, 2);
  return found == LUA_TNIL ? nullptr : static_cast<Box*>(p);
}

// Casts a Box's object to the registered type `target`; nullptr when it is not one.
void* CastTo(const Box* box, const ClassMeta* target);

// Throws the "destroyed" error scripts see for a stale engine-object handle.
[[noreturn]] void ThrowDestroyed(const Box* box);

std::string TypeNameAt(lua_State* L, int idx);
// "<what> expected, got <type at idx>", the text of a conversion failure.
ArgError Expected(const std::string& what, lua_State* L, int idx);

// Fetches a T* from the value at idx; throws ArgError for nil, foreign values and destroyed objects.
template <typename T>
T* CheckObject(lua_State* L, int idx, bool allowNil) {
  const ClassMeta* want = &MetaOf<T>();
  void* p = lua_touserdata(L, idx);
  if (p != nullptr && lua_getmetatable(L, idx)) {
    // Value types are mostly script-made copies: their finaliser-free metatable is tried first.
    lua_rawgetp(L, LUA_REGISTRYINDEX, want->trivialValue ? static_cast<const void*>(&want->plainKey) : want);
    bool exact = lua_rawequal(L, -1, -2);
    if (!exact && want->trivialValue) {
      lua_pop(L, 1);
      lua_rawgetp(L, LUA_REGISTRYINDEX, want);
      exact = lua_rawequal(L, -1, -2);
    }
    lua_pop(L, 2);
    Box* box = exact ? static_cast<Box*>(p) : ToBox(L, idx);
    if (box != nullptr) {
      void* obj = exact ? box->ptr : CastTo(box, want);
      if (obj != nullptr) {
        if (box->object != nullptr && box->object->IsDestroyed()) ThrowDestroyed(box);
        return static_cast<T*>(obj);
      }
    }
  } else if (allowNil && lua_isnoneornil(L, idx)) {
    return nullptr;
  }
  throw Expected(want->name.empty() ? std::string("host object") : want->name, L, idx);
}

// Pushes a copy of a by-value host type.
template <typename T>
void PushValue(lua_State* L, T value) {
  const ClassMeta* meta = &MetaOf<T>();
  if (meta->trivialValue) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &meta->plainKey) != LUA_TTABLE) {
      lua_pop(L, 1);
      PushMetatableOrThrow(L, meta, typeid(T));
    }
  } else {
    PushMetatableOrThrow(L, meta, typeid(T));
  }
  size_t offset = ValueOffset(alignof(T));
  void* mem = lua_newuserdatauv(L, offset + sizeof(T), 0);
  Box* box = new (mem) Box{meta, nullptr, nullptr, {}, true};
  box->ptr = new (static_cast<char*>(mem) + offset) T(std::move(value));
  if constexpr (std::is_base_of_v<engine::Object, T>) box->object = static_cast<T*>(box->ptr);
  FinishBox(L);
}

// Pushes a shared host object, as its most derived registered type when it is an engine object.
template <typename T>
void PushShared(lua_State* L, std::shared_ptr<T> object) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  const ClassMeta* meta = &MetaOf<std::remove_cv_t<T>>();
  void* ptr = const_cast<void*>(static_cast<const void*>(object.get()));
  engine::Object* engineObject = nullptr;
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    engineObject = const_cast<engine::Object*>(static_cast<const engine::Object*>(object.get()));
    const ClassMeta* dynamic = FindMeta(typeid(*object));
    if (dynamic != nullptr && dynamic != meta && dynamic->fromObject != nullptr) {
      meta = dynamic;
      ptr = dynamic->fromObject(engineObject);
    }
  }
  PushMetatableOrThrow(L, meta, typeid(T));
  void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
  new (mem) Box{meta, ptr, engineObject, std::shared_ptr<void>(object, ptr), false};
  FinishBox(L);
}

// Pushes a reference the host keeps alive itself (singletons, objects owned elsewhere).
template <typename T>
void PushBorrowed(lua_State* L, T* object) {
  if (object == nullptr) {
    lua_pushnil(L);
    return;
  }
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_base_of_v<engine::Object, U>) {
    // Engine objects are shared: hold them like any other handle so a destroyed one is caught.
    auto shared = std::static_pointer_cast<U>(std::const_pointer_cast<engine::Object>(
        static_cast<const engine::Object*>(object)->shared_from_this()));
    PushShared<U>(L, std::move(shared));
  } else {
    const ClassMeta* meta = &MetaOf<U>();
    PushMetatableOrThrow(L, meta, typeid(T));
    void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
    new (mem) Box{meta, const_cast<U*>(object), nullptr, {}, false};
    FinishBox(L);
  }
}

}  // namespace lua::detail
