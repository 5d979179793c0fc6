// The global host `_G`: its start-up, the script loader's module rules and failures, the
// maintenance tick rule, IsNull and the statics scripts read and write.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/AssetManager_lua.h"
#include "assets/Common.h"
#include "assets/Common_lua.h"
#include "assets/i18n/I18nManager.h"
#include "boot/GlobalHost.h"
#include "boot/GlobalHost_lua.h"
#include "crypto/MySecurity.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/Bundle_lua.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Settings.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace {

// Used on both sides: SetUp stores it as the "scriptKey" setting and AddScript encrypts with it,
// so a script added by a test decrypts in the loader.
const char* const KEY = "k3y-0f-16-chars!";

// Runs a real host on an object named "Main", but serves its scripts from the map `assets` instead
// of from bundles. Tests add encrypted scripts with AddScript, run Lua in the host's machine
// through Text or Failure, and read `requested` to see which paths the loader asked for.
class GlobalHostTest : public EngineTest {
 protected:
  // The statics are cleared first because the host keeps its state in them. The key, the script
  // source and the machine setup are then put in place before the host component exists, since the
  // machine it starts needs the bindings registered there.
  void SetUp() override {
    EngineTest::SetUp();
    GlobalHost::ResetForTests();
    GlobalHost::RegisterType();
    engine::Settings::Clear();
    engine::Settings::Set("scriptKey", KEY);
    // Each path is recorded before the lookup, so misses show up in `requested` too. An absent
    // path gives nullopt, which the loader treats as a missing module and not as a failure.
    GlobalHost::SetScriptSource([this](const std::string& path) -> std::optional<std::string> {
      requested.push_back(path);
      auto it = assets.find(path);
      if (it == assets.end()) return std::nullopt;
      return it->second;
    });
    GlobalHost::SetMachineSetup([](lua::Vm& vm) {
      testsupport::RegisterEngineCoreLua(vm.State());
      engine::RegisterBundleLua(vm.State());
      RegisterGlobalHostLua(vm.State());
      MyUtils::RegisterCommonLua(vm.State());
      MyUtils::RegisterAssetManagerLua(vm.State());
    });
    hostObject = engine::GameObject::Create("Main");
    host = hostObject->AddComponent<GlobalHost>();
    Frame(0.5);  // the host starts before its first frame
  }
  void TearDown() override {
    GlobalHost::ResetForTests();
    engine::Settings::Clear();
    EngineTest::TearDown();
  }

  // Stores the encrypted source where the loader looks for it: "login" becomes
  // "scripts/lua/login.lua.txt". The file name carries no module prefix, and adding the same name
  // again replaces the text.
  void AddScript(const std::string& fileName, const std::string& source) {
    assets["scripts/lua/" + fileName + ".lua.txt"] = MyUtils::MySecurity::AesEncrypt(source, KEY);
  }

  // Evaluates code in the host's machine and returns the result as text. The leading "=" of the
  // chunk name makes Lua show "(host)" as it stands in messages.
  std::string Text(const std::string& code) {
    return testsupport::EvalText(*GlobalHost::luaEnv(), code, "=(host)");
  }

  // Returns the message of the Lua error that the code raises. If nothing is raised, the test is
  // marked as failed and the result is empty, so a caller searching it for text fails as well.
  // Only lua::Error is caught; another exception type passes through.
  std::string Failure(const std::string& code) {
    try {
      GlobalHost::luaEnv()->DoString(code);
    } catch (const lua::Error& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error from " << code;
    return {};
  }

  std::map<std::string, std::string> assets;
  // Paths in the order the loader asked for them, repeats and misses included.
  std::vector<std::string> requested;
  std::shared_ptr<engine::GameObject> hostObject;
  std::shared_ptr<GlobalHost> host;
};

TEST_F(GlobalHostTest, StartsTheMachineKeepsTheDeviceAwakeAndFixesTheFrameRate) {
  // An assertion rather than an expectation, because the script run further down dereferences this
  // pointer.
  ASSERT_TRUE(GlobalHost::luaEnv());
  EXPECT_EQ(GlobalHost::Instance(), host);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  EXPECT_EQ(Text("return Host._G.Instance == Host.Engine.GameObject.Find('Main'):GetComponent('_G')"),
            "true");
}

TEST_F(GlobalHostTest, ModuleNamesMapToTheFileNameAfterTheLastDot) {
  struct Case {
    const char* module;
    const char* fileName;
  };
  // Only the dot separates: "a/b.c" gives "c", a name without a dot is kept whole, and a trailing
  // dot leaves an empty file name.
  const Case cases[] = {
      {"ui.main.login", "login"}, {"ui.main", "main"}, {"main", "main"}, {"a/b.c", "c"}, {"ui.", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(GlobalHost::ScriptFileName(c.module), c.fileName) << c.module;

  // `loads` counts how often the script body runs. Lua caches modules by the full name given to
  // require, so 'ui.main' and 'main' are two entries although they share one file: the body runs
  // twice, which gives "main2" and two requests for the same path.
  AddScript("main", "loads = (loads or 0) + 1; return { name = 'main' }");
  EXPECT_EQ(Text("return require('ui.main').name .. package.loaded['ui.main'].name"), "mainmain");
  EXPECT_EQ(Text("return require('main').name .. loads"), "main2");
  EXPECT_EQ(requested, (std::vector<std::string>{"scripts/lua/main.lua.txt", "scripts/lua/main.lua.txt"}));
  // MyLoader leaves the name it is given as it was and returns the plain script bytes.
  EXPECT_EQ(Text("local text, name = Host._G.MyLoader('ui.main'); return name .. '|' .. text"),
            "ui.main|loads = (loads or 0) + 1; return { name = 'main' }");
}

TEST_F(GlobalHostTest, MissingScriptsFallThroughToTheOtherSearchers) {
  lua_State* L = GlobalHost::luaEnv()->State();
  // No script asset exists for 'pre', so only the preload entry can answer the require.
  GlobalHost::luaEnv()->DoString("package.preload['pre'] = function() return 'from preload' end");
  EXPECT_EQ(Text("return require('pre')"), "from preload");
  std::string text = Failure("require('nowhere.ghost')");
  EXPECT_NE(text.find("module 'nowhere.ghost' not found"), std::string::npos) << text;
  // Lua joins the texts its searchers return into the "not found" message. Finding this text there
  // shows that the loader reported the miss as a searcher should, instead of raising an error that
  // would end the search.
  EXPECT_NE(text.find("no script asset"), std::string::npos) << text;
  EXPECT_EQ(Text("return tostring(Host._G.MyLoader('ghost'))"), "nil");
  (void)L;
}

TEST_F(GlobalHostTest, RequireNeverReadsScriptsOrLibrariesFromTheHostsFolders) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("globalhost-require-" + std::to_string(::getpid()));
  fs::create_directories(folder / "lib");
  std::ofstream(folder / "ondisk.lua") << "return 'from the working directory'";
  std::ofstream(folder / "lib" / "ondisk2.lua") << "return 'from a search path'";
  const fs::path previous = fs::current_path();
  // The working directory belongs to the whole process, so the results are collected as strings
  // while it is changed and checked only after it has been restored and the folder removed.
  fs::current_path(folder);
  // A script cannot point require at the disk either: the file searchers are gone, not just their paths.
  const std::string setPath = "package.path = '" + (folder / "lib" / "?.lua").string() + ";./?.lua'";
  // Read before the next scripts run, because setPath overwrites package.path in this same
  // machine.
  const std::string paths = Text("return package.path .. '|' .. package.cpath");
  const std::string fromCwd = Failure("require('ondisk')");
  const std::string fromPath = Failure(setPath + "; require('ondisk2')");
  const std::string searchers = Text("return #package.searchers");
  fs::current_path(previous);
  fs::remove_all(folder);

  // Both search paths are empty, which leaves just the separator.
  EXPECT_EQ(paths, "|");
  for (const std::string& error : {fromCwd, fromPath}) {
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    // Lua's own file searchers add a "no file" line for each path they try, so its absence shows
    // that the disk was not searched.
    EXPECT_EQ(error.find("no file"), std::string::npos) << "no file may be tried: " << error;
  }
  // package.preload, then MyLoader.
  EXPECT_EQ(searchers, "2");
  // The same module name now resolves from the content. The failed require above left no entry in
  // package.loaded, so this one searches again.
  AddScript("ondisk", "return 'from the content'");
  EXPECT_EQ(Text("return require('ondisk')"), "from the content");
}

TEST_F(GlobalHostTest, UndecryptableScriptsAreLuaErrorsInTheRequiringScriptNamingTheModule) {
  // Three ways to fail: characters outside the base64 alphabet, a well-formed text encrypted under
  // a different key, and "AAAA", which decodes to three bytes and so is shorter than one 16-byte
  // AES block.
  const std::map<std::string, std::string> bad = {
      {"notbase64", "this is not base64 !!"},
      {"badpadding", MyUtils::MySecurity::AesEncrypt(std::string("x"), "another-key-16ch")},
      {"truncated", "AAAA"},
  };
  for (const auto& [name, text] : bad) {
    assets["scripts/lua/" + name + ".lua.txt"] = text;
    std::string error = Failure("local ok = require('ui." + name + "')");
    // The message has to carry the full name given to require, "ui." included, and not just the
    // file name. The position checked next is that of the chunk calling require.
    EXPECT_NE(error.find("error loading module 'ui." + name + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("(host):1:"), std::string::npos) << error;
  }
  // This one decrypts properly but is not valid Lua, so a syntax error is reported in the same
  // form as a decryption failure.
  AddScript("broken", "return {");
  EXPECT_NE(Failure("require('broken')").find("error loading module 'broken'"), std::string::npos);
}

TEST_F(GlobalHostTest, MissingScriptKeyIsAClearError) {
  // The host is already running when the setting goes, so the key must be looked up when a script
  // is loaded. The script itself is present, which leaves the key as the only thing missing.
  engine::Settings::Clear();
  AddScript("main", "return 1");
  EXPECT_NE(Failure("require('main')").find("\"scriptKey\""), std::string::npos);
}

TEST_F(GlobalHostTest, TicksAtMostOncePerGameSecondAndNeverWhileTimeStands) {
  auto& vm = *GlobalHost::luaEnv();
  // No tick yet (last at 0); step to exactly one second after it, in binary-exact steps.
  int ticks = vm.tickCount();
  // Steps by whatever is left to 1.0, so the test does not depend on the length of the frame in
  // SetUp.
  Frame(1.0 - engine::Time::time());
  ASSERT_EQ(engine::Time::time(), 1.0);
  EXPECT_EQ(vm.tickCount(), ticks);  // not strictly more than the interval
  // Game time is now 1.25, more than one second after 0, so a tick runs and 1.25 becomes the last
  // tick time.
  Frame(0.25);
  EXPECT_EQ(vm.tickCount(), ticks + 1);
  EXPECT_DOUBLE_EQ(GlobalHost::lastGCTime, engine::Time::time());
  Frame(0.5);
  EXPECT_EQ(vm.tickCount(), ticks + 1);
  // From 1.25 to 2.25 is exactly the interval, and the rule asks for strictly more.
  Frame(0.5);  // exactly one second after the last tick again
  EXPECT_EQ(vm.tickCount(), ticks + 1);
  // With the scale at 0 the game clock stays at 2.25 through five one-second frames, so the
  // difference never grows past the interval.
  engine::Time::SetTimeScale(0);
  for (int i = 0; i < 5; ++i)
    Frame(1.0);
  EXPECT_EQ(vm.tickCount(), ticks + 1);
  engine::Time::SetTimeScale(1);
  // The clock moves on to 2.5, which is 1.25 after the last tick, and the second tick runs.
  Frame(0.25);
  EXPECT_EQ(vm.tickCount(), ticks + 2);
}

TEST_F(GlobalHostTest, IsNullIsTrueForNilAndDestroyedObjectsStillReferenced) {
  // The local `go` still refers to the object after Destroy, so IsNull has to look at the object's
  // state and not just compare with nil. No frame passes between the two calls. The empty table
  // shows that other Lua values do not count as null.
  EXPECT_EQ(Text("local go = Host.Engine.GameObject('x'); local before = Host._G.IsNull(go);"
                 " Host.Engine.Object.Destroy(go);"
                 " return tostring(before) .. tostring(Host._G.IsNull(go)) .. tostring(Host._G.IsNull(nil))"
                 " .. tostring(Host._G.IsNull({}))"),
            "falsetruetruefalse");
}

TEST_F(GlobalHostTest, ScriptsReadAndWriteTheStatics) {
  // The expected text in pieces: Lang "CN", Langs.EN 4, Ver 0, UpdaterVer 0, DebugMod false,
  // GCInterval 1.0.
  EXPECT_EQ(Text("return Host._G.Lang .. Host._G.Langs.EN .. Host._G.Ver .. Host._G.UpdaterVer .. "
                 "tostring(Host._G.DebugMod)"
                 " .. Host._G.GCInterval"),
            "CN400false1.0");
  GlobalHost::luaEnv()->DoString(
      "Host._G.Lang = 'EN'; Host._G.Ver = '1.2'; Host._G.DebugMod = true;"
      " Host._G.Langs = { XX = 9 }");
  // The language and its table are the localisation's own: scripts reach them through _G.
  EXPECT_EQ(I18nManager::Lang(), "EN");
  EXPECT_EQ(GlobalHost::Ver, "1.2");
  EXPECT_TRUE(GlobalHost::DebugMod);
  EXPECT_EQ(I18nManager::Langs(), (std::map<std::string, int>{{"XX", 9}}));
  // The assignment above left XX as the only row; InitLangs puts the five standard rows back.
  GlobalHost::luaEnv()->DoString("Host._G.InitLangs()");
  EXPECT_EQ(I18nManager::Langs().size(), 5u);
  EXPECT_EQ(I18nManager::Langs().at("KR"), 3);
  // The other direction: a language set in C++ is what scripts read next.
  I18nManager::SetLang("TW");
  EXPECT_EQ(Text("return Host._G.Lang .. Host._G.Langs.TW"), "TW1");
  EXPECT_NE(Failure("Host._G.Instance = nil").find("cannot set 'Instance'"), std::string::npos);
  EXPECT_EQ(Text("return Host._G.luaEnv.tickCount >= 0"), "true");
}

TEST_F(GlobalHostTest, LangsIsAReadOnlyViewOfTheHostsTable) {
  GlobalHost::luaEnv()->DoString("view = Host._G.Langs");
  // SetLangs replaces the whole table, so CN, present by default, is gone and reads as nil through
  // the view.
  I18nManager::SetLangs({{"EN", 4}, {"XX", 7}});
  // A view read before the host changed its table reads the new rows.
  EXPECT_EQ(Text("return view.XX .. ' ' .. tostring(view.CN) .. ' ' .. Host._G.Langs['EN']"), "7 nil 4");
  // pairs promises no order, so the rows are sorted before they are joined.
  EXPECT_EQ(
      Text("local rows = {} for code, index in pairs(Host._G.Langs) do rows[#rows + 1] = code .. index end"
           " table.sort(rows) return table.concat(rows, ',')"),
      "EN4,XX7");

  // A new key, the removal of a row, an integer key through the older view, and an attempt to
  // strip the metatable so that rawset could write. The last already stops at setmetatable with
  // Lua's "protected metatable" error, which is why two messages are accepted below.
  const char* writes[] = {"Host._G.Langs.YY = 9", "Host._G.Langs.EN = nil", "view[1] = 2",
                          "rawset(setmetatable(Host._G.Langs, nil), 'YY', 9)"};
  for (const char* write : writes) {
    const std::string error = Failure(write);
    EXPECT_TRUE(error.find("Langs is read-only") != std::string::npos ||
                error.find("protected metatable") != std::string::npos)
        << write << ": " << error;
  }
  EXPECT_EQ(I18nManager::Langs(), (std::map<std::string, int>{{"EN", 4}, {"XX", 7}}));

  // The whole table is replaced by assignment; assigning the view itself keeps the rows.
  GlobalHost::luaEnv()->DoString("Host._G.Langs = Host._G.Langs");
  EXPECT_EQ(I18nManager::Langs(), (std::map<std::string, int>{{"EN", 4}, {"XX", 7}}));
  // A script edits the rows by copying them into a plain table and assigning that. XX is dropped
  // from the copy and YY added, which leaves EN 4 and YY 9.
  GlobalHost::luaEnv()->DoString(
      "local copy = {} for code, index in pairs(Host._G.Langs) do copy[code] = index end"
      " copy.YY = 9; copy.XX = nil; Host._G.Langs = copy");
  EXPECT_EQ(I18nManager::Langs(), (std::map<std::string, int>{{"EN", 4}, {"YY", 9}}));
  // A value of the wrong type refuses the whole assignment; the check that follows shows the
  // earlier rows still in place.
  EXPECT_NE(Failure("Host._G.Langs = { EN = 'four' }").find("number expected"), std::string::npos);
  EXPECT_EQ(I18nManager::Langs(), (std::map<std::string, int>{{"EN", 4}, {"YY", 9}}));
}

TEST_F(GlobalHostTest, ScriptsHoldTheMachineByReferenceSoReplacingItFreesIt) {
  // `env` is a global inside the very machine it refers to. If that handle owned the machine, the
  // two would keep each other alive, which the weak pointer further down checks. The tick count is
  // 0 because only half a second has passed.
  EXPECT_EQ(Text("env = Host._G.luaEnv; return tostring(env == Host._G.luaEnv) .. ' ' .. env.tickCount"),
            "true 0");
  EXPECT_NE(Failure("Host._G.luaEnv = nil").find("while it runs in that machine"), std::string::npos);

  // Another machine with the host's bindings sees the host's machine, and may set it while it is owned.
  lua::Vm other;
  testsupport::RegisterEngineCoreLua(other.State());
  RegisterGlobalHostLua(other.State());
  // A second strong reference. Without it, setting luaEnv to nil from the other machine would drop
  // the last owner, and hostEnv would have nothing left to put back.
  auto owner = GlobalHost::luaEnv();
  other.DoString("hostEnv = Host._G.luaEnv; Host._G.luaEnv = nil");
  EXPECT_FALSE(GlobalHost::luaEnv());
  other.DoString("Host._G.luaEnv = hostEnv");
  EXPECT_EQ(GlobalHost::luaEnv(), owner);

  // Both owners are released in turn, the test's copy and the host's own pointer. luaEnv() hands
  // out the pointer itself, so reset() on it clears the host's.
  std::weak_ptr<lua::Vm> machine = owner;
  owner.reset();
  GlobalHost::luaEnv().reset();
  EXPECT_TRUE(machine.expired()) << "the machine owns itself through the handle its script keeps";

  struct Case {
    const char* code;
    const char* expected;
  };
  // `hostEnv` lives in the other machine and so outlasts the one it refers to. Reading a property,
  // calling a method and assigning the handle must each raise a Lua error instead of reaching the
  // freed machine.
  const Case cases[] = {
      {"return hostEnv.tickCount", "has been closed"},
      {"hostEnv:DoString('return 1')", "has been closed"},
      {"Host._G.luaEnv = hostEnv", "closed"},
  };
  for (const Case& c : cases) {
    try {
      other.DoString(c.code);
      ADD_FAILURE() << c.code << " ran on a closed machine";
    } catch (const lua::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.code << ": " << e.what();
    }
  }
  EXPECT_EQ(testsupport::EvalText(other, "return tostring(Host._G.luaEnv)"), "nil");
}

// The machine lives for the whole process. A scene with its own host, loaded while the first host
// runs or after it went with its scene, gives a second host that keeps the machine: the scripts'
// state, their loader and their routines go on in it.
TEST_F(GlobalHostTest, ASecondHostKeepsTheMachineThatRuns) {
  // Held weakly so that the test does not keep the machine alive itself, which would make the
  // expiry check below meaningless.
  const std::weak_ptr<lua::Vm> machine = GlobalHost::luaEnv();
  AddScript("main", "return { name = 'main' }");
  // `kept` holds the module's table. Comparing it later with a fresh require tests identity, which
  // holds only while the same package.loaded is in use.
  GlobalHost::luaEnv()->DoString("kept = require('main'); frames = 0");
  // The loop yields before it counts, so starting it adds nothing. The first pass's frame resumes
  // it once and gives 1. In the second pass its host is destroyed before the frame, so the count
  // stays at 1.
  GlobalHost::luaEnv()->DoString(
      "Host._G.Instance:StartCoroutine(function() while true do coroutine.yield(); frames = frames + 1 end "
      "end)");
  struct Case {
    const char* name;
    bool firstDestroyed;
    // Frames the routine on the first host has run: it goes on beside the second, and ends with
    // its own host, never with the machine.
    const char* frames;
  };
  // The passes build on each other: `frames` is not reset, and the host made in the first pass is
  // still there in the second.
  const Case cases[] = {{"beside the first", false, "1"}, {"after the first", true, "1"}};
  for (const Case& c : cases) {
    if (c.firstDestroyed) engine::GameObject::Destroy(hostObject);
    auto second = engine::GameObject::Create(c.name)->AddComponent<GlobalHost>();
    Frame(0.5);
    ASSERT_FALSE(machine.expired()) << c.name;
    EXPECT_EQ(GlobalHost::luaEnv(), machine.lock()) << c.name;
    EXPECT_EQ(GlobalHost::Instance(), second) << c.name;
    // The name shows that Instance has moved on to the newest host, while `kept` shows that the
    // Lua state has not changed.
    EXPECT_EQ(Text("return tostring(kept == require('main')) .. ' ' .. Host._G.Instance.gameObject.name"),
              std::string("true ") + c.name);
    EXPECT_EQ(Text("return frames"), c.frames) << c.name;
  }
}

TEST_F(GlobalHostTest, PointerAndScreenPointsConvertThroughTheMainCamera) {
  // Has to come before the camera is created below, since it checks the error raised when no
  // object is tagged MainCamera.
  EXPECT_NE(Failure("Host._G.ScreenToWorldPoint(Host.Engine.Vector3(1, 2, 3))").find("no main camera"),
            std::string::npos);
  auto eye = engine::GameObject::Create("Eye");
  eye->SetTag("MainCamera");
  auto camera = eye->AddComponent<engine::Camera>();
  camera->orthographic = true;
  // Replaces the real pointer. The script's offset (3, -4) added to (100, 50) gives the screen
  // point (103, 46), with the depth of 10 unchanged.
  GlobalHost::SetPointerSource([] { return engine::Vector3(100, 50, 10); });
  const engine::Vector3 expected = camera->ScreenToWorldPoint(engine::Vector3(103, 46, 10));
  auto results =
      GlobalHost::luaEnv()->DoString("local v = Host._G.MousePosition2Local(3, -4) return v.x, v.y, v.z");
  lua_State* L = GlobalHost::luaEnv()->State();
  float got[3];
  for (int i = 0; i < 3; ++i) {
    // Each value is pushed onto the stack of the machine that produced it, read as a number and
    // popped, so the stack ends at the height it had before.
    results.at(i).Push(L);
    got[i] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  EXPECT_FLOAT_EQ(got[0], expected.x);
  EXPECT_FLOAT_EQ(got[1], expected.y);
  EXPECT_FLOAT_EQ(got[2], expected.z);
}

TEST_F(GlobalHostTest, WordToCanvasPosMapsScreenPointsIntoTheCanvasRectangle) {
  engine::Screen::SetResolution(200, 100);
  auto overlay = engine::GameObject::CreateWithRectTransform("Overlay");
  auto rect = std::dynamic_pointer_cast<engine::RectTransform>(overlay->transform());
  rect->SetSizeDelta(engine::Vector2(200, 100));
  // The rectangle has the size of the screen. The point used below, (150, 75), lies 50 to the
  // right of and 25 above this position.
  rect->SetPosition(engine::Vector3(100, 50, 0));
  engine::Vector2 expected;
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *rect, engine::Vector2(150, 75), nullptr, expected));
  // The depth of 9 must not affect the result: the expected point was computed from x and y alone,
  // without a camera.
  engine::Vector2 got = GlobalHost::WordToCanvasPos(rect, engine::Vector3(150, 75, 9));
  EXPECT_FLOAT_EQ(got.x, expected.x);
  EXPECT_FLOAT_EQ(got.y, expected.y);

  // The canvas's own camera lies in the canvas plane, so its rays never cross it: (0, 0).
  auto seen = engine::GameObject::CreateWithRectTransform("Seen");
  seen->AddComponent<engine::Camera>();
  // A point that cannot be converted gives zero rather than an error; a missing canvas, checked
  // next, does raise one.
  engine::Vector2 missed = GlobalHost::WordToCanvasPos(seen->transform(), engine::Vector3(150, 75, 0));
  EXPECT_EQ(missed, engine::Vector2(0, 0));
  EXPECT_NE(Failure("Host._G.WordToCanvasPos(nil, Host.Engine.Vector3.zero)").find("needs a canvas"),
            std::string::npos);
}

// Through the real asset manager: scripts live as text assets "<file>.lua" in the bundle scripts/lua.ab.
class GlobalHostAssetTest : public GlobalHostTest {
 protected:
  // The folders and both data paths are set before the base SetUp starts the host. The script
  // source is cleared after it, because the base installs the one that reads the map, and without
  // a source scripts come from the asset manager. Process id and test name give each test a folder
  // of its own, emptied first in case an earlier run left files.
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("global-host-assets-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "package" / "assets" / "scripts");
    std::filesystem::create_directories(root / "data");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    MyUtils::AssetManager::ResetForTests();
    GlobalHostTest::SetUp();
    GlobalHost::SetScriptSource(nullptr);
  }
  // The host goes first, then the asset manager it loads through, and the files only once both
  // have been reset.
  void TearDown() override {
    GlobalHostTest::TearDown();
    MyUtils::AssetManager::ResetForTests();
    std::filesystem::remove_all(root);
  }

  // Writes the two files the asset manager needs: a manifest that lists scripts/lua.ab with no
  // dependencies, and the bundle with each script encrypted under KEY. Call it before the first
  // require in a test.
  void WriteScriptBundle(const std::map<std::string, std::string>& scripts) {
    const auto assetsDir = root / "package" / "assets";
    engine::AssetBundleWriter manifest;
    manifest.Add(
        engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
        engine::AssetBundleManifest(engine::AssetBundleManifest::Bundles{{"scripts/lua.ab", {}}}).ToJson());
    manifest.WriteFile((assetsDir / engine::AssetBundleManifest::FILE_NAME).string(), 0);
    engine::AssetBundleWriter bundle;
    for (const auto& [name, source] : scripts) {
      bundle.Add(name + ".lua", engine::AssetType::Text, MyUtils::MySecurity::AesEncrypt(source, KEY));
    }
    std::ofstream out(assetsDir / "scripts" / "lua.ab", std::ios::binary);
    // The bundle's content starts after a run of zero bytes whose length GetOffset derives from
    // the bundle's name, so the name here must match the path it is loaded by. Binary mode keeps
    // the bytes unchanged.
    out << std::string(MyUtils::Common::GetOffset("scripts/lua.ab"), '\0') << bundle.Build();
  }

  std::filesystem::path root;
};

TEST_F(GlobalHostAssetTest, ModulesDifferingInCaseOrPathLoadTheSameScript) {
  WriteScriptBundle({{"main", "runs = (runs or 0) + 1; return 'main'"}});
  // Three spellings make three entries in package.loaded, so the one script is found each time and
  // its body runs three times.
  EXPECT_EQ(Text("return require('ui.Main') .. require('MAIN') .. require('main') .. runs"), "mainmainmain3");
  EXPECT_NE(Failure("require('missing')").find("module 'missing' not found"), std::string::npos);
}

TEST_F(GlobalHostAssetTest, ScriptsReachTheAssetManager) {
  WriteScriptBundle({{"main", "return 1"}});
  // The length of 24 shows that LoadText returns the text still encrypted: the 8 bytes of "return
  // 1" are padded to one 16-byte block, which is 24 characters in base64. An asset that is not in
  // the bundle comes back as nil, not as an error.
  EXPECT_EQ(Text("local M = Host.MyUtils.AssetManager"
                 " local asset = M.LoadText('Scripts/Lua/Main.lua.txt')"
                 " return tostring(M.LoadText('scripts/lua/none.lua.txt')) .. ' ' .. tostring(M.Patch)"
                 " .. ' ' .. tostring(M.Instance == M._insetance) .. ' ' .. #asset.text"
                 " .. ' ' .. M.openOrder()[1] .. ' ' .. M.GetManifest():GetAllAssetBundles()[1]"),
            "nil nil true 24 scripts/lua.ab scripts/lua.ab");
  // Assigning a patch stores a copy: changing `p` to '10' afterwards leaves the manager's version
  // at '9'.
  GlobalHost::luaEnv()->DoString(
      "local p = Host.MyUtils.Patch(); p.version = '9'; Host.MyUtils.AssetManager.Patch = p; p.version = "
      "'10'");
  ASSERT_TRUE(MyUtils::AssetManager::GetPatch());
  EXPECT_EQ(MyUtils::AssetManager::GetPatch()->version, "9");
  EXPECT_EQ(Text("return Host.MyUtils.AssetManager.Patch.version"), "9");
}

}  // namespace
