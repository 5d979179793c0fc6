// Exposes the Lua view components to scripts.
#include "boot/LuaBehaviours_lua.h"

#include "binding/Binding_lua.h"
#include "binding/Context.h"
#include "boot/MainLuaBehaviour.h"
#include "boot/MyLuaBehaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/Media_lua.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "widgets/WidgetComponents.h"
#include "widgets/Widgets_lua.h"

void RegisterLuaBehavioursLua(lua_State* L) {
  lua::Class<MyInjection>(L, "MyInjection")
      .Constructor<>()
      .Field("name", &MyInjection::name)
      .Field("value", &MyInjection::value);

  lua::Class<MainLuaBehaviour>(L, "MainLuaBehaviour")
      .Base<engine::Behaviour>()
      .Field("luaView", &MainLuaBehaviour::luaView)
      .Field("injections", &MainLuaBehaviour::injections)
      .Method("HandleEscape", &MainLuaBehaviour::HandleEscape);

  lua::Class<MyLuaBehaviour>(L, "MyLuaBehaviour")
      .Base<engine::Behaviour>()
      .Field("luaView", &MyLuaBehaviour::luaView)
      .Field("luaVM", &MyLuaBehaviour::luaVM)
      .Field("injections", &MyLuaBehaviour::injections)
      .Field("context", &MyLuaBehaviour::context)
      .Method("Attach", &MyLuaBehaviour::Attach);
}

void RegisterLuaBehaviourTypes() {
  engine::ComponentRegistry::Register<MainLuaBehaviour>("MainLuaBehaviour");
  engine::ComponentRegistry::Register<MyLuaBehaviour>("MyLuaBehaviour");
}

void RegisterViewsScriptApi() {
  engine::RegisterUiComponents();
  engine::RegisterMediaComponents();
  RegisterWidgetComponents();
  RegisterLuaBehaviourTypes();
  lua::Vm::AddRegistration(&engine::RegisterUiLua);
  lua::Vm::AddRegistration(&engine::RegisterMediaLua);
  lua::Vm::AddRegistration(&RegisterWidgetsLua);
  lua::Vm::AddRegistration(&RegisterBindingLua);
  lua::Vm::AddRegistration(&RegisterLuaBehavioursLua);
}
