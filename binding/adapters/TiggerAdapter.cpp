// TiggerAdapter: presses and releases.
#include "binding/adapters/TiggerAdapter.h"

#include <stdexcept>

#include "binding/adapters/AdapterText.h"
#include "engine/core/Camera.h"

namespace Morvel {

// Turns pointer presses and releases into string lists for the installed callback. Start looks up
// the layout rectangle, which a press with SetPos needs to convert the screen point to local
// coordinates. Such a press sends a separate three-entry list; other events overwrite entry 0 of
// data and send it whole.
void TiggerAdapter::Start() {
  if (SetPos) outData.assign(3, std::string());
  rectTransFrom = std::dynamic_pointer_cast<engine::RectTransform>(transform());
}

void TiggerAdapter::Report(std::vector<std::string>& arguments) const {
  if (onAction_) onAction_(arguments);
}

void TiggerAdapter::OnPointerDown(engine::PointerEventData& eventData) {
  if (SetPos) {
    // Checked only here, since plain reports work without a rectangle.
    if (!rectTransFrom) throw std::logic_error("TiggerAdapter: " + name() + " has no layout rectangle");
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransFrom, eventData.position,
                                                                     eventData.pressEventCamera(), local);
    outData = {"Down", DecimalText(local.x), DecimalText(local.y)};
    Report(outData);
    return;
  }
  data.at(0) = "Down";
  Report(data);
}

void TiggerAdapter::OnPointerUp(engine::PointerEventData& eventData) {
  (void)eventData;
  // A release carries the authored arguments even with SetPos.
  data.at(0) = "Up";
  Report(data);
}

void TiggerAdapter::Transfer(engine::Fields& fields) {
  AdapterBase::Transfer(fields);
  fields("SetPos", SetPos);
  fields("data", data);
}

}  // namespace Morvel
