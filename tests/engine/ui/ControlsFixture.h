// The UI fixture with the controls registered and a mouse that presses, moves and releases one frame
// at a time, each frame `step` seconds of manual-clock time after the last.
#pragma once

#include <memory>
#include <string>

#include "UiFixture.h"
#include "engine/ui/ControlComponents.h"

class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::RegisterControlComponents();
  }

  void Press(engine::Vector2 at) {
    engine::InputSimulator::MouseDown(0, at);
    Frame(step);
  }
  void MoveTo(engine::Vector2 at) {
    engine::InputSimulator::MoveMouse(at);
    Frame(step);
  }
  void Release(engine::Vector2 at) {
    engine::InputSimulator::MouseUp(0, at);
    Frame(step);
  }
  void Click(engine::Vector2 at) {
    Press(at);
    Release(at);
  }

  static std::shared_ptr<engine::RectTransform> Rect(const std::shared_ptr<engine::GameObject>& go) {
    return std::static_pointer_cast<engine::RectTransform>(go->transform());
  }
  // An object filling its parent's rectangle.
  static std::shared_ptr<engine::GameObject> Stretch(const std::string& name,
                                                     const std::shared_ptr<engine::Component>& parent) {
    auto go = engine::GameObject::CreateWithRectTransform(name, parent->transform());
    auto rt = Rect(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return go;
  }
  static std::shared_ptr<engine::GameObject> Stretch(const std::string& name,
                                                     const std::shared_ptr<engine::GameObject>& parent) {
    return Stretch(name, parent->transform());
  }
  // The rectangle in screen pixels (world space of an overlay canvas).
  static engine::Rect WorldRect(const std::shared_ptr<engine::RectTransform>& rt) {
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
  }

  double step = 0.1;
};
