// Host._G for scripts: every static of the global host under its own name.
#include "boot/GlobalHost_lua.h"

#include "boot/GlobalHost.h"
#include "lua/Binding.h"

namespace {

// IsNull takes any value: nil and destroyed engine objects are null, everything else is not.
int IsNull(lua_State* L) {
  lua::detail::GuardStack(L);
  lua_pushboolean(L, lua::IsNull(L, 1) ? 1 : 0);
  return 1;
}

}  // namespace

void RegisterGlobalHostLua(lua_State* L) {
  lua::Class<lua::Vm>(L, "Lua.Vm")
      .Method("DoString",
              [](lua::Vm& vm, const std::string& code, std::optional<std::string> name) {
                return vm.DoString(code, name.value_or("=(script)"));
              })
      .Method("Tick", &lua::Vm::Tick)
      .Property("tickCount", &lua::Vm::tickCount);
  lua::Class<GlobalHost>(L, GlobalHost::SCRIPT_NAME)
      .Base<engine::Behaviour>()
      .StaticField("DebugMod", &GlobalHost::DebugMod)
      .StaticField("Lang", &GlobalHost::Lang)
      .StaticField("Langs", &GlobalHost::Langs)
      .StaticField("Ver", &GlobalHost::Ver)
      .StaticField("UpdaterVer", &GlobalHost::UpdaterVer)
      .StaticField("lastGCTime", &GlobalHost::lastGCTime)
      .Constant("GCInterval", GlobalHost::GCInterval)
      .StaticProperty(
          "luaEnv", []() { return GlobalHost::luaEnv(); },
          [](std::shared_ptr<lua::Vm> vm) { GlobalHost::luaEnv() = std::move(vm); })
      .StaticProperty("Instance", &GlobalHost::Instance)
      .Function("InitLangs", &GlobalHost::InitLangs)
      .RawFunction("IsNull", &IsNull)
      .Function("MyLoader", &GlobalHost::MyLoader)
      .Function("WordToCanvasPos", &GlobalHost::WordToCanvasPos)
      .Function("MousePosition2Local", &GlobalHost::MousePosition2Local)
      .Function("ScreenToWorldPoint", &GlobalHost::ScreenToWorldPoint);
}
