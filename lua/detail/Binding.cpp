// The non-template half of the binding layer: metatables and member tables per type, the
// trampoline, the __index/__newindex functions and the error texts.
#include <lua.hpp>

#include <exception>
#include <new>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Errors.h"
#include "lua/Binding.h"
#include "lua/Class.h"
#include "lua/Function.h"
#include "lua/Vm.h"
#include "lua/detail/Box.h"

namespace lua::detail {
namespace {

std::unordered_map<std::type_index, const ClassMeta*>& Metas() {
  static auto* metas = new std::unordered_map<std::type_index, const ClassMeta*>();
  return *metas;
}

FunctionBase* AccessorAt(lua_State* L, int idx) {
  return FunctionAt(lua_touserdata(L, idx));
}

int CollectBox(lua_State* L) {
  GuardStack(L);
  auto* box = static_cast<Box*>(lua_touserdata(L, 1));
  if (box == nullptr || box->meta == nullptr) return 0;
  if (box->inlineValue && box->meta->destroyValue != nullptr) box->meta->destroyValue(box->ptr);
  box->~Box();
  box->meta = nullptr;
  return 0;
}

int EqualBoxes(lua_State* L) {
  GuardStack(L);
  const Box* a = ToBox(L, 1);
  const Box* b = ToBox(L, 2);
  bool equal = false;
  if (a != nullptr && b != nullptr) {
    equal = a->ptr == b->ptr ||
            (a->meta == b->meta && a->meta->equals != nullptr && a->meta->equals(a->ptr, b->ptr));
  }
  lua_pushboolean(L, equal ? 1 : 0);
  return 1;
}

// The nearest type in the chain that says how its objects are shown.
const ClassMeta* FindToString(const ClassMeta* meta) {
  if (meta->toString != nullptr) return meta;
  for (const BaseLink& link : meta->bases) {
    if (const ClassMeta* found = FindToString(link.base)) return found;
  }
  return nullptr;
}

int BoxToString(lua_State* L) {
  GuardStack(L);
  const Box* box = ToBox(L, 1);
  bool failed = false;
  {
    lua::MemoryLimitScope hostCode(L, false);
    std::string text;
    try {
      if (box == nullptr) {
        text = "host object";
      } else if (box->object != nullptr && box->object->IsDestroyed()) {
        text = "null";
      } else if (const ClassMeta* shown = FindToString(box->meta)) {
        text = shown->toString(CastTo(box, shown));
      } else if (box->object != nullptr) {
        text = box->object->name() + " (" + box->object->TypeName() + ")";
      }
    } catch (const std::exception& e) {
      text = e.what();
      failed = true;
    }
    if (text.empty() && box != nullptr) {
      lua_pushfstring(L, "%s: %p", box->meta->name.c_str(), box->ptr);
    } else {
      lua_pushlstring(L, text.data(), text.size());
    }
  }
  if (failed) return lua_error(L);
  return 1;
}

// Instance members: methods are functions in the index table; fields and properties are accessor
// userdata that run at once. Upvalue 1 is the index table.
// Upvalues 2 and 3 are the type's metatables: a receiver carrying one of them is known to be a Box
// of this type, so accessors can skip checking it again.
struct OwnMetatables {
  const void* full;
  const void* plain;
};

int InstanceIndex(lua_State* L) {
  GuardStack(L);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TUSERDATA) return 1;
  FunctionBase* accessor = AccessorAt(L, -1);
  // Values left above the arguments do no harm: the accessor's result is the top one returned.
  if (lua_getmetatable(L, 1)) {
    const void* mt = lua_topointer(L, -1);
    const auto* own = static_cast<const OwnMetatables*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (mt == own->full || mt == own->plain) {
      return SafeInvokeOnSelf(L, accessor, static_cast<Box*>(lua_touserdata(L, 1)));
    }
  }
  return SafeInvoke(L, accessor);
}

// Upvalue 1: setters table; upvalue 2: the type's script name.
int InstanceNewIndex(lua_State* L) {
  GuardStack(L);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TUSERDATA) {
    const char* key = luaL_tolstring(L, 2, nullptr);
    return luaL_error(L, "cannot set '%s' on %s: it has no writable field or property of that name", key,
                      lua_tostring(L, lua_upvalueindex(2)));
  }
  FunctionBase* setter = AccessorAt(L, -1);
  lua_pop(L, 1);
  lua_remove(L, 2);
  return SafeInvoke(L, setter);
}

// Static properties of a class table. Upvalue 1: static getters.
int StaticIndex(lua_State* L) {
  GuardStack(L);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) == LUA_TUSERDATA) return SafeInvoke(L, AccessorAt(L, -1));
  return 1;
}

// Upvalue 1: static setters; upvalue 2: the type's script name.
int StaticNewIndex(lua_State* L) {
  GuardStack(L);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TUSERDATA) {
    const char* key = luaL_tolstring(L, 2, nullptr);
    return luaL_error(L, "cannot set '%s' on %s: it has no writable static field or property of that name",
                      key, lua_tostring(L, lua_upvalueindex(2)));
  }
  FunctionBase* setter = AccessorAt(L, -1);
  lua_settop(L, 3);
  lua_rotate(L, 1, -2);
  lua_settop(L, 1);
  return SafeInvoke(L, setter);
}

// Host.T(...) is Host.T.New(...).
int CallConstructor(lua_State* L) {
  GuardStack(L);
  if (lua_getfield(L, 1, "New") != LUA_TFUNCTION) {
    return luaL_error(L, "%s has no constructor", lua_tostring(L, lua_upvalueindex(1)));
  }
  // A bound New runs in this very call, as if the script had called it: its errors then name the
  // script's line, where a nested call would name this C function (no line at all).
  if (lua_tocfunction(L, -1) == &Trampoline && lua_getupvalue(L, -1, 1) != nullptr) {
    FunctionBase* fn = FunctionAt(lua_touserdata(L, -1));
    lua_pop(L, 2);
    lua_remove(L, 1);  // the class table: New's arguments start at slot 1
    return SafeInvoke(L, fn);
  }
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

const char CLASS_NAMES = 0;

// Rebuilds the finaliser-free copy of a value type's metatable after the full one changed.
void SyncPlainMetatable(lua_State* L, const ClassMeta& meta) {
  if (!meta.trivialValue) return;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &meta);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &meta.plainKey) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &meta.plainKey);
  }
  lua_pushnil(L);
  while (lua_next(L, -3) != 0) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -4);
  }
  lua_pushnil(L);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 2);
}

void NewTableAt(lua_State* L, const void* key) {
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

}  // namespace

const ClassMeta* FindMeta(const std::type_info& type) {
  auto it = Metas().find(type);
  return it == Metas().end() ? nullptr : it->second;
}

void RegisterMeta(ClassMeta& meta) {
  meta.registered = true;
  Metas()[std::type_index(*meta.type)] = &meta;
}

bool PushMetatable(lua_State* L, const ClassMeta* meta) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, meta) == LUA_TTABLE) return true;
  lua_pop(L, 1);
  return false;
}

void PushMetatableOrThrow(lua_State* L, const ClassMeta* meta, const std::type_info& type) {
  if (PushMetatable(L, meta)) return;
  throw std::runtime_error("the host type " + (meta->name.empty() ? std::string(type.name()) : meta->name) +
                           " is not registered with this Lua machine; register it with lua::Class");
}

void* CastTo(const Box* box, const ClassMeta* target) {
  if (box->meta == target) return box->ptr;
  if (target->isObject && box->object != nullptr && target->fromObject != nullptr) {
    return target->fromObject(box->object);
  }
  // Walk the registered bases, casting at each step.
  struct Step {
    const ClassMeta* meta;
    void* ptr;
  };
  std::vector<Step> pending{{box->meta, box->ptr}};
  while (!pending.empty()) {
    Step step = pending.back();
    pending.pop_back();
    for (const BaseLink& link : step.meta->bases) {
      void* cast = link.cast(step.ptr);
      if (link.base == target) return cast;
      pending.push_back({link.base, cast});
    }
  }
  return nullptr;
}

void ThrowDestroyed(const Box* box) {
  box->object->CheckAlive();
  throw engine::DestroyedObjectError("the object has been destroyed");
}

std::string TypeNameAt(lua_State* L, int idx) {
  if (lua_isnone(L, idx)) return "no value";
  if (const Box* box = ToBox(L, idx)) return box->meta->name;
  return luaL_typename(L, idx);
}

ArgError Expected(const std::string& what, lua_State* L, int idx) {
  return ArgError(what + " expected, got " + TypeNameAt(L, idx));
}

void RethrowArg(const ArgError& e, const std::string& name, int slot, int first) {
  if (first == 2 && slot == 1) throw ArgError("calling '" + name + "' on bad self (" + e.what() + ")");
  throw ArgError("bad argument #" + std::to_string(slot - first + 1) + " to '" + name + "' (" + e.what() +
                 ")");
}

int MessageHandler(lua_State* L) {
  GuardStack(L);
  const char* message = lua_tostring(L, 1);
  if (message == nullptr) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      message = lua_tostring(L, -1);
    } else {
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
  }
  luaL_traceback(L, L, message, 1);
  return 1;
}

namespace {

constexpr const char* HOST_OUT_OF_MEMORY = "out of memory in host code";

// The text of a host exception, for the Lua error it becomes. Never throws: running out of memory
// (then, or while describing another error) gives a fixed text that needs no allocation.
const char* DescribeHostError(std::exception_ptr error, std::string& text) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return HOST_OUT_OF_MEMORY;
  } catch (...) {
    try {
      text = engine::DescribeException(error);
      return nullptr;
    } catch (...) {
      return HOST_OUT_OF_MEMORY;
    }
  }
}

}  // namespace

int SafeInvokeOnSelf(lua_State* L, FunctionBase* fn, Box* self) {
  {
    std::string text;
    const char* fixed = nullptr;
    try {
      lua::MemoryLimitScope hostCode(L, false);
      return fn->InvokeOnSelf(L, self);
    } catch (...) {
      fixed = DescribeHostError(std::current_exception(), text);
    }
    if (fixed != nullptr) {
      lua_pushstring(L, fixed);
    } else {
      lua_pushlstring(L, text.data(), text.size());
    }
  }
  luaL_where(L, 1);
  lua_insert(L, -2);
  lua_concat(L, 2);
  return lua_error(L);
}

int SafeInvoke(lua_State* L, FunctionBase* fn) {
  {
    std::string text;
    const char* fixed = nullptr;
    try {
      lua::MemoryLimitScope hostCode(L, false);
      return fn->Invoke(L);
    } catch (...) {
      fixed = DescribeHostError(std::current_exception(), text);
    }
    if (fixed != nullptr) {
      lua_pushstring(L, fixed);
    } else {
      lua_pushlstring(L, text.data(), text.size());
    }
  }
  // Raised only here, outside the catch block, so no C++ frame is unwound by the Lua error.
  luaL_where(L, 1);
  lua_insert(L, -2);
  lua_concat(L, 2);
  return lua_error(L);
}

int Trampoline(lua_State* L) {
  GuardStack(L);
  return SafeInvoke(L, FunctionAt(lua_touserdata(L, lua_upvalueindex(1))));
}

void MakeClosure(lua_State* L) {
  lua_pushcclosure(L, &Trampoline, 1);
}

int CollectFunction(lua_State* L) {
  GuardStack(L);
  void* block = lua_touserdata(L, 1);
  if (block == nullptr) return 0;
  FunctionBase* fn = FunctionAt(block);
  if (fn != nullptr) fn->~FunctionBase();
  *static_cast<FunctionBase**>(block) = nullptr;
  return 0;
}

void PushFunctionMetatable(lua_State* L) {
  static const char key = 0;
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &key) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_createtable(L, 0, 2);
  lua_pushcfunction(L, &CollectFunction);
  lua_setfield(L, -2, "__gc");
  lua_pushliteral(L, "host function");
  lua_setfield(L, -2, "__metatable");
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &key);
}

namespace {
// A name registered below a class before the class itself ("Engine.UI.Image.Type" ahead of
// "Engine.UI.Image") made a plain table at the class's path; the class table takes over its entries
// so that the order of registration does not matter. Expects the class table on top; leaves it there.
void KeepNamesAlreadyAtPath(lua_State* L, const std::string& path) {
  luaL_checkstack(L, 4, "registering a host name");
  int classTable = lua_gettop(L);
  if (lua_getglobal(L, "Host") != LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    lua_pushlstring(L, part.data(), part.size());
    bool found = lua_rawget(L, -2) == LUA_TTABLE;
    lua_remove(L, -2);
    if (!found) {
      lua_settop(L, classTable);
      return;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Only a plain table; a class registered under the same name is replaced as before.
  if (lua_rawequal(L, -1, classTable) || lua_getmetatable(L, -1)) {
    lua_settop(L, classTable);
    return;
  }
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pushvalue(L, -2);
    if (lua_rawget(L, classTable) == LUA_TNIL) {
      lua_pop(L, 1);
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, classTable);
    } else {
      lua_pop(L, 2);
    }
  }
  lua_settop(L, classTable);
}
}  // namespace

void EnsureClass(lua_State* L, ClassMeta& meta, const std::string& scriptName) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &meta) == LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  lua_pop(L, 1);
  luaL_checkstack(L, 8, "registering a host type");

  NewTableAt(L, &meta.indexKey);    // index
  NewTableAt(L, &meta.settersKey);  // index setters
  NewTableAt(L, &meta);             // index setters metatable
  lua_pushvalue(L, -3);
  lua_setfield(L, -2, "__index");
  lua_pushvalue(L, -2);
  lua_pushstring(L, meta.name.c_str());
  lua_pushcclosure(L, &InstanceNewIndex, 2);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &CollectBox);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, &EqualBoxes);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, &BoxToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushstring(L, meta.name.c_str());
  lua_setfield(L, -2, "__name");
  lua_pushstring(L, meta.name.c_str());
  lua_setfield(L, -2, "__metatable");
  lua_pushboolean(L, 1);
  lua_rawsetp(L, -2, &BOX_MARKER);
  lua_pop(L, 3);
  SyncPlainMetatable(L, meta);

  NewTableAt(L, &meta.classKey);      // class
  NewTableAt(L, &meta.staticGetKey);  // class getters
  NewTableAt(L, &meta.staticSetKey);  // class getters setters
  lua_createtable(L, 0, 4);           // class getters setters classmeta
  lua_pushvalue(L, -3);
  lua_pushcclosure(L, &StaticIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pushvalue(L, -2);
  lua_pushstring(L, meta.name.c_str());
  lua_pushcclosure(L, &StaticNewIndex, 2);
  lua_setfield(L, -2, "__newindex");
  lua_pushstring(L, meta.name.c_str());
  lua_pushcclosure(L, &CallConstructor, 1);
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -4);
  lua_pop(L, 2);
  // Remember which type a class table stands for (scripts pass class tables as type arguments).
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &CLASS_NAMES) != LUA_TTABLE) {
    lua_pop(L, 1);
    NewTableAt(L, &CLASS_NAMES);
  }
  lua_pushvalue(L, -2);
  lua_pushstring(L, meta.name.c_str());
  lua_rawset(L, -3);
  lua_pop(L, 1);
  KeepNamesAlreadyAtPath(L, scriptName);
  SetAtPath(L, scriptName);
}

void LinkBase(lua_State* L, ClassMeta& derived, const ClassMeta& base) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &base) != LUA_TTABLE) {
    lua_pop(L, 1);
    throw std::logic_error("register the base of " + derived.name +
                           " with lua::Class before the classes derived from it");
  }
  lua_pop(L, 1);
  for (const char* keys : {"i", "s"}) {
    const void* own = keys[0] == 'i' ? &derived.indexKey : &derived.settersKey;
    const void* inherited = keys[0] == 'i' ? &base.indexKey : &base.settersKey;
    lua_rawgetp(L, LUA_REGISTRYINDEX, own);
    lua_createtable(L, 0, 1);
    lua_rawgetp(L, LUA_REGISTRYINDEX, inherited);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
  }
  if (base.hasAccessors) UseAccessorIndex(L, derived);
}

void SetInTable(lua_State* L, const void* key, const char* name) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, key);
  lua_pushstring(L, name);
  lua_rotate(L, -3, -1);  // table name value
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void UseAccessorIndex(lua_State* L, ClassMeta& meta) {
  meta.hasAccessors = true;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &meta);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &meta.indexKey);
  // The metatables live as long as the machine (the registry holds them), so their addresses do.
  auto* own = static_cast<OwnMetatables*>(lua_newuserdatauv(L, sizeof(OwnMetatables), 0));
  own->full = lua_topointer(L, -3);
  own->plain = own->full;
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &meta.plainKey) == LUA_TTABLE) own->plain = lua_topointer(L, -1);
  lua_pop(L, 1);
  lua_pushcclosure(L, &InstanceIndex, 2);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  SyncPlainMetatable(L, meta);
}

void SetMetamethod(lua_State* L, const ClassMeta& meta, const char* name) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &meta);
  lua_insert(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
  SyncPlainMetatable(L, meta);
}

void SetAtPath(lua_State* L, const std::string& path) {
  luaL_checkstack(L, 4, "registering a host name");
  if (lua_getglobal(L, "Host") != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "Host");
  }
  size_t start = 0;
  for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', start)) {
    std::string part = path.substr(start, dot - start);
    lua_pushlstring(L, part.data(), part.size());
    if (lua_rawget(L, -2) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    start = dot + 1;
  }
  std::string last = path.substr(start);
  lua_pushlstring(L, last.data(), last.size());
  lua_rotate(L, -3, -1);  // table name value
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace lua::detail

namespace lua {

std::optional<std::string> ClassNameAt(lua_State* L, int idx) {
  if (!lua_istable(L, idx)) return std::nullopt;
  idx = lua_absindex(L, idx);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &detail::CLASS_NAMES) != LUA_TTABLE) {
    lua_pop(L, 1);
    return std::nullopt;
  }
  lua_pushvalue(L, idx);
  std::optional<std::string> name;
  if (lua_rawget(L, -2) == LUA_TSTRING) name = lua_tostring(L, -1);
  lua_pop(L, 2);
  return name;
}

bool IsNull(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return true;
  const detail::Box* box = detail::ToBox(L, idx);
  return box != nullptr && box->object != nullptr && box->object->IsDestroyed();
}

}  // namespace lua
