// Helpers for the form, mask and layout tests: the form components registered, and rectangles of
// laid-out children measured from their parent's top-left corner, as layout groups place them.
#pragma once

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "UiFixture.h"
#include "engine/ui/FormComponents.h"
#include "engine/ui/Text.h"

// Left, top, width and height of a child inside its parent, y measured downwards.
struct Box {
  float left, top, width, height;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{left " << b.left << ", top " << b.top << ", " << b.width << "x" << b.height << "}";
}

class FormsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::RegisterFormComponents();
    engine::RegisterTextComponents();
  }

  static std::shared_ptr<engine::RectTransform> RectOf(const std::shared_ptr<engine::Component>& c) {
    return std::static_pointer_cast<engine::RectTransform>(c->transform());
  }

  static Box BoxOf(const std::shared_ptr<engine::GameObject>& child) {
    auto rt = std::static_pointer_cast<engine::RectTransform>(child->transform());
    auto parent = std::static_pointer_cast<engine::RectTransform>(rt->parent());
    engine::Vector3 c[4], p[4];
    rt->GetWorldCorners(c);
    parent->GetWorldCorners(p);
    auto round = [](float v) { return std::round(v * 100) / 100; };
    return {round(c[1].x - p[1].x), round(p[1].y - c[1].y), round(c[2].x - c[1].x), round(c[1].y - c[0].y)};
  }

  // A release following a press at the same point: one click.
  void Click(engine::Vector2 at) {
    engine::InputSimulator::MouseDown(0, at);
    Frame();
    engine::InputSimulator::MouseUp(0, at);
    Frame();
  }
};
