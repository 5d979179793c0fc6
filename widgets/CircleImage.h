// An image drawn as a disc or a ring, optionally only part of the turn (pies and arcs for cool-down
// and progress displays), that takes pointer hits only inside the drawn shape.
#pragma once

#include <string>
#include <vector>

#include "widgets/BaseImage.h"

class CircleImage : public BaseImage {
 public:
  static constexpr const char* TYPE_NAME = "CircleImage";
  std::string TypeName() const override { return TYPE_NAME; }

  // Part of the full turn drawn, 0 to 1.
  float fillPercent = 1.0f;
  // A disc (pie) when true, a ring (arc) when false.
  bool fill = true;
  // Ring width in layout units; kept within half the rectangle's width every frame.
  float thickness = 5.0f;
  // Segments of the full turn.
  int segements = 20;

  // The edges of the last mesh, in local coordinates: the polygons the hit test uses.
  const std::vector<engine::Vector3>& innerVertices() const { return innerVertices_; }
  const std::vector<engine::Vector3>& outterVertices() const { return outterVertices_; }

  void Update() override;
  bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

  // Even-odd rule over both polygons: a point in a ring's hole crosses both and is outside.
  static bool Contains(engine::Vector2 p, const std::vector<engine::Vector3>& outer,
                       const std::vector<engine::Vector3>& inner);
  // Counts the polygon's edges that a ray from p towards positive x crosses.
  static void RayCrossing(engine::Vector2 p, const std::vector<engine::Vector3>& list, int& count);

  void Transfer(engine::Fields& fields) override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  std::vector<engine::Vector3> innerVertices_;
  std::vector<engine::Vector3> outterVertices_;
};
