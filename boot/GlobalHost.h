// `_G`, the global host: the one component that owns the process's Lua machine (`luaEnv`) and its
// script loader, keeps the process-wide settings scripts read and write, gives the machine its
// maintenance tick at most once per game second, keeps the device awake, fixes the frame rate and
// offers scripts a few coordinate utilities. Scripts see it as Host._G.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "lua/Vm.h"

class GlobalHost : public engine::Behaviour {
 public:
  // The type name scenes and scripts use.
  static constexpr const char* SCRIPT_NAME = "_G";
  // The asset path of a script, by its file name.
  static constexpr const char* SCRIPT_PATH_FORMAT = "scripts/lua/{0}.lua.txt";
  // The settings key of the 16-character script key.
  static constexpr const char* SCRIPT_KEY_SETTING = "scriptKey";

  // Process-wide state, read and written by scripts. `Lang` and `Langs` are the localisation's
  // (I18nManager::Lang, I18nManager::Langs): scripts reach them here.
  static bool DebugMod;
  static std::string Ver;
  static std::string UpdaterVer;
  static double lastGCTime;
  static constexpr double GCInterval = 1.0;
  // The one machine; made before the first host's first frame and never disposed: a host that
  // starts while it exists keeps it. It is the process's machine of the Lua layer
  // (lua::Vm::Process), where the parts beneath the host find it.
  static std::shared_ptr<lua::Vm>& luaEnv();

  // The host component, set when it is created.
  static std::shared_ptr<GlobalHost> Instance();

  // Replaces the language table (`Langs`) with a new one: CN 0, TW 1, JP 2, KR 3, EN 4.
  static void InitLangs();
  // True when the reference is empty or its object has been destroyed.
  static bool IsNull(const engine::Object* object) { return engine::IsNull(object); }

  // The script loader `require` consults: the module name's file name (after the last '.'), looked
  // up as "scripts/lua/{0}.lua.txt" through the asset manager and decrypted with the script key.
  // Nothing when there is no such asset; throws for text that does not decrypt. Leaves the name as is.
  static std::optional<std::vector<uint8_t>> MyLoader(std::string& filepath);
  // The file name MyLoader uses for a module name: "ui.main.login" gives "login".
  static std::string ScriptFileName(const std::string& moduleName);

  // Where MyLoader reads script text from: the asset manager's text assets by default. Tests and
  // tools may point it elsewhere.
  using ScriptSource = std::function<std::optional<std::string>(const std::string& assetPath)>;
  static void SetScriptSource(ScriptSource source);

  // The screen position (x, y of `world`) as a local point of the canvas's layout rectangle, seen by
  // the camera on the canvas's own object (none: an overlay canvas). (0, 0) when it does not convert.
  static engine::Vector2 WordToCanvasPos(const std::shared_ptr<engine::Component>& canvas,
                                         engine::Vector3 world);
  // The main camera's screen-to-world conversion of the pointer position plus the offsets.
  static engine::Vector3 MousePosition2Local(int offsetX, int offsetY);
  static engine::Vector3 ScreenToWorldPoint(engine::Vector3 pos);

  // Where MousePosition2Local reads the pointer from (the engine's mouse or primary touch).
  static void SetPointerSource(std::function<engine::Vector3()> source);

  // Script bindings applied to the machine right after it is made (the composition root sets them;
  // lua::Vm::AddRegistration serves the same purpose for every machine).
  static void SetMachineSetup(std::function<void(lua::Vm&)> setup);

  // Registers the component type "_G" with an execution order that starts it before its users.
  static void RegisterType();
  static constexpr int EXECUTION_ORDER = -1000;

  std::string TypeName() const override { return SCRIPT_NAME; }
  void Awake() override;
  void Start() override;
  void Update() override;

  // Back to a fresh process's state (tests).
  static void ResetForTests();
};
