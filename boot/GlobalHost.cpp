/*
 * Creates the process's Lua machine when the first host starts and feeds it decrypted scripts. A
 * module name passes through ScriptFileName to an asset path, and MyLoader fetches and decrypts
 * the text found there. Update then ticks the machine, paced by lastGCTime. The current host and
 * the replaceable callbacks share one process-wide record behind State(). The setup callback is
 * read only while a machine is being made, so it must be set before that host's Start.
 */
#include "boot/GlobalHost.h"

#include <fmt/format.h>

#include <stdexcept>

#include "assets/AssetManager.h"
#include "assets/i18n/I18nManager.h"
#include "crypto/MySecurity.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"

bool GlobalHost::DebugMod = false;
std::string GlobalHost::Ver = "0";
std::string GlobalHost::UpdaterVer = "0";
// Game time of the last tick, in seconds; raising it from a script postpones the next one.
double GlobalHost::lastGCTime = 0;

namespace {

// Empty callbacks select the defaults: the asset manager for script text, the engine's input for
// the pointer. The host is held weakly, so this record does not keep it alive.
struct HostState {
  std::weak_ptr<GlobalHost> instance;
  GlobalHost::ScriptSource scriptSource;
  std::function<engine::Vector3()> pointer;
  std::function<void(lua::Vm&)> setup;
};

// Lives for the whole process, like the machine.
HostState& State() {
  // Never deleted, so the stored callbacks are not destroyed during static shutdown and late
  // callers still find a valid record.
  static auto* state = new HostState();
  return *state;
}

std::optional<std::string> LoadFromAssets(const std::string& path) {
  auto asset = MyUtils::AssetManager::LoadAsset<engine::TextAsset>(path, false);
  if (!asset) return std::nullopt;
  return asset->text();
}

}  // namespace

// Returns the slot itself, not a copy: assigning through it installs or clears the machine for the
// whole process.
std::shared_ptr<lua::Vm>& GlobalHost::luaEnv() {
  return lua::Vm::Process();
}

std::shared_ptr<GlobalHost> GlobalHost::Instance() {
  return State().instance.lock();
}

void GlobalHost::InitLangs() {
  I18nManager::SetLangs({{"CN", 0}, {"TW", 1}, {"JP", 2}, {"KR", 3}, {"EN", 4}});
}

// Folders are dropped entirely, so "View.login", "ui/login" and "login" all give "login"; script
// file names must therefore be unique across folders.
std::string GlobalHost::ScriptFileName(const std::string& moduleName) {
  std::string path = moduleName;
  for (char& c : path) {
    if (c == '.') c = '/';
  }
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::vector<uint8_t>> GlobalHost::MyLoader(std::string& filepath) {
  std::string assetPath = fmt::format(fmt::runtime(SCRIPT_PATH_FORMAT), ScriptFileName(filepath));
  auto& source = State().scriptSource;
  std::optional<std::string> text = source ? source(assetPath) : LoadFromAssets(assetPath);
  if (!text) return std::nullopt;
  // The key is looked up only once the text is found, so a missing script gives nothing even
  // without a key. A missing key throws, which keeps it from passing for a missing script.
  std::optional<std::string> key = engine::Settings::Find(SCRIPT_KEY_SETTING);
  if (!key) {
    throw std::runtime_error(
        std::string("the script key is not set; give the 16-character key as the setting \"") +
        SCRIPT_KEY_SETTING + "\" in the package settings or on the command line");
  }
  return MyUtils::MySecurity::AesDecrypt(*text, *key);
}

void GlobalHost::SetScriptSource(ScriptSource source) {
  State().scriptSource = std::move(source);
}

engine::Vector2 GlobalHost::WordToCanvasPos(const std::shared_ptr<engine::Component>& canvas,
                                            engine::Vector3 world) {
  if (engine::IsNull(canvas))
    throw std::invalid_argument("WordToCanvasPos needs a canvas; it was given none");
  engine::Vector2 pos(0, 0);
  auto rect = std::dynamic_pointer_cast<engine::RectTransform>(canvas->transform());
  if (!rect) return pos;
  auto camera = canvas->GetComponent<engine::Camera>();
  engine::Vector2 local;
  // The camera pointer is null when the canvas object carries no camera. pos takes the result only
  // on success, so a failed conversion leaves (0, 0).
  if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
          *rect, engine::Vector2(world.x, world.y), camera.get(), local)) {
    pos = local;
  }
  return pos;
}

namespace {
// Throws instead of returning null, so callers can use the result directly.
std::shared_ptr<engine::Camera> MainCamera() {
  auto camera = engine::Camera::main();
  if (!camera) throw std::runtime_error("there is no main camera: tag an enabled camera \"MainCamera\"");
  return camera;
}
}  // namespace

engine::Vector3 GlobalHost::MousePosition2Local(int offsetX, int offsetY) {
  auto& pointer = State().pointer;
  // The first touch drives the mouse position, so this is the mouse or the primary touch.
  engine::Vector3 mouse = pointer ? pointer() : engine::Input::mousePosition();
  // The offsets are screen units added before the conversion: a pointer at x 100 with offsetX 20
  // converts x 120. z goes through unchanged.
  return MainCamera()->ScreenToWorldPoint(
      engine::Vector3(mouse.x + static_cast<float>(offsetX), mouse.y + static_cast<float>(offsetY), mouse.z));
}

engine::Vector3 GlobalHost::ScreenToWorldPoint(engine::Vector3 pos) {
  return MainCamera()->ScreenToWorldPoint(pos);
}

void GlobalHost::SetPointerSource(std::function<engine::Vector3()> source) {
  State().pointer = std::move(source);
}

void GlobalHost::SetMachineSetup(std::function<void(lua::Vm&)> setup) {
  State().setup = std::move(setup);
}

void GlobalHost::RegisterType() {
  engine::ComponentRegistry::Register<GlobalHost>(SCRIPT_NAME);
  engine::ComponentRegistry::SetExecutionOrder(SCRIPT_NAME, EXECUTION_ORDER);
}

// Runs for every host, so a later one resets the language table again and takes over Instance().
void GlobalHost::Awake() {
  InitLangs();
  State().instance = std::static_pointer_cast<GlobalHost>(shared_from_this());
}

void GlobalHost::Start() {
  if (luaEnv()) {
    // The machine lives for the whole process. A host that starts while it runs (a scene with its
    // own host loaded after the first host started) keeps it: a new machine would close this one
    // under the scripts, routines and binding contexts still running in it.
    engine::Debug::Logf("_G on '{}': the Lua machine already runs; this host keeps it", gameObject()->name());
  } else {
    auto machine = std::make_shared<lua::Vm>();
    // Stored before the loader and the setup callback are applied, so setup code that asks for
    // luaEnv() already finds this machine.
    luaEnv() = machine;
    machine->AddLoader("MyLoader", [](std::string& name) -> std::optional<std::string> {
      auto bytes = MyLoader(name);
      if (!bytes) return std::nullopt;
      return std::string(bytes->begin(), bytes->end());
    });
    if (State().setup) State().setup(*machine);
  }
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  engine::Application::SetTargetFrameRate(45);
}

void GlobalHost::Update() {
  // Strictly more than the interval: a frame exactly one second after the last tick does not tick.
  if (engine::Time::time() - lastGCTime > GCInterval) {
    // The slot may have been cleared; the time is recorded all the same. The next interval counts
    // from this frame, so a late tick is not made up for.
    if (auto& machine = luaEnv()) machine->Tick();
    lastGCTime = engine::Time::time();
  }
}

void GlobalHost::ResetForTests() {
  auto& state = State();
  state.instance.reset();
  // Gives up the slot's ownership only; a machine with other owners lives until they let go.
  luaEnv().reset();
  state.scriptSource = nullptr;
  state.pointer = nullptr;
  state.setup = nullptr;
  DebugMod = false;
  I18nManager::SetLang("CN");
  I18nManager::SetLangs({});
  Ver = "0";
  UpdaterVer = "0";
  lastGCTime = 0;
}
