// The drawing components built from a scene document and copied as live trees: their fields and
// references, the map's follower layers among them, reach the components and their copies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/media/Material.h"
#include "engine/ui/UiFixture.h"
#include "widgets/CircleImage.h"
#include "widgets/DrawingComponents.h"
#include "widgets/EventPermeate.h"
#include "widgets/Guide.h"
#include "widgets/MapScrollView.h"

using json = nlohmann::ordered_json;

namespace {

// Loads one view from a scene document, copies the live tree, and runs the same checks on the
// original and the copy. Objects refer to each other by id, and the map names its layers 11 and 12
// before they appear in the document, so references can only be resolved once the objects exist. A
// separate test drives the guide's conversion from world to canvas position with a camera that
// cannot hit the canvas. The component types have to be registered before the document is loaded,
// since it names them as text.
const char* const VIEW = R"({"objects": [
  {"id": 1, "name": "View", "rectTransform": {},
   "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
   "children": [
     {"id": 10, "name": "Map", "rectTransform": {"sizeDelta": [2000, 1500]},
      "components": [{"type": "MapScrollView", "fields": {
        "Horizontal": true, "Vertical": false, "MinPos": [-500, -500], "MaxPos": [500, 500],
        "Follows": [{"obj": {"ref": 11}, "friction": 0.5}, {"obj": {"ref": 12}, "friction": 0.25}]}}]},
     {"id": 11, "name": "Hills", "rectTransform": {}},
     {"id": 12, "name": "Clouds", "rectTransform": {}},
     {"id": 20, "name": "Buy", "rectTransform": {"sizeDelta": [200, 80]},
      "components": [{"type": "Image"}, {"type": "Button"}]},
     {"id": 30, "name": "Dial", "rectTransform": {"sizeDelta": [120, 120]},
      "components": [{"type": "CircleImage", "fields": {"fill": false, "fillPercent": 0.5, "thickness": 10, "segements": 40}}]},
     {"id": 40, "name": "Mask", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Image"},
                     {"type": "Guide", "fields": {"isCircle": 1, "target": {"ref": 20}, "canvas": {"ref": 1}}},
                     {"type": "EventPermeate"}]}
   ]}
]})";

class DrawingSceneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterDrawingComponents();
  }
  // Looks up a path below the given root and returns null when nothing is there. Searching from a
  // root matters here, because the original and its copy hold objects of the same names in one
  // scene.
  static std::shared_ptr<engine::GameObject> Find(const std::shared_ptr<engine::GameObject>& root,
                                                  const std::string& path) {
    auto t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
};

TEST_F(DrawingSceneTest, AuthoredFieldsAndReferencesReachTheComponentsAndTheirCopies) {
  auto scene = engine::SceneManager::LoadSceneFromAsset(engine::SceneAsset(json::parse(VIEW)), "Shop",
                                                        engine::LoadSceneMode::Single);
  Frame();
  auto original = scene.GetRootGameObjects().front();
  // Copied after a frame has run, so the source is a live tree that has already started and not
  // just freshly loaded data.
  auto copy = engine::Instantiate(original);
  Frame();
  for (const auto& view : {original, copy}) {
    SCOPED_TRACE(view->name());
    auto map = Find(view, "Map")->GetComponent<MapScrollView>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->Horizontal);
    EXPECT_FALSE(map->Vertical);
    EXPECT_EQ(map->MaxPos, engine::Vector2(500, 500));
    // Neither Friction nor Status is in the document; both are the component's own starting
    // values, and the copy has them too.
    EXPECT_FLOAT_EQ(map->Friction, 0.8f);
    EXPECT_EQ(map->Status, "End");
    ASSERT_EQ(map->Follows.size(), 2u);
    // Each reference is compared with the object found under the same view, so a copy that still
    // pointed at the original's layers would fail here.
    EXPECT_EQ(map->Follows[0].obj, Find(view, "Hills"));
    EXPECT_EQ(map->Follows[1].obj, Find(view, "Clouds"));
    EXPECT_FLOAT_EQ(map->Follows[1].friction, 0.25f);

    auto dial = Find(view, "Dial")->GetComponent<CircleImage>();
    ASSERT_NE(dial, nullptr);
    EXPECT_FALSE(dial->fill);
    EXPECT_EQ(dial->segements, 40);
    // Half a ring of 40 segments: 20 steps of two vertices.
    EXPECT_EQ(dial->mesh().vertices.size(), 40u);

    auto guide = Find(view, "Mask")->GetComponent<Guide>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->isCircle, 1);
    EXPECT_EQ(guide->target, Find(view, "Buy"));
    // The document refers to object 1, while the field holds a Canvas: the reference ends up as
    // that object's component.
    EXPECT_EQ(guide->canvas, view->GetComponent<engine::Canvas>());
    guide->Show();
    // Show passes the guide's target on to the EventPermeate beside it; the document gives that
    // component no target of its own.
    EXPECT_EQ(Find(view, "Mask")->GetComponent<EventPermeate>()->target, Find(view, "Buy"));
    // The radius starts at half the target's diagonal plus 100. For 200 by 80 that is 0.5 *
    // sqrt(46400) + 100, about 207.7.
    EXPECT_NEAR(guide->material()->GetFloat(Guide::RADIUS), 0.5f * std::sqrt(200.0f * 200 + 80 * 80) + 100,
                1e-3);
  }
  // The copy's followers are its own layers.
  EXPECT_NE(Find(copy, "Map")->GetComponent<MapScrollView>()->Follows[0].obj, Find(original, "Hills"));
}

TEST_F(DrawingSceneTest, WordToCanvasPosGivesZeroWhenTheViewRayMissesTheCanvasPlane) {
  auto canvas = MakeCanvas();
  // The camera on the canvas's own object stands in the canvas's plane, so every view ray starts
  // beyond the plane and never meets it.
  canvas->gameObject()->AddComponent<engine::Camera>();
  EXPECT_EQ(Guide::WordToCanvasPos(*canvas, {400, 300, 0}), engine::Vector2(0, 0));
  // The screen centre maps to (0, 0) even when the conversion works, so this point is the telling
  // one: measured from the pivot it would otherwise give (-390, -280).
  EXPECT_EQ(Guide::WordToCanvasPos(*canvas, {10, 20, 0}), engine::Vector2(0, 0));
}

}  // namespace
