// The controls built from scene documents: their fields and references to each other as documents
// write them, copies that point at their own parts, and out-of-range values brought into range.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ControlsFixture.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace engine;
using json = nlohmann::ordered_json;

namespace {

// A canvas with one of each control, wired as an authored screen is.
const char* const SCREEN = R"({"objects": [
  {"id": 1, "name": "Screen", "rectTransform": {},
   "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "ToggleGroup", "id": 2}],
   "children": [
     {"name": "Volume", "rectTransform": {"sizeDelta": [20, 200]},
      "components": [{"type": "Image"},
                     {"type": "Slider", "fields": {"minValue": 1, "maxValue": 5, "wholeNumbers": true, "value": 3.7,
                                                   "direction": 2, "fillRect": {"ref": 11}, "handleRect": {"ref": 12}}}],
      "children": [{"id": 11, "name": "Fill", "rectTransform": {}},
                   {"id": 12, "name": "Knob", "rectTransform": {"sizeDelta": [20, 20]}}]},
     {"name": "List", "rectTransform": {"sizeDelta": [200, 200]},
      "components": [{"type": "Image"},
                     {"type": "ScrollRect", "fields": {"content": {"ref": 21}, "horizontal": false, "movementType": 2,
                                                       "decelerationRate": 0.5, "verticalScrollbar": {"ref": 30}}}],
      "children": [{"id": 21, "name": "Rows", "rectTransform": {"sizeDelta": [200, 600], "pivot": [0.5, 1],
                                                                "anchorMin": [0.5, 1], "anchorMax": [0.5, 1]}}]},
     {"id": 30, "name": "Bar", "rectTransform": {"sizeDelta": [20, 200]},
      "components": [{"type": "Image"},
                     {"type": "Scrollbar", "fields": {"direction": 2, "numberOfSteps": 3, "value": 0.6,
                                                      "handleRect": {"ref": 31}}}],
      "children": [{"id": 31, "name": "Thumb", "rectTransform": {}}]},
     {"name": "A", "rectTransform": {},
      "components": [{"type": "Toggle", "fields": {"isOn": true, "group": {"ref": 2}, "graphic": {"ref": 41}}}],
      "children": [{"id": 41, "name": "A check", "rectTransform": {}, "components": [{"type": "Image"}]}]},
     {"name": "B", "rectTransform": {},
      "components": [{"type": "Toggle", "fields": {"isOn": true, "group": {"ref": 2}, "toggleTransition": 0}}]}
   ]}
]})";

// Turns document text into a live scene and looks controls up by their path below its first root
// object.
class ControlsScene : public ControlsTest {
 protected:
  std::shared_ptr<GameObject> Load(const char* text) {
    // json::parse throws on malformed text, so a broken document fails the test here instead of
    // coming back as a null root.
    auto scene = SceneManager::LoadSceneFromAsset(SceneAsset(json::parse(text)), "Controls");
    auto roots = scene.GetRootGameObjects();
    // A scene without root objects gives null, which ASSERT_TRUE in a test can catch before the
    // root is used.
    return roots.empty() ? nullptr : roots.front();
  }
  template <typename T>
  static std::shared_ptr<T> Part(const std::shared_ptr<GameObject>& root, const std::string& path) {
    // The path is relative to the root and uses slashes for nesting, as in "List/Rows". A path
    // that matches nothing gives null, as does an object without a T, so assert on the result
    // before using it where the part may be missing.
    auto t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
};

TEST_F(ControlsScene, ADocumentSetsTheFieldsAndWiresTheControlsTogether) {
  auto screen = Load(SCREEN);
  ASSERT_TRUE(screen);
  Frame();
  auto slider = Part<Slider>(screen, "Volume");
  ASSERT_TRUE(slider);
  // The document asks for 3.7, and wholeNumbers rounds it to 4, inside the range 1 to 5.
  EXPECT_FLOAT_EQ(slider->value(), 4);
  EXPECT_EQ(slider->direction(), Slider::Direction::BottomToTop);
  EXPECT_EQ(slider->handleRect()->name(), "Knob");
  // A value of 4 in the range 1 to 5 lies at (4 - 1) / (5 - 1) = 0.75. The slider runs from bottom
  // to top, so the fraction goes into the y anchor and x stays 0.
  EXPECT_EQ(slider->handleRect()->anchorMin(), Vector2(0, 0.75f)) << "placed before the first frame";

  auto list = Part<ScrollRect>(screen, "List");
  auto bar = Part<Scrollbar>(screen, "Bar");
  // The checks below dereference both pointers, so a missing control must end the test here.
  ASSERT_TRUE(list && bar);
  EXPECT_EQ(list->content()->name(), "Rows");
  EXPECT_EQ(list->movementType(), ScrollRect::MovementType::Clamped);
  EXPECT_FLOAT_EQ(list->decelerationRate(), 0.5f);
  EXPECT_EQ(list->verticalScrollbar(), bar);
  // The view shows 200 of the 600 pixels of rows. The document gives the bar no size of its own,
  // so the third can only come from the link to the list.
  EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-6) << "the linked bar shows the visible share";
  // Zero is one of the bar's three steps (0, 0.5 and 1), so it is not snapped elsewhere, and the
  // list goes to its very end.
  bar->SetValue(0);
  EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 0) << "and moves the list";

  auto a = Part<Toggle>(screen, "A"), b = Part<Toggle>(screen, "B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->group(), screen->GetComponent<ToggleGroup>());
  // Both toggles are on in the document, but their group does not allow two at once. The order of
  // the objects therefore decides which stays on: swapping A and B would swap these results.
  EXPECT_FALSE(a->isOn()) << "B, enabled after A, turned it off";
  EXPECT_TRUE(b->isOn());
  // The check mark follows the toggle's state, so A being turned off by the group must also hide
  // its graphic.
  EXPECT_FALSE(a->graphic()->enabled());
  EXPECT_EQ(b->toggleTransition(), Toggle::ToggleTransition::None);
}

TEST_F(ControlsScene, ACopyPointsAtItsOwnPartsAndJoinsTheCopiedGroup) {
  auto screen = Load(SCREEN);
  // The copy is made before any frame has run, so it starts from the state that loading alone gave
  // the original.
  auto copy = Instantiate(screen);
  Frame();
  auto list = Part<ScrollRect>(copy, "List");
  // Comparing with the part found by path inside the copy shows that the reference was redirected.
  // A reference kept as it was would still point at the original's rows.
  EXPECT_EQ(list->content(), Part<RectTransform>(copy, "List/Rows"));
  EXPECT_EQ(list->verticalScrollbar(), Part<Scrollbar>(copy, "Bar"));
  EXPECT_EQ(Part<Slider>(copy, "Volume")->handleRect(), Part<RectTransform>(copy, "Volume/Knob"));
  auto group = copy->GetComponent<ToggleGroup>();
  // Two members means that the copied A and B joined the group on the copied root. Had they stayed
  // with the original's group, this one would be empty.
  EXPECT_EQ(group->Toggles().size(), 2u);
  EXPECT_EQ(group->ActiveToggles(), (std::vector<std::shared_ptr<Toggle>>{Part<Toggle>(copy, "B")}));
  // If the copy's toggles had joined the original's group, switching the copied B on would have
  // switched this one off.
  EXPECT_TRUE(Part<Toggle>(screen, "B")->isOn()) << "the original's group is its own";
}

// Numbers outside their range go to the nearest bound, while enumeration values outside theirs
// fall back to one fixed member. The checks run before any frame, so the correction has to happen
// while the document is loaded.
TEST_F(ControlsScene, OutOfRangeFieldsAreBroughtIntoRange) {
  auto root = Load(R"({"objects": [{"name": "Root", "rectTransform": {}, "children": [
    {"name": "Slider", "rectTransform": {},
     "components": [{"type": "Slider", "fields": {"direction": 99, "minValue": 2, "maxValue": 4, "value": 100}}]},
    {"name": "Bar", "rectTransform": {},
     "components": [{"type": "Scrollbar", "fields": {"direction": -1, "size": 7, "value": -3, "numberOfSteps": 1000}}]},
    {"name": "View", "rectTransform": {},
     "components": [{"type": "ScrollRect", "fields": {"movementType": 9, "decelerationRate": 4, "elasticity": -2}}]},
    {"name": "Toggle", "rectTransform": {}, "components": [{"type": "Toggle", "fields": {"toggleTransition": 5}}]}
  ]}]})");
  ASSERT_TRUE(root);
  auto slider = Part<Slider>(root, "Slider");
  EXPECT_EQ(slider->direction(), Slider::Direction::LeftToRight);
  // The value 100 is held to the document's maxValue of 4, so the limits must count even though
  // they are fields of the same component.
  EXPECT_FLOAT_EQ(slider->value(), 4);
  auto bar = Part<Scrollbar>(root, "Bar");
  EXPECT_EQ(bar->direction(), Scrollbar::Direction::LeftToRight);
  EXPECT_FLOAT_EQ(bar->size(), 1);
  EXPECT_FLOAT_EQ(bar->value(), 0);
  // The bounds seen here are 1 for the size, 0 for the value and 11 for the steps, from 7, -3 and
  // 1000.
  EXPECT_EQ(bar->numberOfSteps(), 11);
  auto view = Part<ScrollRect>(root, "View");
  EXPECT_EQ(view->movementType(), ScrollRect::MovementType::Elastic);
  EXPECT_FLOAT_EQ(view->decelerationRate(), 1);
  EXPECT_FLOAT_EQ(view->elasticity(), 0);
  // Elastic and Fade are the fallbacks for the unknown values 9 and 5, not the members with the
  // nearest numbers. The None transition, for one, is written as 0 in documents.
  EXPECT_EQ(Part<Toggle>(root, "Toggle")->toggleTransition(), Toggle::ToggleTransition::Fade);
  Frame();  // a view without content and a bar without handle run without fault
}

}  // namespace
