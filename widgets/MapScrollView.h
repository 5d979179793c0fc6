// A large map dragged inside its limits. After release it keeps sliding with the last drag's speed,
// slowed by a factor once per frame, and follower layers move by a fraction of each of its moves
// (parallax).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "widgets/MapScrollFollow.h"

namespace engine {
class RectTransform;
}  // namespace engine

class MapScrollView : public engine::Behaviour,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
 public:
  static constexpr const char* TYPE_NAME = "MapScrollView";
  std::string TypeName() const override { return TYPE_NAME; }

  // Which axes a drag moves the map along; the slide after release uses both.
  bool Horizontal = false;
  bool Vertical = false;
  // The limits of the map's anchored position; the minimum wins where they cross.
  engine::Vector2 MinPos;
  engine::Vector2 MaxPos;
  // The sliding speed is multiplied by this once per frame.
  float Friction = 0.8f;
  std::vector<MapScrollFollow> Follows;
  // "Begin", "Drag" or "End": the drag phase, for scripts to read.
  std::string Status;

  // The sliding speed in units per frame.
  engine::Vector2 velocity() const { return v_; }

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  void Start() override;
  void Update() override;
  void Transfer(engine::Fields& fields) override;

 private:
  engine::Vector2 Clamp(engine::Vector2 p) const;
  // Moves the map to p and every follower by its share of the step.
  void MoveTo(engine::Vector2 p);

  engine::Vector2 pos_;
  engine::Vector2 v_;
  std::shared_ptr<engine::RectTransform> rt_;
  std::vector<std::weak_ptr<engine::RectTransform>> followRts_;
};
