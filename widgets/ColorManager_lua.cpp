/*
 * Gives scripts the palette lookups, the ready-made gradients and a gradient type they can
 * construct and evaluate themselves. Both tables are copied from fixed arrays into vectors inside
 * their getters, so each read makes a new copy; a script that needs many entries does better to
 * keep the result.
 */
#include "widgets/ColorManager_lua.h"

#include <vector>

#include "lua/Binding.h"
#include "widgets/ColorManager.h"

namespace MyUtils {

void RegisterColorManagerLua(lua_State* L) {
  lua::Class<engine::Gradient>(L, "Engine.Gradient")
      .Constructor<>()
      .Method("Evaluate", &engine::Gradient::Evaluate);
  lua::Class<ColorManager>(L, "MyUtils.ColorManager")
      .StaticProperty("Colors",
                      [] {
                        const auto& table = ColorManager::Colors();
                        return std::vector<engine::Color>(table.begin(), table.end());
                      })
      .Function("GetColorById", &ColorManager::GetColorById)
      .Function("GetIdByColor", &ColorManager::GetIdByColor);
  // The copies are of the gradient type bound above, so scripts can call Evaluate on each entry.
  lua::Class<GradientPresets>(L, "MyUtils.GradientPresets").StaticProperty("Presets", [] {
    const auto& presets = GradientPresets::Presets();
    return std::vector<engine::Gradient>(presets.begin(), presets.end());
  });
}

}  // namespace MyUtils
