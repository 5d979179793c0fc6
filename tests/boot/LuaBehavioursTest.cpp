// The Lua view components on a real global host, UI and asset package: the view script's entry
// points and their order, its environment, the click sound, the return-button probe and the light
// component's context reference.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "binding/Binding_lua.h"
#include "binding/ContextManager.h"
#include "boot/GlobalHost.h"
#include "boot/GlobalHost_lua.h"
#include "boot/LuaBehaviours_lua.h"
#include "boot/MainLuaBehaviour.h"
#include "boot/MyLuaBehaviour.h"
#include "crypto/MySecurity.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/Media_lua.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "widgets/MySound.h"
#include "widgets/PackageFixture.h"
#include "widgets/WidgetComponents.h"
#include "widgets/Widgets_lua.h"

using namespace engine;

namespace {
// Runs Lua-backed view components inside a real global host and checks what their scripts see,
// when their functions are called and what gets logged. The fixture keeps script sources in a map
// and hands them to the host encrypted with this key, which is also stored in Settings so that the
// host can decrypt them. A test adds a source with Script, creates a component with View and
// advances with Frame, which is when the script loads. Scripts record what happens in the global
// Lua table calls, read back through Calls, while error logs collect in errors. ClickSound extends
// the fixture with a silent audio device's record of started sounds.
const char* const KEY = "k3y-0f-16-chars!";

// Records each call in order. log is local, so it stays out of the script's functions, while calls
// is the shared table created by SetUp: the script only reads that global and appends to the
// table, so the entries are visible outside its own environment.
constexpr const char* ALL_FIVE = R"(
local function log(s) calls[#calls + 1] = s end
function start() log("start") end
function update() log("update") end
function pause(p) log("pause " .. tostring(p)) end
function handleEscape() log("handleEscape") end
function ondestroy() log("ondestroy") end
)";
}  // namespace

// Owns everything a view test needs: the temporary asset package, the audio device, the script map
// and the collected errors. The static registries it fills are process-wide, so TearDown must
// clear them for the next test.
class LuaViewTest : public UiTest {
 protected:
  // The order matters: component types, settings, the script source and the Lua registrations are
  // in place before the host object is created, and one Frame starts the host so that Lua can run
  // code in its machine.
  void SetUp() override {
    UiTest::SetUp();
    package = std::make_unique<TempPackage>("luaview");
    package->WriteBundle("music/other.ab", {{"prompt_click", {AssetType::Audio, TempPackage::Wav(0.5)}}});
    package->WriteBundle("music/button.ab", {{"click", {AssetType::Audio, TempPackage::Wav(0.25)}}});
    device = std::make_shared<NullAudioDevice>();
    AudioDevice::Install(device);

    GlobalHost::ResetForTests();
    GlobalHost::RegisterType();
    MainLuaBehaviour::RegisterType();
    MyLuaBehaviour::RegisterType();
    RegisterMediaComponents();
    RegisterWidgetComponents();
    Settings::Clear();
    Settings::Set("scriptKey", KEY);
    // A path absent from the map yields no source, which is how a test gets a missing script. The
    // map is searched at each request, so scripts may be added after the host has started.
    GlobalHost::SetScriptSource([this](const std::string& path) -> std::optional<std::string> {
      auto it = scripts.find(path);
      if (it == scripts.end()) return std::nullopt;
      return MyUtils::MySecurity::AesEncrypt(it->second, KEY);
    });
    testsupport::AddEngineCoreLua();
    for (auto registration : {&RegisterMediaLua, &RegisterUiLua, &RegisterWidgetsLua, &RegisterBindingLua,
                              &RegisterLuaBehavioursLua})
      lua::Vm::AddRegistration(registration);
    GlobalHost::SetMachineSetup([](lua::Vm& vm) { RegisterGlobalHostLua(vm.State()); });
    GameObject::Create("Main")->AddComponent<GlobalHost>();
    Frame();
    Lua("calls = {}");
    // Installed after the host has started, so errors holds just what is logged from then on, and
    // tests can compare its exact size.
    previousLog = Debug::SetLogCallback([this](const std::string& message, const std::string&, LogType type) {
      if (type == LogType::Error || type == LogType::Exception) errors.push_back(message);
    });
  }
  void TearDown() override {
    // The callback writes to this fixture's errors, so it goes first, before the teardown steps
    // below can log into it.
    Debug::SetLogCallback(previousLog);
    // Contexts are dropped while the Lua host still exists; the host itself is reset further down.
    ContextManager::ResetForTests();
    UiTest::TearDown();
    GlobalHost::ResetForTests();
    Settings::Clear();
    AudioDevice::Install(nullptr);
    package.reset();
  }

  // Stores the source under the path the host asks for: Login becomes scripts/lua/Login.lua.txt. A
  // second call with the same name replaces the source.
  void Script(const std::string& fileName, const std::string& source) {
    scripts["scripts/lua/" + fileName + ".lua.txt"] = source;
  }
  // Runs in the host's global environment, not in a view's, so a global set this way is visible to
  // the scripts. The leading = makes Lua use the rest of the chunk name as it stands in messages.
  std::vector<lua::Value> Lua(const std::string& code) {
    return GlobalHost::luaEnv()->DoString(code, "=(test)");
  }
  // Joins the table inside Lua, then pushes the result to read it as a C string. The text is
  // copied before the pop because Lua guarantees the pointer only while the value stays on the
  // stack.
  std::string Calls() {
    auto r = Lua("return table.concat(calls, ', ')");
    lua_State* L = GlobalHost::luaEnv()->State();
    r[0].Push(L);
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  // The script name and injections are set after AddComponent. That is early enough because
  // nothing is loaded or called until the next Frame.
  std::shared_ptr<MainLuaBehaviour> View(const std::string& luaView,
                                         std::vector<MyInjection> injections = {}) {
    auto view = GameObject::Create("view")->AddComponent<MainLuaBehaviour>();
    view->luaView = luaView;
    view->injections = std::move(injections);
    return view;
  }

  std::unique_ptr<TempPackage> package;
  std::shared_ptr<NullAudioDevice> device;
  std::map<std::string, std::string> scripts;
  std::vector<std::string> errors;
  Debug::Callback previousLog;
};

TEST_F(LuaViewTest, ForwardsTheLifeEventsInOrder) {
  Script("Login", ALL_FIVE);
  auto view = View("Login");
  EXPECT_EQ(Calls(), "") << "nothing happens at creation";
  Frame();
  EXPECT_EQ(Calls(), "start, update");
  // In a frame with the key tapped, handleEscape comes before update. The pause and destroy events
  // that follow reach the script at once, without another Frame.
  InputSimulator::TapKey(KeyCode::Escape);
  Frame();
  Engine::SetApplicationPaused(true);
  Engine::SetApplicationPaused(false);
  GameObject::Destroy(view->gameObject());
  EXPECT_EQ(Calls(), "start, update, handleEscape, update, pause true, pause false, ondestroy");
  // The local pointer keeps the component object alive after its game object is destroyed, so its
  // released fields can still be read.
  EXPECT_FALSE(view->scriptEnv);
  EXPECT_TRUE(view->injections.empty());
  // The streamed text is evaluated only when the assertion fails, so front() is not reached on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Two frames give two updates; start, handleEscape, pause and ondestroy are missing from the
// script, and their events must pass without a call or an error.
TEST_F(LuaViewTest, AbsentFunctionsAreSimplyNotCalled) {
  Script("Login", "function update() calls[#calls + 1] = 'update' end");
  auto view = View("Login");
  Frame();
  InputSimulator::TapKey(KeyCode::Escape);
  Frame();
  Engine::SetApplicationPaused(true);
  GameObject::Destroy(view->gameObject());
  EXPECT_EQ(Calls(), "update, update");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LuaViewTest, TheScriptSeesSelfAndItsInjectionsAndKeepsItsGlobalsToItself) {
  Script("Login", R"(
    calls[#calls + 1] = panel.name
    calls[#calls + 1] = self.luaView
    calls[#calls + 1] = tostring(Host.Engine.UI.Button ~= nil and Host.VideoMng ~= nil and Host.ContextManager ~= nil)
    leaked = true
  )");
  auto first = GameObject::Create("first");
  auto second = GameObject::Create("second");
  // Injections are applied in list order, so the second panel overwrites the first. The script is
  // stored as Login, while self.luaView keeps the full ui.Login.
  View("ui.Login", {{"panel", first}, {"panel", second}});
  Frame();
  EXPECT_EQ(Calls(), "second, ui.Login, true") << "the later injection wins; the file name rule drops 'ui.'";
  EXPECT_TRUE(Lua("return leaked")[0].Type() == LUA_TNIL) << "assignments stay in the environment";

  Script("Other", "calls[#calls + 1] = self.name");
  View("Other", {{"self", first}});
  Frame();
  EXPECT_EQ(Calls(), "second, ui.Login, true, first") << "an injection named self replaces self";
}

// Covers failures at four stages: no source, a syntax error, an error while the chunk runs, and
// errors inside bound functions. The views are alive together, so one failure must not stop the
// others from loading or updating.
TEST_F(LuaViewTest, ScriptFailuresAreLoggedAndLaterCallsGoOn) {
  View("Missing");
  Script("Broken", "function update() end\nthis is not lua");
  View("Broken");
  // Fails after defining its functions: none of them may be bound.
  Script("Halfway", R"(
    function start() calls[#calls + 1] = 'halfway start' end
    function update() calls[#calls + 1] = 'halfway update' end
    error('halfway failure'))");
  auto halfway = View("Halfway");
  Script("Flaky", R"(
    function update()
      calls[#calls + 1] = 'update'
      error('boom')
    end
    function ondestroy() error('gone') end)");
  auto flaky = View("Flaky");
  Frame();
  Frame();
  EXPECT_EQ(Calls(), "update, update") << "a failing update is called again next frame";
  auto logged = [&](const std::string& part) {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(logged("Missing")) << "the missing script is named";
  EXPECT_TRUE(logged("Broken\"]:2:")) << "the chunk name and line of the syntax error are logged";
  EXPECT_TRUE(logged("boom"));
  EXPECT_TRUE(logged("Halfway\"]:4: halfway failure"));
  // Both functions were already defined in the environment when the error came, so binding has to
  // wait until the whole chunk has succeeded.
  EXPECT_FALSE(halfway->luaStart || halfway->luaUpdate) << "a script that fails at load forwards nothing";
  GameObject::Destroy(flaky->gameObject());
  EXPECT_TRUE(logged("gone"));
  EXPECT_FALSE(flaky->scriptEnv || flaky->luaUpdate) << "a failing ondestroy still releases the script";
}

TEST_F(LuaViewTest, AnErrorRepeatedEveryFrameIsLoggedOnceThenCountedPerViewAndFunction) {
  Script("Flaky", R"(
    function update() if not quiet then error(errorText or 'boom') end end
    function handleEscape() error(errorText or 'boom') end)");
  auto flaky = View("Flaky");
  // Counts messages that contain the text, not occurrences inside one message.
  auto count = [&](const std::string& part) {
    return std::count_if(errors.begin(), errors.end(),
                         [&](const std::string& e) { return e.find(part) != std::string::npos; });
  };
  const std::string boom = "[string \"Flaky\"]:2: boom";
  // 200 failing frames, 32 a second: the first error in full, then the count once a second.
  for (int i = 0; i < 200; ++i)
    Frame(1.0 / 32);
  EXPECT_EQ(count("Flaky.update: " + boom + "\nstack traceback"), 1);
  EXPECT_EQ(count("stack traceback"), 1);
  EXPECT_EQ(count("Flaky.update: \"" + boom + "\" repeated 32 more times"), 6);
  EXPECT_EQ(errors.size(), 7u);

  // Another function of the view with the same error, and another view: each is logged in full once.
  InputSimulator::TapKey(KeyCode::Escape);
  // This frame's update fails too and adds the eighth open repeat of the first view; the frame
  // after it adds the ninth.
  Frame(1.0 / 32);
  auto other = View("Flaky");
  Frame(1.0 / 32);
  EXPECT_EQ(count("Flaky.handleEscape: [string \"Flaky\"]:3: boom\nstack traceback"), 1);
  EXPECT_EQ(count("stack traceback"), 3) << "the second view's first error is its own";

  // A changed error closes the count (nine repeats since the last one) and is logged in full.
  errors.clear();
  Lua("errorText = 'bang'");
  Frame(1.0 / 32);
  EXPECT_EQ(count("\"" + boom + "\" repeated 9 more times"), 1);
  EXPECT_EQ(count("Flaky.update: [string \"Flaky\"]:2: bang\nstack traceback"), 2);
  // One closed count from the first view and a full bang from both. The second view had failed
  // with boom just once, so it has no repeats to report.
  EXPECT_EQ(errors.size(), 3u);

  // Success closes the count too; going away has nothing left to tell.
  errors.clear();
  Frame(1.0 / 32);
  Lua("quiet = true");
  Frame(1.0 / 32);
  // Both counts were closed by the successful frame, so destroying the views adds nothing and the
  // total stays at two.
  GameObject::Destroy(other->gameObject());
  GameObject::Destroy(flaky->gameObject());
  EXPECT_EQ(count("bang\" repeated 1 more time"), 2);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(LuaViewTest, ACountStillOpenIsLoggedWhenTheViewGoes) {
  Script("Flaky", "function update() error('boom') end");
  auto flaky = View("Flaky");
  for (int i = 0; i < 3; ++i)
    Frame(1.0 / 32);
  GameObject::Destroy(flaky->gameObject());
  // The first failure is logged in full and the next two are held as a count, less than a second
  // old, which destruction writes out. The size is asserted first because errors[1] is read next.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("boom\" repeated 2 more times"), std::string::npos) << errors[1];
}

// Adds a view with a sound source and a tap helper; the tests read the device's started list to
// learn which clip played, how loud and where.
class ClickSound : public LuaViewTest {
 protected:
  // A view whose third injection has a child "sound" with an audio source at volume 0.6.
  std::shared_ptr<MainLuaBehaviour> SoundedView() {
    Script("Shop", "");
    auto holder = GameObject::Create("holder");
    auto sound = GameObject::Create("sound", holder->transform());
    sound->AddComponent<AudioSource>()->SetVolume(0.6f);
    auto view = View("Shop", {{"a", GameObject::Create("a")}, {"b", GameObject::Create("b")}, {"c", holder}});
    // A position away from the origin shows that the sound is started at the view, not at the
    // audio source's own object.
    view->transform()->SetPosition({1, 2, 3});
    return view;
  }
  // Clears the device first, so started() holds just this tap's sounds. Press and release fall in
  // separate frames, as in a real click.
  void Tap(Vector2 at) {
    device->Clear();
    InputSimulator::MouseDown(0, at);
    Frame();
    InputSimulator::MouseUp(0, at);
    Frame();
  }
};

TEST_F(ClickSound, PlaysTheSelectedWidgetsSoundOrTheDefault) {
  auto view = SoundedView();
  auto canvas = MakeCanvas();
  auto plain = MakeButton("plain", canvas, 0, 0, 100, 100);
  auto sounded = MakeButton("sounded", canvas, 200, 0, 100, 100);
  // The path names folder, bundle and clip: it leads to click in music/button.ab from SetUp.
  sounded->gameObject()->AddComponent<MySound>()->SoundPath = "Music/button/click.wav";
  Frame();

  // The second button spans x 200 to 300, so x 250 hits it and x 50 hits the plain one, which
  // falls back to prompt_click. The point 600, 500 lies on neither.
  Tap({250, 50});
  ASSERT_EQ(device->started().size(), 1u);
  EXPECT_EQ(device->started()[0].clipName, "click");
  EXPECT_FLOAT_EQ(device->started()[0].volume, 0.6f);
  EXPECT_EQ(device->started()[0].position, Vector3(1, 2, 3));

  Tap({50, 50});
  ASSERT_EQ(device->started().size(), 1u);
  EXPECT_EQ(device->started()[0].clipName, "prompt_click");

  Tap({600, 500});
  EXPECT_TRUE(device->started().empty()) << "nothing selected, nothing played";
}

TEST_F(ClickSound, WithoutASoundSourceNothingPlays) {
  Script("Bare", "");
  // The single injection has no child named sound, so a button is selected but there is no source
  // to play through.
  View("Bare", {{"only", GameObject::Create("only")}});
  auto canvas = MakeCanvas();
  MakeButton("plain", canvas, 0, 0, 100, 100);
  Frame();
  Tap({50, 50});
  EXPECT_TRUE(device->started().empty());
}

TEST_F(LuaViewTest, HandleEscapeSubmitsOnlyAReturnButtonAtTheProbePoint) {
  auto texture = std::make_shared<Texture2D>("ui", 4, 4, std::vector<uint8_t>(64));
  struct Case {
    const char* sprite;  // null: an image without a sprite
    Rect where;
    bool pressed;
  };
  // The second rectangle covers just x 30 to 40 and y 50 to 60, which narrows down where the probe
  // point lies. The last one has the right sprite but lies away from that point.
  const Case cases[] = {
      {"btn_return", Rect(0, 0, 100, 100), true},    {"close_normal", Rect(30, 50, 10, 10), true},
      {"btn_ok", Rect(0, 0, 100, 100), false},       {nullptr, Rect(0, 0, 100, 100), false},
      {"btn_return", Rect(200, 200, 50, 50), false},
  };
  Script("Dialog", "function handleEscape() self:HandleEscape() end");
  View("Dialog");
  Frame();
  for (const auto& c : cases) {
    auto canvas = MakeCanvas();
    auto button = MakeButton("back", canvas, c.where.x, c.where.y, c.where.width, c.where.height);
    if (c.sprite)
      button->GetComponent<Image>()->SetSprite(std::make_shared<Sprite>(c.sprite, texture, Rect(0, 0, 4, 4)));
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    InputSimulator::TapKey(KeyCode::Escape);
    Frame();
    EXPECT_EQ(clicks, c.pressed ? 1 : 0) << (c.sprite ? c.sprite : "no sprite");
    // Removes this case's button, whose listener refers to the local clicks and which would
    // otherwise still lie under the probe point in the next case.
    GameObject::Destroy(canvas->gameObject());
  }
}

TEST_F(LuaViewTest, MyLuaBehaviourHoldsOneContextReferencePerAttach) {
  // new returns a bind function, which takes a view and returns its detach function. The name is
  // read at attach time, so detaching does not depend on the view's object.
  scripts["scripts/lua/morvel.lua.txt"] =
      "detached = {} return { new = function() return function(view) local name = view.name "
      "return function() detached[#detached + 1] = name end end end }";
  auto light = GameObject::Create("list")->AddComponent<MyLuaBehaviour>();
  light->Attach();
  EXPECT_EQ(light->context, nullptr) << "an empty luaVM attaches nothing";
  light->luaVM = "BagVM";
  light->Attach();
  ASSERT_NE(light->context, nullptr);
  EXPECT_TRUE(light->context->IsAttached(light->gameObject()));
  auto other = GameObject::Create("other")->AddComponent<MyLuaBehaviour>();
  other->luaVM = "BagVM";
  other->Attach();
  EXPECT_EQ(ContextManager::LoadedContexs().at("BagVM").refCount, 2);
  // A second pointer keeps the context readable after the first component is gone. The count then
  // falls from 2 to 1 with the other view still attached, and at 0 the entry leaves the registry.
  auto context = light->context;
  GameObject::Destroy(light->gameObject());
  EXPECT_EQ(ContextManager::LoadedContexs().at("BagVM").refCount, 1);
  EXPECT_EQ(context->attachedCount(), 1) << "a destroyed tree does not stay bound in a shared context";
  GameObject::Destroy(other->gameObject());
  EXPECT_EQ(ContextManager::LoadedContexs().count("BagVM"), 0u);
  auto detached = Lua("return table.concat(detached, ',')");
  lua_State* L = GlobalHost::luaEnv()->State();
  detached[0].Push(L);
  EXPECT_STREQ(lua_tostring(L, -1), "list,other") << "each detach function runs once";
  lua_pop(L, 1);
}

TEST_F(LuaViewTest, ViewsAndTheirUiComeFromTemplateDocuments) {
  auto document = nlohmann::ordered_json::parse(R"({
    "name": "LoginView", "rectTransform": {},
    "components": [
      {"type": "Canvas", "fields": {"sortingOrder": 3}},
      {"type": "GraphicRaycaster"},
      {"type": "MainLuaBehaviour", "fields": {"luaView": "ui.Login",
        "injections": [{"name": "okButton", "value": {"ref": 2}}, {"name": "title", "value": {"ref": 3}}]}}
    ],
    "children": [
      {"id": 2, "name": "ok", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                               "sizeDelta": [100, 40], "anchoredPosition": [10, 10]},
       "components": [{"type": "Image", "fields": {"color": "#FF0000"}}, {"type": "Button"},
                      {"type": "MySound", "fields": {"SoundPath": "Music/button/click.wav"}}]},
      {"id": 3, "name": "title", "rectTransform": {}}
    ]
  })");
  // The refs 2 and 3 in the document point at children by id; the names show that they were
  // resolved before the script ran.
  Script("Login", "calls[#calls + 1] = okButton.name .. '+' .. title.name");
  auto root = Instantiate(ObjectTemplate(document));
  ASSERT_NE(root, nullptr);
  auto view = root->GetComponent<MainLuaBehaviour>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->luaView, "ui.Login");
  ASSERT_EQ(view->injections.size(), 2u);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder(), 3);
  Frame();
  EXPECT_EQ(Calls(), "ok+title");
  // The ok image spans 10 to 110 across and 10 to 50 up, so 20, 20 is inside it. The title has no
  // graphic and is not hit.
  EXPECT_EQ(HitNames({20, 20}), std::vector<std::string>{"ok"});

  auto copy = Instantiate(root);
  auto copiedView = copy->GetComponent<MainLuaBehaviour>();
  ASSERT_EQ(copiedView->injections.size(), 2u);
  EXPECT_TRUE(copiedView->injections[0].value->transform()->IsChildOf(*copy->transform()))
      << "injections inside the copied tree point at the copies";
}
