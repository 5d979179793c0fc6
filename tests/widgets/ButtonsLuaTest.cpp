// Scripts driving the button and tab components and the scrambling file stream by their names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/Settings.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"
#include "widgets/ButtonComponents.h"
#include "widgets/Buttons_lua.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own Lua state with the engine, button and stream bindings registered. The
// components are registered with the engine as well, since the scripts add them by name through
// AddComponent.
class ButtonsLuaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterButtonComponents();
    testsupport::RegisterEngineCoreLua(vm.State());
    RegisterButtonsLua(vm.State());
  }
  void TearDown() override {
    // Settings are static, so the streamKey set by one test would otherwise reach the next.
    engine::Settings::Clear();
    EngineTest::TearDown();
  }

  std::string Eval(const std::string& code) { return testsupport::EvalText(vm, code); }

  lua::Vm vm;
};

TEST_F(ButtonsLuaTest, ScriptsShowTabsAndPressButtons) {
  // The digits are read in pairs, button then page. After ShowTab(2), tabs 0 and 1 give "10",
  // button shown and page hidden, while tab 2 gives "01", as the chosen tab hides its button and
  // shows its page.
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local root = E.GameObject('root')
    local function under(name, parent)
      local go = E.GameObject(name)
      go.transform:SetParent(parent.transform)
      return go
    end
    local btns, tabs = under('btns', root), under('tabs', root)
    for i = 0, 2 do under('b' .. i, btns); under('t' .. i, tabs) end
    local pannel = root:AddComponent('MyTabPannel')
    pannel.Btns = btns
    pannel.Tabs = tabs
    pannel:ShowTab(2)
    -- Per tab: its button, then its page.
    local states = ''
    for i = 0, 2 do
      states = states .. (btns.transform:GetChild(i).gameObject.activeSelf and '1' or '0')
      states = states .. (tabs.transform:GetChild(i).gameObject.activeSelf and '1' or '0')
    end

    content = under('content', root)
    content.transform.localPosition = E.Vector3(1, 5, 0)
    button = root:AddComponent('MyButton')
    button.Content = content
    button.myData = 'shop'
    return states
  )"),
            "101101");
  // content and button are Lua globals, unlike the other variables, so that the second script can
  // still reach them after this frame.
  Frame();
  // The content starts at y 5 and two presses bring it to 3. Lua writes the float as 3.0.
  EXPECT_EQ(Eval(R"(
    button:Down()
    button:Down()
    return content.transform.localPosition.y .. ' ' .. button.myData
  )"),
            "3.0 shop");
}

TEST_F(ButtonsLuaTest, ScriptsWriteAndReadThroughTheScramblingStream) {
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("mystream-lua-" + std::to_string(::getpid()) + ".bin");
  engine::Settings::Set("streamKey", "7");
  // Offset 1 and count 5 take "hello" out of "xhellox", so the length is 5. Reading 2 gives "he";
  // from position 4 a read of 10 gives only the remaining "o"; a further read at the end gives an
  // empty string, hence the final 0. The writer is closed before the file is opened again for
  // reading.
  EXPECT_EQ(Eval("local path = '" + file.string() + R"('
    local out = Host.MyStream.New(path, Host.FileMode.Create)
    out:Write('xhellox', 1, 5)
    out:Close()
    local back = Host.MyStream(path, Host.FileMode.Open, Host.FileAccess.Read)
    local length = back.Length
    local first = back:Read(2)
    back.Position = 4
    local rest = back:Read(10)
    return Host.MyStream.KEY .. ' ' .. length .. ' ' .. first .. rest .. ' ' .. #back:Read(1)
  )"),
            "7 5 heo 0");
  fs::remove(file);
}

}  // namespace
