// Scripts reaching MyUtils.AssetManager: the operations whose results do not map one to one onto a
// single Lua value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/AssetManager_lua.h"
#include "engine/core/Application.h"
#include "engine/core/MainThread.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"

namespace {

using MyUtils::ABObj;
using MyUtils::AssetManager;
using MyUtils::Patch;

// "ab/" and 64 lower-case hex digits: a form the manager accepts as a file below the patch folder.
const std::string HASH = "ab/0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class AssetManagerBindingTest : public ::testing::Test {
 protected:
  // The two roots are plain strings and need not exist, because the test asks for paths and opens
  // no bundle.
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Application::SetDataPath("/pkg");
    engine::Application::SetPersistentDataPath("/data");
    AssetManager::ResetForTests();
    testsupport::RegisterEngineCoreLua(vm.State());
    MyUtils::RegisterAssetManagerLua(vm.State());
  }
  void TearDown() override { AssetManager::ResetForTests(); }

  // Runs a chunk and gives its first result as text. The value is pushed to be read and then
  // popped, so the Lua stack is left as it was; at(0) throws if the chunk returned nothing.
  std::string Text(const std::string& code) {
    auto results = vm.DoString(code);
    lua_State* L = vm.State();
    results.at(0).Push(L);
    std::string text = lua::Stack<std::string>::Get(L, -1);
    lua_pop(L, 1);
    return text;
  }

  lua::Vm vm;
};

TEST_F(AssetManagerBindingTest, GetAbPathAndNameGivesTheFileAndTheBundleAsTwoResults) {
  AssetManager::SetPatch(std::make_shared<Patch>(
      "1.1", std::vector<ABObj>{ABObj("hot.ab", HASH, std::nullopt), ABObj("bad.ab", "../x", std::nullopt)}));
  struct Case {
    const char* call;
    const char* expected;
  };
  // With false the last path part is dropped and the folder names the bundle; with true the path
  // itself does. The refused Hash "../x" gives an empty path, hence the two spaces before
  // "bad.ab".
  const Case cases[] = {
      {"'ui/icons/btn_ok.png', false", "2 jar:file:///pkg!/assets/ui/icons.ab ui/icons.ab"},
      {"'ui/icons', true", "2 jar:file:///pkg!/assets/ui/icons.ab ui/icons.ab"},
      {"'hot', true",
       "2 /data/patch/ab/0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef hot.ab"},
      {"'bad', true", "2  bad.ab"},
  };
  for (const Case& c : cases) {
    // select('#') counts the results, so one table holding both values would give 1. The second
    // call catches them in locals; a nil path would make the concatenation raise an error.
    const std::string code =
        std::string("local n = select('#', Host.MyUtils.AssetManager.GetAbPathAndName(") + c.call +
        ")) local path, name = Host.MyUtils.AssetManager.GetAbPathAndName(" + c.call +
        ") return n .. ' ' .. path .. ' ' .. name";
    EXPECT_EQ(Text(code), c.expected) << c.call;
  }
}

}  // namespace
