// A quantity picker: a handle dragged along a track picks a whole number from 1 to totalValue, and
// step buttons call UpdateNum. The number is shown in a text and pushed through a text adapter to the
// view-model, and the scroll bar on the same object fills to the picked share.
#pragma once

#include <memory>
#include <string>

#include "binding/adapters/MyTextAdapter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

class MyScrollBar : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IDragHandler {
 public:
  static constexpr const char* TYPE_NAME = "MyScrollBar";
  std::string TypeName() const override { return TYPE_NAME; }

  // The handle; it moves along x from 1 to the track's width.
  std::shared_ptr<engine::GameObject> point;
  // The track; its width is read once, at start.
  std::shared_ptr<engine::GameObject> slidingArea;
  std::shared_ptr<engine::Text> valueText;
  std::shared_ptr<Morvel::MyTextAdapter> output;
  int totalValue = 0;
  // The picked number; always whole, never below 1 once picked.
  float curValue = 0;

  // Adds `num` to the picked number, kept within 1..totalValue, and moves the handle to match.
  void UpdateNum(int num);

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;

  int minX() const { return minX_; }
  int maxX() const { return maxX_; }

  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;

 private:
  void Show();
  void PlaceHandle(float x);
  // The share of the track the handle stands at; 0 on a track of no width.
  float Share(float x) const;

  int minX_ = 1;
  int maxX_ = 0;
  std::shared_ptr<engine::Scrollbar> scrollBar_;
  // Pointer minus handle at the press, so the handle keeps the point it was taken by.
  engine::Vector2 offsetPos_;
};
