// Type names of the widget components, as scene documents and scripts spell them.
#include "widgets/WidgetComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "widgets/AudioManager.h"
#include "widgets/MySound.h"
#include "widgets/VideoMng.h"

void RegisterWidgetComponents() {
  engine::ComponentRegistry::Register<AudioManager>("AudioManager");
  engine::ComponentRegistry::Register<MySound>("MySound");
  engine::ComponentRegistry::Register<VideoMng>("VideoMng");
}
