// Host._G for scripts: every static of the global host under its own name.
#include "boot/GlobalHost_lua.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "assets/i18n/I18nManager.h"
#include "boot/GlobalHost.h"
#include "lua/Binding.h"

namespace {

// What scripts see as Host._G.luaEnv: the machine by reference only. A script keeps what it reads
// inside the machine itself, so an owning handle would make the machine own itself.
std::optional<lua::VmRef> ProcessMachine() {
  auto& machine = GlobalHost::luaEnv();
  if (!machine) return std::nullopt;
  return lua::VmRef(machine);
}

// Scripts may clear luaEnv or set a machine that still has owners; never drop the machine running
// the script that asks.
void SetProcessMachine(lua_State* L, std::optional<lua::VmRef> ref) {
  auto& machine = GlobalHost::luaEnv();
  std::shared_ptr<lua::Vm> next;
  if (ref && *ref) {
    next = ref->Lock();
    if (!next) {
      throw std::invalid_argument(
          "Host._G.luaEnv takes a machine read from Host._G.luaEnv while it is still owned; this one has "
          "no owner left");
    }
  } else if (ref) {
    throw std::invalid_argument("Host._G.luaEnv was given a machine that has been closed");
  }
  if (machine && machine != next && machine.get() == lua::Vm::From(L)) {
    throw std::logic_error(
        "a script cannot replace or clear Host._G.luaEnv while it runs in that machine; do it from the "
        "host");
  }
  machine = std::move(next);
}

// Host._G.Langs is a view of the localisation's table, not a copy: a read finds the host's current
// row, and an in-place write raises instead of changing a copy nobody reads again. Scripts replace
// the table as a whole; the view keeps the host's table free of rows of the wrong type.
const char LANGS_VIEW_KEY = 0;

int LangsIndex(lua_State* L) {
  lua::detail::GuardStack(L);
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* code = lua_tolstring(L, 2, &length);
  const auto& langs = I18nManager::Langs();
  auto found = langs.find(std::string(code, length));
  if (found == langs.end()) return 0;
  lua_pushinteger(L, found->second);
  return 1;
}

int LangsNewIndex(lua_State* L) {
  return luaL_error(L,
                    "Langs is read-only; to change it assign a whole table to Host._G.Langs (copy the rows "
                    "with pairs first to keep them)");
}

// pairs() walks a snapshot, so a table replaced while the loop runs does not disturb it.
int LangsPairs(lua_State* L) {
  lua::detail::GuardStack(L);
  lua_getglobal(L, "next");
  lua::Stack<std::map<std::string, int>>::Push(L, I18nManager::Langs());
  lua_pushnil(L);
  return 3;
}

void PushLangsMeta(lua_State* L) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &LANGS_VIEW_KEY) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_createtable(L, 0, 5);
  lua_pushcfunction(L, &LangsIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &LangsNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &LangsPairs);
  lua_setfield(L, -2, "__pairs");
  lua_pushliteral(L, "Langs");
  lua_setfield(L, -2, "__name");
  // getmetatable gives this text and setmetatable refuses: the view cannot be turned into a table.
  lua_pushliteral(L, "Langs is read-only");
  lua_setfield(L, -2, "__metatable");
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &LANGS_VIEW_KEY);
}

lua::Value LangsView(lua_State* L) {
  lua::detail::GuardStack(L);
  lua_newtable(L);
  PushLangsMeta(L);
  lua_setmetatable(L, -2);
  lua::Value view(L, -1);
  lua_pop(L, 1);
  return view;
}

bool IsLangsView(lua_State* L, int idx) {
  if (!lua_getmetatable(L, idx)) return false;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &LANGS_VIEW_KEY);
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

// Assigning the view itself (Host._G.Langs = Host._G.Langs) keeps the table as it is.
void SetLangs(lua_State* L, const lua::Value& value) {
  value.Push(L);
  try {
    if (!IsLangsView(L, -1)) I18nManager::SetLangs(lua::Stack<std::map<std::string, int>>::Get(L, -1));
  } catch (...) {
    lua_pop(L, 1);
    throw;
  }
  lua_pop(L, 1);
}

// IsNull takes any value: nil and destroyed engine objects are null, everything else is not.
int IsNull(lua_State* L) {
  lua::detail::GuardStack(L);
  lua_pushboolean(L, lua::IsNull(L, 1) ? 1 : 0);
  return 1;
}

}  // namespace

void RegisterGlobalHostLua(lua_State* L) {
  lua::Class<lua::VmRef>(L, "Lua.Vm")
      .Method("DoString",
              [](const lua::VmRef& vm, const std::string& code, std::optional<std::string> name) {
                return vm->DoString(code, name.value_or("=(script)"));
              })
      .Method("Tick", [](const lua::VmRef& vm) { vm->Tick(); })
      .Property("tickCount", [](const lua::VmRef& vm) { return vm->tickCount(); });
  lua::Class<GlobalHost>(L, GlobalHost::SCRIPT_NAME)
      .Base<engine::Behaviour>()
      .StaticField("DebugMod", &GlobalHost::DebugMod)
      .StaticProperty(
          "Lang", [] { return I18nManager::Lang(); },
          [](std::string lang) { I18nManager::SetLang(std::move(lang)); })
      .StaticProperty("Langs", &LangsView, &SetLangs)
      .StaticField("Ver", &GlobalHost::Ver)
      .StaticField("UpdaterVer", &GlobalHost::UpdaterVer)
      .StaticField("lastGCTime", &GlobalHost::lastGCTime)
      .Constant("GCInterval", GlobalHost::GCInterval)
      .StaticProperty("luaEnv", &ProcessMachine, &SetProcessMachine)
      .StaticProperty("Instance", &GlobalHost::Instance)
      .Function("InitLangs", &GlobalHost::InitLangs)
      .RawFunction("IsNull", &IsNull)
      .Function("MyLoader", &GlobalHost::MyLoader)
      .Function("WordToCanvasPos", &GlobalHost::WordToCanvasPos)
      .Function("MousePosition2Local", &GlobalHost::MousePosition2Local)
      .Function("ScreenToWorldPoint", &GlobalHost::ScreenToWorldPoint);
}
