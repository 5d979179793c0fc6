// Sorts out the taps on a guide mask: a tap on the revealed target goes on to it as a submit (so the
// button under the hole works); a tap anywhere else shows the hole again. The mask owns every press,
// so nothing under it reacts on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

class Guide;

class EventPermeate : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
 public:
  static constexpr const char* TYPE_NAME = "EventPermeate";
  std::string TypeName() const override { return TYPE_NAME; }

  // The widget taps may reach; Guide::Show sets it.
  std::shared_ptr<engine::GameObject> target;

  // Called when a tap reaches the target, before the target gets it.
  const std::function<void()>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void()> action) { onAction_ = std::move(action); }

  void OnPointerDown(engine::PointerEventData&) override {}
  void OnPointerUp(engine::PointerEventData&) override {}
  void OnPointerClick(engine::PointerEventData& eventData) override;

  // Sends `kind` with `data` to the target when it lies under the pointer (the object itself, not one
  // of its children, among everything hit); otherwise replays the guide's hole.
  void PassEvent(engine::PointerEventData& data, engine::EventKind kind);

  void Start() override;
  void Transfer(engine::Fields& fields) override;

 private:
  std::function<void()> onAction_;
  // The guide on the same object: held weakly, since the object owns both.
  std::weak_ptr<Guide> guide_;
};
