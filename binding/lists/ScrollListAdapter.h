// The scroll watcher: sits on the content of a scroll view and reports through `OnAction` the
// content's anchored y whenever it moved more than 5 units since the last report, and "up" when the
// user pulls the content down beyond its top by more than 100 and lets go while `state` is "1" (a
// pull to refresh; the view-model writes another state through ScrollListStateAdapter while busy).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class ScrollListAdapter : public Morvel::AdapterBase,
                          public Morvel::EventEmitter,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  static constexpr const char* TYPE_NAME = "ScrollListAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  const std::function<void(std::string)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::string)> callback) { onAction_ = std::move(callback); }

  void SetState(const std::string& value) { state = value; }
  const std::string& State() const { return state; }

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnScroll();
  void Report(const std::string& text);

  std::function<void(std::string)> onAction_;
  std::weak_ptr<engine::ScrollRect> mScrollRect;
  std::weak_ptr<engine::RectTransform> mRectTransformContainer;
  int scrollListener_ = 0;
  float lastY = 0;
  std::string state = "1";
  bool upFlag = false;
};
