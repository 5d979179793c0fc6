// Host.Engine.UI.Graphic.material and defaultGraphicMaterial, Host.Engine.Canvas's
// additionalShaderChannels with Host.Engine.AdditionalCanvasShaderChannels, and
// Host.Engine.UI.Image.alphaHitTestMinimumThreshold.
#include "engine/ui/UiRendering_lua.h"

#include <memory>

#include "engine/media/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "lua/Binding.h"

namespace engine {

// Adds rendering members to the script classes for graphics, images and canvases, and defines the
// enum of canvas shader channels. The classes are addressed by script name and extended, so their
// main registrations have to run first and the names must match those exactly.
void RegisterUiRenderingLua(lua_State* L) {
  // Only material has a setter; materialForRendering and the static default material are bound
  // with a getter alone.
  lua::Class<Graphic>(L, "Engine.UI.Graphic")
      .Property("material", &Graphic::material, &Graphic::SetMaterial)
      .Property("materialForRendering", &Graphic::materialForRendering)
      .StaticProperty("defaultGraphicMaterial", &Graphic::defaultGraphicMaterial);

  lua::Class<Image>(L, "Engine.UI.Image")
      .Property("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold,
                &Image::SetAlphaHitTestMinimumThreshold);

  // The strings are what scripts spell, so a channel added to the C++ enum stays unnamed in
  // scripts until it gets a line here.
  lua::Enum<AdditionalCanvasShaderChannels>(L, "Engine.AdditionalCanvasShaderChannels")
      .Value("None", AdditionalCanvasShaderChannels::None)
      .Value("TexCoord1", AdditionalCanvasShaderChannels::TexCoord1)
      .Value("TexCoord2", AdditionalCanvasShaderChannels::TexCoord2)
      .Value("TexCoord3", AdditionalCanvasShaderChannels::TexCoord3)
      .Value("Normal", AdditionalCanvasShaderChannels::Normal)
      .Value("Tangent", AdditionalCanvasShaderChannels::Tangent);
  lua::Class<Canvas>(L, "Engine.Canvas")
      .Property("additionalShaderChannels", &Canvas::additionalShaderChannels,
                &Canvas::SetAdditionalShaderChannels);
}

}  // namespace engine
