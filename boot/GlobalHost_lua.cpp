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
      .StaticProperty(
          "Langs", [] { return I18nManager::Langs(); },
          [](std::map<std::string, int> langs) { I18nManager::SetLangs(std::move(langs)); })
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
