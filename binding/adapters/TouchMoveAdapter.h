// Reports one finger's drag over its own rectangle: [type, x, y, box] with type "begin", "drag" or
// "end", the point in the rectangle's local coordinates, and on "end" the name of the "itemBox"
// object the finger was released over (empty when none). A second finger is ignored until the first
// one's drag ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventInterfaces.h"

namespace Morvel {

class TouchMoveAdapter : public AdapterBase,
                         public EventEmitter,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.TouchMoveAdapter";
  // The tag of objects a drag can end over.
  static constexpr const char* BOX_TAG = "itemBox";
  static constexpr int NO_POINTER = -2;

  const std::function<void(std::vector<std::string>)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::vector<std::string>)> callback) {
    onAction_ = std::move(callback);
  }

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  int trackedPointer() const { return pointId; }

 protected:
  void Start() override;

 private:
  void Handle(engine::PointerEventData& eventData, const char* type);

  std::function<void(std::vector<std::string>)> onAction_;
  std::vector<std::string> data;
  std::shared_ptr<engine::RectTransform> rectTransFrom;
  int pointId = NO_POINTER;
};

}  // namespace Morvel
