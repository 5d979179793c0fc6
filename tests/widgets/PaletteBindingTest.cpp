// Scripts reaching the palette and the translation tables.
#include <gtest/gtest.h>

#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "widgets/ColorManager_lua.h"

namespace {

TEST(PaletteBinding, ScriptsReadColoursByIdAndPresetsByIndex) {
  lua::Vm vm;
  // Both registrations have to come before the script, which looks the classes up by name under
  // Host while it runs.
  testsupport::RegisterEngineCoreLua(vm.State());
  MyUtils::RegisterColorManagerLua(vm.State());
  auto results = vm.DoString(R"(
    local c = Host.MyUtils.ColorManager.GetColorById(28)
    local black = Host.MyUtils.ColorManager.GetColorById(36)
    local id = Host.MyUtils.ColorManager.GetIdByColor(c)
    local start = Host.MyUtils.GradientPresets.Presets[1]:Evaluate(0)
    return c.b, black.r + black.g + black.b, black.a, id, #Host.MyUtils.ColorManager.Colors, start.r
  )");
  lua_State* L = vm.State();
  auto number = [&](size_t i) {
    // at() throws if the script returned too few values. Each push is matched by a pop, so the Lua
    // stack is level again after every call.
    results.at(i).Push(L);
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  };
  EXPECT_FLOAT_EQ(static_cast<float>(number(0)), 1.0f);
  EXPECT_EQ(number(1), 0);
  EXPECT_EQ(number(2), 1);
  EXPECT_EQ(number(3), 28);
  EXPECT_EQ(number(4), 36);
  // Scripts get channels as fractions, so a byte of 0xF8 arrives as about 0.973.
  EXPECT_FLOAT_EQ(static_cast<float>(number(5)), 0xF8 / 255.0f);
}

}  // namespace
