// Type names of the button, tab and pointer components, as scene documents and scripts spell them.
#include "widgets/ButtonComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "widgets/BtnEvent.h"
#include "widgets/ButtonEventWithAudio.h"
#include "widgets/ImageAlphaClick.h"
#include "widgets/LookAtCameraYRotationOnly.h"
#include "widgets/MyButton.h"
#include "widgets/MyEvent.h"
#include "widgets/MyFitter.h"
#include "widgets/MyTabPannel.h"
#include "widgets/MyTabPannelNew.h"

// Each line ties a class to its own TYPE_NAME constant, so the spelling is kept in one place, the
// class header. Changing such a constant changes the name that scene documents must use. A new
// component of this group needs its header included above and a line here; without the line it
// cannot be built by name.
void RegisterButtonComponents() {
  engine::ComponentRegistry::Register<MyTabPannel>(MyTabPannel::TYPE_NAME);
  engine::ComponentRegistry::Register<MyTabPannelNew>(MyTabPannelNew::TYPE_NAME);
  engine::ComponentRegistry::Register<MyButton>(MyButton::TYPE_NAME);
  engine::ComponentRegistry::Register<MyEvent>(MyEvent::TYPE_NAME);
  engine::ComponentRegistry::Register<BtnEvent>(BtnEvent::TYPE_NAME);
  engine::ComponentRegistry::Register<ButtonEventWithAudio>(ButtonEventWithAudio::TYPE_NAME);
  engine::ComponentRegistry::Register<ImageAlphaClick>(ImageAlphaClick::TYPE_NAME);
  engine::ComponentRegistry::Register<MyFitter>(MyFitter::TYPE_NAME);
  engine::ComponentRegistry::Register<LookAtCameraYRotationOnly>(LookAtCameraYRotationOnly::TYPE_NAME);
}
