// A fresh engine with an 800x600 screen, an event system and helpers that place UI elements at
// screen rectangles on overlay canvases.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiComponents.h"

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetResolution(800, 600);
    engine::RegisterUiComponents();
    engine::Input::Reset();
    engine::CanvasUpdateRegistry::Reset();
    auto es = engine::GameObject::Create("EventSystem");
    eventSystem = es->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Input::Reset();
    engine::CanvasUpdateRegistry::Reset();
  }

  std::shared_ptr<engine::Canvas> MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto go = engine::GameObject::CreateWithRectTransform(name);
    auto canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    go->AddComponent<engine::GraphicRaycaster>();
    return canvas;
  }

  // An object under `parent` covering the screen rectangle (x, y, w, h) from the lower-left corner
  // (parent must itself cover the screen from the origin, as a root overlay canvas does).
  static std::shared_ptr<engine::GameObject> Place(const std::string& name,
                                                   const std::shared_ptr<engine::Component>& parent, float x,
                                                   float y, float w, float h) {
    auto go = engine::GameObject::CreateWithRectTransform(name, parent->transform());
    auto rt = std::static_pointer_cast<engine::RectTransform>(go->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return go;
  }

  static std::shared_ptr<engine::Image> MakeImage(const std::string& name,
                                                  const std::shared_ptr<engine::Component>& parent, float x,
                                                  float y, float w, float h) {
    return Place(name, parent, x, y, w, h)->AddComponent<engine::Image>();
  }

  static std::shared_ptr<engine::Button> MakeButton(const std::string& name,
                                                    const std::shared_ptr<engine::Component>& parent, float x,
                                                    float y, float w, float h) {
    auto image = MakeImage(name, parent, x, y, w, h);
    return image->gameObject()->AddComponent<engine::Button>();
  }

  // Names of the objects hit at a screen point, frontmost first.
  std::vector<std::string> HitNames(engine::Vector2 point) {
    engine::PointerEventData data(eventSystem.get());
    data.position = point;
    std::vector<engine::RaycastResult> hits;
    eventSystem->RaycastAll(data, hits);
    std::vector<std::string> names;
    for (auto& h : hits)
      names.push_back(h.gameObject->name());
    return names;
  }

  std::shared_ptr<engine::EventSystem> eventSystem;
};
