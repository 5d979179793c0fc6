// Type names of the drawing components, as scene documents and scripts spell them.
#include "widgets/DrawingComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "widgets/BaseImage.h"
#include "widgets/CircleImage.h"
#include "widgets/DrawLine.h"
#include "widgets/EventPermeate.h"
#include "widgets/Guide.h"
#include "widgets/MapScrollView.h"
#include "widgets/MyDrawLine.h"

// Each name leads to exactly one class, so CircleImage needs its own line although it derives from
// BaseImage. The names come from the classes' TYPE_NAME constants; a new drawing component needs
// its header included and a line here before documents can name it.
void RegisterDrawingComponents() {
  engine::ComponentRegistry::Register<BaseImage>(BaseImage::TYPE_NAME);
  engine::ComponentRegistry::Register<CircleImage>(CircleImage::TYPE_NAME);
  engine::ComponentRegistry::Register<DrawLine>(DrawLine::TYPE_NAME);
  engine::ComponentRegistry::Register<MyDrawLine>(MyDrawLine::TYPE_NAME);
  engine::ComponentRegistry::Register<Guide>(Guide::TYPE_NAME);
  engine::ComponentRegistry::Register<EventPermeate>(EventPermeate::TYPE_NAME);
  engine::ComponentRegistry::Register<MapScrollView>(MapScrollView::TYPE_NAME);
}
