// World placement is cached and a resting pointer keeps its last hit while the scene stays the same;
// these check that every kind of change still reaches both: corners and hits after a moved ancestor,
// a new parent and a layout change, and enter/exit for a pointer that never moves while the scene
// under it does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/RawImage.h"

using namespace engine;

namespace {

class Probe : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  std::vector<std::string> seen;
  void OnPointerEnter(PointerEventData&) override { seen.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { seen.push_back("exit"); }
};
using Seen = std::vector<std::string>;

std::shared_ptr<RectTransform> Rt(const std::shared_ptr<GameObject>& go) {
  return std::static_pointer_cast<RectTransform>(go->transform());
}

}  // namespace

class RestingPointer : public UiTest {
 protected:
  // canvas > group (the whole screen) > panel (100,100 200x200) > button (50x50 in the panel's top
  // right corner, anchored there), and a second panel at (500,50) to move the button to.
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    group = Place("group", canvas, 0, 0, 800, 600);
    panel = Place("panel", group->transform(), 100, 100, 200, 200);
    other = Place("other", canvas, 500, 50, 200, 200);
    button = Place("button", panel->transform(), 0, 0, 50, 50);
    auto rt = Rt(button);
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({0, 0});
    button->AddComponent<Image>();
    probe = button->AddComponent<Probe>();
  }

  std::shared_ptr<Canvas> canvas;
  std::shared_ptr<GameObject> group, panel, other, button;
  std::shared_ptr<Probe> probe;
};

TEST_F(RestingPointer, CornersAndHitsFollowEveryChangeUpTheChain) {
  struct Case {
    const char* name;
    std::function<void()> change;
    Rect expected;  // the button's world rectangle after the change
  };
  const Case cases[] = {
      {"panel moved",
       [this] {
         Rt(panel)->SetAnchoredPosition({300, 200});
       },
       {450, 350, 50, 50}},
      {"ancestor two up moved",
       [this] {
         Rt(group)->SetAnchoredPosition({-50, 20});
       },
       {200, 270, 50, 50}},
      {"panel scaled",
       [this] {
         panel->transform()->SetLocalScale({2, 2, 2});
       },
       {400, 400, 100, 100}},
      {"re-parented",
       [this] { button->transform()->SetParent(other->transform(), false); },
       {650, 200, 50, 50}},
      // The button keeps its size, so only its position follows the parent's new rectangle.
      {"panel resized",
       [this] {
         Rt(panel)->SetSizeDelta({300, 300});
       },
       {350, 350, 50, 50}},
      {"panel pivot moved",
       [this] {
         Rt(panel)->SetPivot({1, 1});
       },
       {50, 50, 50, 50}},
      {"ancestor resized by its anchors",
       [this] {
         // The panel stretches across the group, so the group's new size reaches the button.
         auto rect = Rt(panel);
         rect->SetAnchorMin({0, 0});
         rect->SetAnchorMax({1, 1});
         rect->SetSizeDelta({-600, -400});
         rect->SetAnchoredPosition({100, 100});
         Rt(group)->SetSizeDelta({700, 500});
       },
       {150, 150, 50, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Vector3 corners[4];
    Rt(button)->GetWorldCorners(corners);  // fills the caches before the change
    ASSERT_EQ(Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y),
              Rect(250, 250, 50, 50));
    Vector2 centre(c.expected.x + c.expected.width / 2, c.expected.y + c.expected.height / 2);
    InputSimulator::MoveMouse(centre);
    Frame();
    Frame();
    ASSERT_TRUE(probe->seen.empty());

    c.change();
    Rt(button)->GetWorldCorners(corners);
    EXPECT_EQ(Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y),
              c.expected);
    Frame();
    EXPECT_EQ(probe->seen, Seen{"enter"}) << "the pointer never moved";
    auto hits = HitNames(centre), oldPlace = HitNames({275, 275});
    EXPECT_EQ(hits.empty() ? "" : hits.front(), "button");
    EXPECT_TRUE(oldPlace.empty() || oldPlace.front() != "button");
  }
}

TEST_F(RestingPointer, EnterAndExitFollowTheSceneUnderAStillPointer) {
  struct Case {
    const char* name;
    std::function<void()> leave, comeBack;
    // An inactive object hears nothing, so its parent's events are watched instead.
    bool watchPanel = false;
  };
  const Case cases[] = {
      {"moved away",
       [this] {
         Rt(panel)->SetAnchoredPosition({400, 100});
       },
       [this] {
         Rt(panel)->SetAnchoredPosition({100, 100});
       }},
      {"deactivated", [this] { button->SetActive(false); }, [this] { button->SetActive(true); }, true},
      {"graphic disabled", [this] { button->GetComponent<Image>()->SetEnabled(false); },
       [this] { button->GetComponent<Image>()->SetEnabled(true); }},
      {"no longer a raycast target", [this] { button->GetComponent<Image>()->SetRaycastTarget(false); },
       [this] { button->GetComponent<Image>()->SetRaycastTarget(true); }},
      {"covered by a later sibling", [this] { MakeImage("cover", panel->transform(), 0, 0, 200, 200); },
       [this] { button->transform()->SetAsLastSibling(); }},
      {"canvas group stops hits (a plain field)",
       [this] { panel->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       [this] { panel->GetComponent<CanvasGroup>()->blocksRaycasts = true; }},
      {"a canvas sorted in front",
       [this] {
         auto front = MakeCanvas("front");
         MakeImage("sheet", front, 0, 0, 800, 600);
         front->SetSortingOrder(1);
       },
       [this] { GameObject::Find("front")->GetComponent<Canvas>()->SetSortingOrder(-1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto watched = c.watchPanel ? panel->AddComponent<Probe>() : probe;
    InputSimulator::MoveMouse({275, 275});
    Frame();
    Frame();
    ASSERT_EQ(watched->seen, Seen{"enter"});
    c.leave();
    Frame();
    Frame();
    EXPECT_EQ(watched->seen, (Seen{"enter", "exit"}));
    c.comeBack();
    Frame();
    EXPECT_EQ(watched->seen, (Seen{"enter", "exit", "enter"}));
  }
}
