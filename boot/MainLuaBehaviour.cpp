// MainLuaBehaviour: the view script's environment, its five entry points, the click sound and the
// return-button probe.
#include "boot/MainLuaBehaviour.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "assets/AssetManager.h"
#include "boot/GlobalHost.h"
#include "engine/bundle/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "lua/Binding.h"
#include "widgets/MySound.h"

namespace {

// Checked on each call rather than cached, because the slot can be cleared or given another
// machine.
lua::Vm& Machine() {
  auto& machine = GlobalHost::luaEnv();
  if (!machine) {
    throw std::logic_error(
        "MainLuaBehaviour needs the global host's Lua machine; the _G component must start first");
  }
  return *machine;
}

// The function stored under `name` in the table `env`, or an empty value.
lua::Value FunctionIn(const lua::Value& env, const char* name) {
  lua_State* L = env.State();
  // The saved top lets one settop drop everything pushed here, whatever type the field had. The
  // lookup honours __index, so in a view's environment a name the script did not define may come
  // from the globals.
  int top = lua_gettop(L);
  env.Push(L);
  lua_getfield(L, -1, name);
  lua::Value fn = lua_type(L, -1) == LUA_TFUNCTION ? lua::Value(L, -1) : lua::Value();
  lua_settop(L, top);
  return fn;
}

// Errors pass on to the caller, unlike in CallEachFrame; used for the calls made once, "start" and
// "ondestroy".
template <typename... A>
void CallIfSet(const lua::Value& fn, A&&... args) {
  if (fn) lua::Call(fn, std::forward<A>(args)...);
}

}  // namespace

// Stops a script error here and hands it to errors_, so a failing handleEscape does not keep
// update from running in the same frame. Failures and successes are filed under one key per
// function, such as "login.update" for the view "login".
template <typename... A>
void MainLuaBehaviour::CallEachFrame(const lua::Value& fn, const char* name, A&&... args) {
  if (!fn) return;
  const std::string where = luaView + "." + name;
  try {
    lua::Call(fn, std::forward<A>(args)...);
  } catch (const std::exception& e) {
    errors_.Failed(where, engine::DescribeException(e), engine::Time::realtimeSinceStartup());
    return;
  }
  errors_.Succeeded(where);
}

void MainLuaBehaviour::RegisterType() {
  engine::ComponentRegistry::Register<MainLuaBehaviour>("MainLuaBehaviour");
}

// Builds the table the view script runs in. Only __index is set, so reads fall back to the globals
// while new names the script assigns stay in this table and do not leak into other views.
void MainLuaBehaviour::BuildEnvironment() {
  lua_State* L = Machine().State();
  int top = lua_gettop(L);
  lua_newtable(L);  // env
  lua_newtable(L);  // its metatable: unknown names fall through to the globals
  lua_pushglobaltable(L);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua::Stack<std::shared_ptr<MainLuaBehaviour>>::Push(
      L, std::static_pointer_cast<MainLuaBehaviour>(shared_from_this()));
  lua_setfield(L, -2, "self");
  // In list order: a later injection of the same name wins, and one named "self" replaces self.
  for (const auto& injection : injections) {
    lua::Stack<std::shared_ptr<engine::GameObject>>::Push(L, injection.value);
    lua_setfield(L, -2, injection.name.c_str());
  }
  // Takes its reference while the table is still on top of the stack; the settop below then
  // removes the stack's own copy.
  scriptEnv = lua::Value(L, -1);
  lua_settop(L, top);
}

// The order matters: the environment must exist before the script runs, and the script must run
// before its functions can be looked up. Its "start" comes last, when the injections, the click
// clip and the audio source are in place.
void MainLuaBehaviour::Start() {
  BuildEnvironment();

  // For the luaView "login" this is "View.login"; the loader keeps only "login" and reads
  // "scripts/lua/login.lua.txt".
  std::string moduleName = fmt::format("View.{0}", luaView);
  auto bytes = GlobalHost::MyLoader(moduleName);
  if (!bytes) {
    throw std::runtime_error(fmt::format(
        "the view script \"{}\" was not found (asset \"{}\"); check luaView", luaView,
        fmt::format(fmt::runtime(GlobalHost::SCRIPT_PATH_FORMAT), GlobalHost::ScriptFileName(moduleName))));
  }
  Machine().DoString(std::string(bytes->begin(), bytes->end()), luaView, scriptEnv);

  luaStart = FunctionIn(scriptEnv, "start");
  luaUpdate = FunctionIn(scriptEnv, "update");
  luaOnDestroy = FunctionIn(scriptEnv, "ondestroy");
  luaPause = FunctionIn(scriptEnv, "pause");
  luaHandleEscape = FunctionIn(scriptEnv, "handleEscape");

  clip = MyUtils::AssetManager::LoadAudio(CLICK_SOUND, false);

  audiosource.reset();
  // The audio source is found by position: the third injection must have a child named "sound".
  // Otherwise audiosource stays empty and clicks are silent.
  if (injections.size() > 2 && !engine::IsNull(injections[2].value)) {
    if (auto sound = injections[2].value->transform()->Find("sound")) {
      audiosource = sound->gameObject()->GetComponent<engine::AudioSource>();
    }
  }

  CallIfSet(luaStart);
}

void MainLuaBehaviour::PlayClickSound() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  auto system = engine::EventSystem::current();
  auto selected = system ? system->currentSelectedGameObject() : nullptr;
  if (!selected) return;
  std::shared_ptr<engine::AudioClip> sound = clip;
  // A MySound on the selected object replaces the default click clip.
  if (auto mySound = selected->GetComponent<MySound>()) sound = mySound->GetClip();
  // The source only supplies the volume; the clip is played at this object's position.
  if (engine::IsNull(audiosource)) return;
  engine::AudioSource::PlayClipAtPoint(sound, transform()->position(), audiosource->volume());
}

void MainLuaBehaviour::Update() {
  PlayClickSound();
  // Escape is handled before update, so update already sees what the handler changed in this
  // frame.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) CallEachFrame(luaHandleEscape, "handleEscape");
  CallEachFrame(luaUpdate, "update");
}

void MainLuaBehaviour::OnApplicationPause(bool paused) {
  // Does nothing before Start has found the script's functions, as luaPause is still empty.
  CallEachFrame(luaPause, "pause", paused);
}

void MainLuaBehaviour::OnDestroy() {
  // Done before the script's last call, which may throw.
  errors_.Flush();
  // The script's references go even when its "ondestroy" fails.
  auto release = [this] {
    luaStart = luaUpdate = luaOnDestroy = luaPause = luaHandleEscape = lua::Value();
    scriptEnv = lua::Value();
    injections.clear();
  };
  try {
    CallIfSet(luaOnDestroy);
  } catch (...) {
    // Releases first and rethrows after, so the failure still reaches the caller.
    release();
    throw;
  }
  release();
}

// Acts as a press on the view's return button: it casts a ray at a fixed screen point and submits
// to what it finds there, provided the image shows one of two known sprites.
void MainLuaBehaviour::HandleEscape() {
  auto system = engine::EventSystem::current();
  if (!system) return;
  engine::PointerEventData data(system.get());
  data.position = engine::Vector2(RETURN_PROBE_X, RETURN_PROBE_Y);
  std::vector<engine::RaycastResult> hits;
  system->RaycastAll(data, hits);
  if (hits.empty()) return;
  // Only the first hit counts, so anything in front of the button keeps it from being pressed.
  auto target = hits.front().gameObject;
  auto image = target->GetComponent<engine::Image>();
  if (!image) return;
  std::string sprite = image->spriteName();
  if (sprite == "btn_return" || sprite == "close_normal") {
    engine::ExecuteEvents::Execute(target, data, engine::EventKind::Submit);
  }
}

void MainLuaBehaviour::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("luaView", luaView);
  TransferInjections(fields, "injections", injections);
}
