// Exposes the gradient mesh effect to scripts under the names views and scripts use.
#include "widgets/MyGradient_lua.h"

#include "engine/core/Behaviour.h"
#include "lua/Binding.h"
#include "widgets/Gradient.h"
#include "widgets/MyGradient.h"

// Registers the two enums and the effect class with one script machine, under names prefixed with
// MyUtils. The properties go through the effect's getters and setters, so a script's change shows
// at the next mesh rebuild, as a native one does. The EffectGradient getter returns a copy: a
// script that edits the gradient it read must assign it back for the effect to use it.
void RegisterMyGradientLua(lua_State* L) {
  using MyUtils::GradientBlend;
  using MyUtils::GradientType;
  using MyUtils::MyGradient;
  lua::Enum<GradientType>(L, "MyUtils.GradientType")
      .Value("Horizontal", GradientType::Horizontal)
      .Value("Vertical", GradientType::Vertical);
  lua::Enum<GradientBlend>(L, "MyUtils.GradientBlend")
      .Value("Override", GradientBlend::Override)
      .Value("Add", GradientBlend::Add)
      .Value("Multiply", GradientBlend::Multiply);
  lua::Class<MyGradient>(L, "MyUtils.MyGradient")
      .Base<engine::Behaviour>()
      .Property("GradientType", &MyGradient::gradientType, &MyGradient::SetGradientType)
      .Property("BlendMode", &MyGradient::blendMode, &MyGradient::SetBlendMode)
      .Property("Offset", &MyGradient::offset, &MyGradient::SetOffset)
      .Property(
          "EffectGradient", [](const MyGradient& g) { return g.effectGradient(); },
          [](MyGradient& g, const engine::Gradient& value) { g.SetEffectGradient(value); });
}
