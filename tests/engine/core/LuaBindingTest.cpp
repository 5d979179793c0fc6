// Scripts using the engine layer through Host.Engine: maths values, scene objects and components,
// destroyed handles, the active scene's roots and Lua functions as frame routines.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources_lua.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"

namespace {

// Gives each test its own Lua state, so globals set by one script cannot reach another test. The
// state is made after the base fixture is up and dropped before the base is torn down, so whatever
// scripts still hold is let go while the engine set-up stands.
class EngineBindingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    vm = std::make_unique<lua::Vm>();
    testsupport::RegisterEngineCoreLua(vm->State());
  }
  void TearDown() override {
    vm.reset();
    EngineTest::TearDown();
  }

  // Runs a chunk and gives its first result as text. The chunk has to return something, because
  // at(0) throws on an empty result list. luaL_tolstring honours __tostring, so vectors come back
  // formatted and nil comes back as the word nil.
  std::string Text(const std::string& code) {
    auto results = vm->DoString(code);
    lua_State* L = vm->State();
    results.at(0).Push(L);
    size_t len = 0;
    std::string text = luaL_tolstring(L, -1, &len);
    // Two values go: the pushed result and the string luaL_tolstring put above it. The text was
    // copied first, since Lua's pointer is good only while that string is on the stack.
    lua_pop(L, 2);
    return text;
  }

  std::unique_ptr<lua::Vm> vm;
};

TEST_F(EngineBindingTest, MathsValuesComputeLikeTheEngine) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  // Whole numbers held as floats print with a fraction, hence 5.0 for the 3-4-5 length and for the
  // clamp. Turning forward by 90 degrees about y gives +x, which fixes the direction of rotation,
  // and scaling a colour scales its alpha too: 1 * 0.5 = 0.500.
  const Case cases[] = {
      {"Host.Engine.Vector3(1, 2, 3) + Host.Engine.Vector3.one", "(2.00, 3.00, 4.00)"},
      {"2 * Host.Engine.Vector2(1, 2)", "(2.00, 4.00)"},
      {"Host.Engine.Vector3(3, 4, 0).magnitude", "5.0"},
      {"Host.Engine.Vector3.Cross(Host.Engine.Vector3.right, Host.Engine.Vector3.up)", "(0.00, 0.00, 1.00)"},
      {"Host.Engine.Quaternion.Euler(0, 90, 0) * Host.Engine.Vector3.forward", "(1.00, 0.00, 0.00)"},
      {"Host.Engine.Quaternion.identity == Host.Engine.Quaternion.Euler(Host.Engine.Vector3.zero)", "true"},
      {"Host.Engine.Rect(0, 0, 10, 5):Contains(Host.Engine.Vector2(9, 4))", "true"},
      {"Host.Engine.Color.red * 0.5", "RGBA(0.500, 0.000, 0.000, 0.500)"},
      {"Host.Engine.Mathf.Clamp(7, 0, 5)", "5.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(std::string("return ") + c.expression), c.expected) << c.expression;
}

TEST_F(EngineBindingTest, ScriptsBuildSceneObjectsAndFindComponentsByType) {
  // The parent moves after the child is attached, so the child's world position has to follow:
  // local (1, 0, 0) under (0, 5, 0) gives (1, 5, 0). The component is added by name but fetched by
  // class table, so both ways of naming a type must agree.
  EXPECT_EQ(Text(R"(
    local go = Host.Engine.GameObject.New('Eye')
    go:AddComponent('Camera')
    local child = Host.Engine.GameObject('Child')
    child.transform:SetParent(go.transform, false)
    child.transform.localPosition = Host.Engine.Vector3(1, 0, 0)
    go.transform.position = Host.Engine.Vector3(0, 5, 0)
    local cam = go:GetComponent(Host.Engine.Camera)
    return tostring(cam) .. ' ' .. tostring(child.transform.position) .. ' ' .. go.transform.childCount
  )"),
            "Eye (Camera) (1.00, 5.00, 0.00) 1");
  // The scene keeps the objects after the first chunk's locals are gone. Child has a parent and so
  // is no root, which leaves one: the count 1 joined to the name Eye.
  EXPECT_EQ(Text("local roots = Host.Engine.SceneManager.GetActiveScene():GetRootGameObjects()"
                 " return #roots .. roots[1].name"),
            "1Eye");
  EXPECT_EQ(Text("return Host.Engine.GameObject.Find('Eye'):GetComponent('Transform') ~= nil"), "true");
}

// A view a script loads as a template document is built, not copied, and each build is new.
TEST_F(EngineBindingTest, ScriptsBuildObjectsFromATemplateTheyLoad) {
  // Answers for one exact path and type and gives a null pointer for the rest, so a load with
  // either of them wrong finds nothing.
  engine::SceneManager::SetAssetResolver([](const std::string& path, const std::string& type) {
    std::shared_ptr<engine::Object> out;
    if (path == "views/panel.prefab.json" && type == "ObjectTemplate") {
      out = std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(
          R"({"name": "Panel", "children": [{"name": "Eye", "components": [{"type": "Camera"}]}]})"));
    }
    return out;
  });
  engine::RegisterResourcesLua(vm->State());
  // Both builds go under the same parent, so a child count of 2 together with a ~= b shows that
  // the second call made a new object. The name stays plain Panel, with no suffix for a copy.
  EXPECT_EQ(Text(R"(
    local template = Host.Engine.Resources.Load('views/panel.prefab.json', 'ObjectTemplate')
    local parent = Host.Engine.GameObject('Parent')
    local a = Host.Engine.Object.Instantiate(template, parent.transform)
    local b = Host.Engine.Object.Instantiate(template, parent.transform)
    return a.name .. ' ' .. parent.transform.childCount .. ' ' .. tostring(a ~= b) .. ' ' ..
      tostring(a.transform:Find('Eye'):GetComponent('Camera') ~= nil)
  )"),
            "Panel 2 true true");
  // The resolver is set on the class, not on this fixture, so it would stay in place for later
  // tests if it were not removed here.
  engine::SceneManager::SetAssetResolver(nullptr);
}

TEST_F(EngineBindingTest, DestroyedObjectsAreNullAndUsingThemIsADestroyedError) {
  // Both handles are globals so that they outlast this chunk and can be used by the ones below.
  // Destroying the object must also make the handle to its transform null, with no frame run in
  // between.
  vm->DoString("go = Host.Engine.GameObject('Doomed'); t = go.transform; Host.Engine.Object.Destroy(go)");
  lua_State* L = vm->State();
  for (const char* name : {"go", "t"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua::IsNull(L, -1)) << name;
    lua_pop(L, 1);
  }
  // Covers a property read and a method call on the object, then a read and a write on its
  // transform. Each has to raise a Lua error that mentions destroyed; a use that passes quietly
  // reaches ADD_FAILURE.
  for (const char* use : {"return go.name", "go:SetActive(false)", "return t.position",
                          "t.localScale = Host.Engine.Vector3.one"}) {
    try {
      vm->DoString(use);
      ADD_FAILURE() << "no error from " << use;
    } catch (const lua::Error& e) {
      EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
    }
  }
}

// Scripts read the settings meant for them (nil while unset) and no other.
TEST_F(EngineBindingTest, ScriptsReadOnlyTheSettingsMeantForThem) {
  // Settings are shared by the whole process, so they are cleared at both ends: values from
  // elsewhere would spoil the nil check, and the ones set here must not leak out.
  engine::Settings::Clear();
  EXPECT_EQ(Text("return Host.Engine.Application.GetSetting('chatServer')"), "nil");
  engine::Settings::Set("chatServer", "ws://127.0.0.1:4000/");
  engine::Settings::Set("scriptKey", "secret");
  EXPECT_EQ(Text("return Host.Engine.Application.GetSetting('chatServer')"), "ws://127.0.0.1:4000/");
  // One key is set and the other is not, yet both must give the same message, so the error does
  // not tell a script whether a setting exists. If no error comes, text stays empty and the search
  // fails.
  for (const char* key : {"scriptKey", "nothing"}) {
    std::string text;
    try {
      vm->DoString(std::string("return Host.Engine.Application.GetSetting('") + key + "')");
    } catch (const lua::Error& e) {
      text = e.what();
    }
    EXPECT_NE(text.find(std::string("the setting \"") + key + "\" is not readable by scripts"),
              std::string::npos)
        << text;
    // The refusal may name the key but must not carry its value.
    EXPECT_EQ(text.find("secret"), std::string::npos);
  }
  engine::Settings::Clear();
}

// Calling the class table and calling New are one constructor: a bad argument names the script's
// line either way.
TEST_F(EngineBindingTest, ConstructorErrorsNameTheScriptLineWhicheverWayTheyAreCalled) {
  struct Case {
    const char* call;
    const char* message;
  };
  const Case cases[] = {
      {"Host.Engine.Vector3('x', 1, 2)",
       "bad argument #1 to 'Engine.Vector3.New' (number expected, got string)"},
      {"Host.Engine.Vector3.New('x', 1, 2)",
       "bad argument #1 to 'Engine.Vector3.New' (number expected, got string)"},
      {"Host.Engine.GameObject({})",
       "bad argument #1 to 'Engine.GameObject.New' (string expected, got table)"},
      {"Host.Engine.GameObject.New({})",
       "bad argument #1 to 'Engine.GameObject.New' (string expected, got table)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    std::string text;
    try {
      vm->DoString(std::string("local before = 1\nlocal made = ") + c.call + "\n", "@views/login.lua");
    } catch (const lua::Error& e) {
      text = e.what();
    }
    // A match of rfind at position 0 means the text starts with the prefix; a position further in
    // would not do.
    EXPECT_EQ(text.rfind("views/login.lua:2: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

TEST_F(EngineBindingTest, LuaFunctionsRunAsFrameRoutinesWaitingOnWhatTheyYield) {
  auto host = engine::GameObject::Create("Host");
  auto camera = host->AddComponent<engine::Camera>();
  lua::Stack<std::shared_ptr<engine::Camera>>::Push(vm->State(), camera);
  lua_setglobal(vm->State(), "behaviour");
  // The function runs up to its first yield inside StartCoroutine, so steps is already 'a' before
  // a frame passes. The global go is unset here and reads as nil, which holds the WaitUntil back
  // until the test sets it.
  vm->DoString(R"(
    steps = ''
    routine = behaviour:StartCoroutine(function()
      steps = steps .. 'a'
      coroutine.yield()
      steps = steps .. 'b'
      coroutine.yield(Host.Engine.WaitForSeconds(1))
      steps = steps .. 'c'
      coroutine.yield(Host.Engine.WaitUntil(function() return go end))
      steps = steps .. 'd'
    end)
  )");
  EXPECT_EQ(Text("return steps"), "a");
  Frame();
  EXPECT_EQ(Text("return steps"), "ab");
  Frame(0.5);
  EXPECT_EQ(Text("return steps"), "ab");
  // 0.5 + 0.6 = 1.1 seconds since the wait began, past the one second asked for.
  Frame(0.6);
  EXPECT_EQ(Text("return steps"), "abc");
  Frame();
  EXPECT_EQ(Text("return steps"), "abc");
  vm->DoString("go = true");
  // The condition now holds, so the last step runs and the function returns, which marks the
  // routine as done in the same frame.
  Frame();
  EXPECT_EQ(Text("return steps .. tostring(routine.isDone)"), "abcdtrue");
}

TEST_F(EngineBindingTest, ProcessServicesPreferencesAndDeviceFacts) {
  // The process id keeps test processes running side by side out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("engine-binding-prefs-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The path has to be set before Reload, so that the preferences belong to the empty folder and
  // not to an earlier one.
  engine::Application::SetPersistentDataPath(dir.string());
  engine::PlayerPrefs::Reload();
  std::string opened;
  engine::Application::SetOpenUrlHandler([&](const std::string& url) { opened = url; });
  // The parts join without separators: ann, 7, 0.5, then 3 as the default for the missing key,
  // then true.
  EXPECT_EQ(Text(R"(
    local P = Host.Engine.PlayerPrefs
    P.SetString('name', 'ann'); P.SetInt('level', 7); P.SetFloat('volume', 0.5)
    P.Save()
    return P.GetString('name') .. P.GetInt('level') .. P.GetFloat('volume') .. P.GetInt('none', 3)
        .. tostring(P.HasKey('level'))
  )"),
            "ann70.53true");
  // The C++ side reads the value the script stored, so both share one set of preferences.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), 7);
  // The identifier must be 32 characters long and the same on a second read.
  EXPECT_EQ(Text("local S = Host.Engine.SystemInfo return #S.deviceUniqueIdentifier .. ' '"
                 " .. tostring(S.deviceType == Host.Engine.DeviceType.Desktop) .. ' '"
                 " .. tostring(S.deviceUniqueIdentifier == Host.Engine.SystemInfo.deviceUniqueIdentifier)"
                 " .. ' ' .. type(S.operatingSystem) .. type(S.deviceModel) .. type(S.deviceName)"),
            "32 true true stringstringstring");
  engine::Settings::Set("demo.holdFrames", "12");
  EXPECT_EQ(Text("local A = Host.Engine.Application"
                 " return A.GetSetting('demo.holdFrames')"),
            "12");
  engine::Settings::Clear();
  vm->DoString("Host.Engine.Application.OpenURL('https://example.org/help') Host.Engine.Application.Quit(5)");
  EXPECT_EQ(opened, "https://example.org/help");
  EXPECT_EQ(engine::Application::quitRequested(), 5);
  // The quit request and the URL handler outlive the test. The handler also refers to the local
  // opened, so it must be gone before this function returns.
  engine::Application::ClearQuit();
  engine::Application::SetOpenUrlHandler(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
