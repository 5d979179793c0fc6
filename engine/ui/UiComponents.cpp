// Type names of the UI components, as scene documents and scripts spell them.
#include "engine/ui/UiComponents.h"

#include "engine/core/AnimatableProperties.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Ties each UI component class to the name by which documents and scripts ask for it, then exposes
// the graphic's colour to animation clips. The names are plain strings, so a class can be renamed
// in C++ without touching documents as long as its string stays.
void RegisterUiComponents() {
  // A new component needs its own line here. Some classes, such as Button and CanvasGroup, come
  // from headers named after another class.
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
  ComponentRegistry::Register<Graphic>("Graphic");
  ComponentRegistry::Register<BaseMeshEffect>("BaseMeshEffect");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<RawImage>("RawImage");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<Selectable>("Selectable");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<EventSystem>("EventSystem");
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
  // What animation clips drive on graphics.
  AnimatableProperties::RegisterColor<Graphic>("Graphic", "color", &Graphic::color, &Graphic::SetColor);
}

}  // namespace engine
