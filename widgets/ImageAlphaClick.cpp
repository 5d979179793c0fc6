// Alpha-aware hit testing for one image.
#include "widgets/ImageAlphaClick.h"

#include "engine/ui/Image.h"

void ImageAlphaClick::Start() {
  if (auto image = GetComponent<engine::Image>()) image->SetAlphaHitTestMinimumThreshold(THRESHOLD);
}
