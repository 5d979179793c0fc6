/*
 * Checks where objects end up in world, parent and screen space, with numbers small enough to work
 * out by hand. The first tests build plain hierarchies for parenting, sibling order, path lookup
 * and active state. The rectangle tests share a 200x100 root and hang fresh children under it, so
 * expected values follow from its corners at (-100, -50) and (100, 50). Camera tests set the
 * screen resolution first, because it fixes how pixels map to world units. The last test covers
 * quaternion and matrix arithmetic without a scene.
 */
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Compares by the length of the difference, with a fixed tolerance of 0.001. The tests wrap
// two-dimensional values in Vector3 before they reach it.
MATCHER_P(Near, expected, "") {
  return (arg - expected).magnitude() < 1e-3f;
}

using Transforms = EngineTest;

TEST_F(Transforms, ReparentingKeepsOrDropsTheWorldPlacement) {
  auto parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});

  auto kept = GameObject::Create("kept");
  kept->transform()->SetPosition({1, 2, 3});
  kept->transform()->SetParent(parent->transform(), true);
  EXPECT_THAT(kept->transform()->position(), Near(Vector3(1, 2, 3)));
  EXPECT_THAT(kept->transform()->lossyScale(), Near(Vector3(1, 1, 1)));
  EXPECT_TRUE(kept->transform()->rotation() == Quaternion::identity());
  EXPECT_THAT(kept->transform()->localScale(), Near(Vector3(0.5f, 0.5f, 0.5f)));

  auto dropped = GameObject::Create("dropped");
  dropped->transform()->SetPosition({1, 0, 0});
  dropped->transform()->SetParent(parent->transform(), false);
  EXPECT_THAT(dropped->transform()->localPosition(), Near(Vector3(1, 0, 0)));
  // Local x of a parent turned 90° about y points down world -z, twice as long.
  EXPECT_THAT(dropped->transform()->position(), Near(Vector3(10, 0, -2)));

  dropped->transform()->SetParent(nullptr, true);
  EXPECT_THAT(dropped->transform()->position(), Near(Vector3(10, 0, -2)));
  EXPECT_EQ(dropped->transform()->parent(), nullptr);
  EXPECT_THAT(engine::SceneManager::GetActiveScene().GetRootGameObjects(), testing::Contains(dropped));
}

TEST_F(Transforms, MovingTheParentMovesTheChildrenWorldPlacement) {
  auto parent = GameObject::Create("parent");
  auto child = GameObject::Create("child", parent->transform());
  child->transform()->SetLocalPosition({0, 1, 0});
  parent->transform()->SetPosition({5, 5, 5});
  EXPECT_THAT(child->transform()->position(), Near(Vector3(5, 6, 5)));
  EXPECT_THAT(child->transform()->InverseTransformPoint({5, 6, 5}), Near(Vector3(0, 0, 0)));
}

TEST_F(Transforms, SiblingOrderCanBeChangedAndIsClamped) {
  auto parent = GameObject::Create("parent");
  auto a = GameObject::Create("a", parent->transform());
  auto b = GameObject::Create("b", parent->transform());
  auto c = GameObject::Create("c", parent->transform());
  auto names = [&] {
    std::string s;
    for (int i = 0; i < parent->transform()->childCount(); ++i)
      s += parent->transform()->GetChild(i)->name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(names(), "cab");
  c->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "abc");
  a->transform()->SetSiblingIndex(1);
  EXPECT_EQ(names(), "bac");
  // An index past the end means the last place, here 2, whereas GetChild throws for 3 when there
  // are three children.
  a->transform()->SetSiblingIndex(99);
  EXPECT_EQ(names(), "bca");
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
  EXPECT_THROW(parent->transform()->GetChild(3), std::out_of_range);
  // The child list shrinks at once, with no frame in between.
  GameObject::Destroy(b);
  EXPECT_EQ(names(), "ca");
}

TEST_F(Transforms, FindWalksPathsAndRefusesCycles) {
  auto root = GameObject::Create("Canvas");
  auto panel = GameObject::Create("Panel", root->transform());
  auto button = GameObject::Create("Button", panel->transform());
  button->SetActive(false);
  EXPECT_EQ(root->transform()->Find("Panel/Button"), button->transform());
  // Each path step looks only at direct children, and Button is a grandchild of the root.
  EXPECT_EQ(root->transform()->Find("Button"), nullptr);
  EXPECT_EQ(root->transform()->Find("Panel/Missing"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas/Panel"), panel);
  EXPECT_EQ(GameObject::Find("Button"), nullptr);  // inactive objects are not found globally
  // The search starts at the object itself, so the button's own transform is found, even though it
  // is inactive.
  EXPECT_EQ(button->GetComponentInParent<engine::Transform>(), button->transform());
  // Button is below the root, so this would close a loop; the call is ignored and the root still
  // has no parent.
  root->transform()->SetParent(button->transform());
  EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
  auto hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto go = GameObject::Create("go");
  go->transform()->SetParent(hidden->transform());
  // go's own active flag is never touched: activeInHierarchy follows the parents, so moving back
  // to the top level turns it on again.
  EXPECT_FALSE(go->activeInHierarchy());
  go->transform()->SetParent(nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
}

// A 200x100 root rectangle at the origin (a canvas sizes its root like this).
class RectTransforms : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = GameObject::CreateWithRectTransform("canvas");
    root = std::dynamic_pointer_cast<RectTransform>(canvas->transform());
    root->SetSizeDelta({200, 100});
  }
  // Makes a new child on each call, so one case cannot inherit settings from another. The cast is
  // needed because transform() gives the base type.
  std::shared_ptr<RectTransform> Child() {
    auto go = GameObject::CreateWithRectTransform("child", root);
    return std::dynamic_pointer_cast<RectTransform>(go->transform());
  }
  std::shared_ptr<GameObject> canvas;
  std::shared_ptr<RectTransform> root;
};

// expectedRect is x, y, width and height relative to the pivot, while the two corners are world
// positions. They can be written down directly because the root sits at the origin, unrotated and
// unscaled.
struct RectCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect expectedRect;
  Vector3 expectedBottomLeft, expectedTopRight;  // world corners
};

// Size is the anchor span times the parent's size, plus sizeDelta: 200 - 20 = 180 and 100 - 10 =
// 90 for the margins case. In the top-left case the anchor is at (-100, 50) and the offset (5, -5)
// puts the pivot at (-95, 45); a 30x20 rectangle hanging right and down from there reaches from
// (-95, 25) to (-65, 45).
TEST_F(RectTransforms, CornersFollowAnchorsPivotSizeAndPosition) {
  const RectCase cases[] = {
      {"centred fixed size",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {20, 10},
       {0, 0},
       {-10, -5, 20, 10},
       {-10, -5, 0},
       {10, 5, 0}},
      {"stretched full",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {-100, -50, 200, 100},
       {-100, -50, 0},
       {100, 50, 0}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-20, -10},
       {0, 0},
       {-90, -45, 180, 90},
       {-90, -45, 0},
       {90, 45, 0}},
      {"top-left corner pivot",
       {0, 1},
       {0, 1},
       {0, 1},
       {30, 20},
       {5, -5},
       {0, -20, 30, 20},
       {-95, 25, 0},
       {-65, 45, 0}},
      {"bottom strip",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 10},
       {0, 0},
       {-100, 0, 200, 10},
       {-100, -50, 0},
       {100, -40, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = Child();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    EXPECT_EQ(rt->rect(), c.expectedRect);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_THAT(corners[0], Near(c.expectedBottomLeft));
    EXPECT_THAT(corners[2], Near(c.expectedTopRight));
  }
}

TEST_F(RectTransforms, OffsetsAndSizeWithAnchorsAgreeWithTheStoredValues) {
  auto rt = Child();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetOffsetMin({10, 5});
  rt->SetOffsetMax({-30, -15});
  // The edges lie at -100 + 10 = -90 and 100 - 30 = 70 across, -50 + 5 = -45 and 50 - 15 = 35 up.
  // That gives 160x80 with its centre at (-10, -5), which is the anchored position for a centred
  // pivot.
  EXPECT_EQ(rt->rect(), Rect(-80, -40, 160, 80));
  EXPECT_THAT(Vector3(rt->offsetMin()), Near(Vector3(10, 5, 0)));
  EXPECT_THAT(Vector3(rt->offsetMax()), Near(Vector3(-30, -15, 0)));
  EXPECT_THAT(Vector3(rt->anchoredPosition()), Near(Vector3(-10, -5, 0)));

  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
  EXPECT_FLOAT_EQ(rt->rect().width, 50);
  // The anchors still span the full 200, so a width of 50 is stored as 50 - 200 = -150; with a
  // root of 400 the same value gives 250.
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, -150);

  // The parent growing stretches the child and moves a corner-anchored one.
  root->SetSizeDelta({400, 100});
  EXPECT_FLOAT_EQ(rt->rect().width, 250);
}

TEST_F(RectTransforms, LocalPositionFollowsTheAnchorsWhenTheParentResizes) {
  auto rt = Child();
  rt->SetAnchorMin({1, 1});
  rt->SetAnchorMax({1, 1});
  rt->SetAnchoredPosition({-10, -10});
  // The anchor is the root's top right corner: (100, 50) less 10 each way. At 300x300 that corner
  // moves to (150, 150), so the stored offset then gives (140, 140).
  EXPECT_THAT(rt->localPosition(), Near(Vector3(90, 40, 0)));
  root->SetSizeDelta({300, 300});
  EXPECT_THAT(rt->localPosition(), Near(Vector3(140, 140, 0)));
  rt->SetLocalPosition({0, 0, 7});
  // Setting the local position is turned back into an offset from the anchor, 0 - 150 = -150; z
  // has no anchor and is kept as it is.
  EXPECT_THAT(Vector3(rt->anchoredPosition()), Near(Vector3(-150, -150, 0)));
  EXPECT_FLOAT_EQ(rt->localPosition().z, 7);
}

TEST_F(RectTransforms, AddingARectTransformReplacesTheTransformInPlace) {
  auto go = GameObject::Create("plain");
  auto child = GameObject::Create("kid", go->transform());
  go->transform()->SetLocalPosition({3, 4, 0});
  auto old = go->transform();
  auto rt = go->AddComponent<RectTransform>();
  // The old component is destroyed and its child and position pass to the new one, so code holding
  // the old transform must fetch it again.
  EXPECT_TRUE(engine::IsNull(old));
  EXPECT_EQ(go->transform(), rt);
  EXPECT_EQ(child->transform()->parent(), rt);
  EXPECT_THAT(rt->localPosition(), Near(Vector3(3, 4, 0)));
}

// hit tells whether the screen point meets the plane of the rectangle, inside whether it falls
// within its edges. The "outside" row has hit without inside and still gets a local point.
struct ScreenCase {
  const char* name;
  Vector2 screen;
  bool hit;
  Vector2 local;
  bool inside;
};

// Screen 200x100; a 40x20 rectangle on an overlay canvas at screen (100, 50), and the same on a
// plane 10 units in front of a camera that sees the whole screen.
TEST_F(RectTransforms, ScreenPointsConvertToLocalPointsWithAndWithoutACamera) {
  engine::Screen::SetResolution(200, 100);
  auto target = Child();
  target->SetSizeDelta({40, 20});

  root->transform()->SetPosition({100, 50, 0});  // overlay: world units are pixels
  const ScreenCase overlay[] = {
      {"centre", {100, 50}, true, {0, 0}, true},
      {"inside near a corner", {81, 41}, true, {-19, -9}, true},
      {"outside", {150, 50}, true, {50, 0}, false},
  };
  for (const auto& c : overlay) {
    SCOPED_TRACE(c.name);
    Vector2 local;
    EXPECT_EQ(
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*target, c.screen, nullptr, local),
        c.hit);
    EXPECT_THAT(Vector3(local), Near(Vector3(c.local)));
    EXPECT_EQ(engine::RectTransformUtility::RectangleContainsScreenPoint(*target, c.screen, nullptr),
              c.inside);
  }

  auto camObject = GameObject::Create("camera");
  auto cam = camObject->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 50;  // 100 units high, 200 wide: one unit per pixel
  root->transform()->SetPosition({0, 0, 10});
  Vector2 local;
  EXPECT_TRUE(
      engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*target, {110, 55}, cam.get(), local));
  // The screen centre is (100, 50) and one pixel is one unit, so (110, 55) is 10 right and 5 up.
  EXPECT_THAT(Vector3(local), Near(Vector3(10, 5, 0)));
  EXPECT_THAT(Vector3(engine::RectTransformUtility::WorldToScreenPoint(cam.get(), target->position())),
              Near(Vector3(100, 50, 0)));

  // A rectangle seen edge-on is missed.
  root->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // The plane now runs along the view direction, so the ray never crosses it; without a camera the
  // ray also goes along z, so the next check misses too.
  EXPECT_FALSE(
      engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*target, {100, 50}, cam.get(), local));
  EXPECT_FALSE(
      engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*target, {100, 50}, nullptr, local));
}

TEST_F(Transforms, PerspectiveCameraRoundTripsScreenAndWorldPoints) {
  engine::Screen::SetResolution(800, 600);
  auto go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  auto cam = go->AddComponent<engine::Camera>();
  go->transform()->SetPosition({0, 0, -10});
  EXPECT_EQ(engine::Camera::main(), cam);
  // z is the distance in front of the camera, 10 here, and ScreenToWorldPoint needs it to undo the
  // projection.
  EXPECT_THAT(cam->WorldToScreenPoint({0, 0, 0}), Near(Vector3(400, 300, 10)));
  for (Vector3 p : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 20), Vector3(0, -3, 0)}) {
    EXPECT_THAT(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), Near(p));
  }
  engine::Ray ray = cam->ScreenPointToRay({400, 300, 0});
  EXPECT_THAT(ray.direction, Near(Vector3(0, 0, 1)));
  // Half the vertical field of view up from the centre at the top edge.
  Vector3 top = cam->ScreenToWorldPoint({400, 600, 10});
  // A half angle of 30 degrees at distance 10 gives about 5.77.
  EXPECT_NEAR(top.y, 10 * std::tan(30 * engine::Mathf::Deg2Rad), 1e-3);
  go->SetTag("Untagged");
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST(MathTypes, QuaternionsAndMatricesAgree) {
  Quaternion q = Quaternion::Euler(30, 45, 60);
  EXPECT_THAT(q.eulerAngles(), Near(Vector3(30, 45, 60)));
  EXPECT_TRUE(Quaternion::Inverse(q) * q == Quaternion::identity());
  EXPECT_THAT(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Near(Vector3(1, 0, 0)));
  // Z first, then X, then Y.
  Vector3 v(1, 0, 0);
  Vector3 stepwise =
      Quaternion::AngleAxis(45, Vector3::up()) *
      (Quaternion::AngleAxis(30, Vector3::right()) * (Quaternion::AngleAxis(60, Vector3::forward()) * v));
  EXPECT_THAT(q * v, Near(stepwise));
  auto m = engine::Matrix4x4::TRS({1, 2, 3}, q, {2, 3, 4});
  Vector3 p(0.5f, -1, 2);
  EXPECT_THAT(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), Near(p));
  // Scale comes first, (0.5, -1, 2) times (2, 3, 4) = (1, -3, 8), then the rotation, then the
  // move.
  EXPECT_THAT(m.MultiplyPoint3x4(p), Near(Vector3(1, 2, 3) + q * Vector3(1, -3, 8)));
  EXPECT_TRUE(engine::Mathf::Approximately(0.1f + 0.2f, 0.3f));
  EXPECT_FLOAT_EQ(engine::Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_FLOAT_EQ(engine::Mathf::Lerp(2, 4, 0.25f), 2.5f);
  // 0.5 * 255 = 127.5 is rounded up to 128, not cut to 127.
  EXPECT_TRUE(engine::Color32(engine::Color(1, 0.5f, 0, 1)) == engine::Color32(255, 128, 0, 255));
}

}  // namespace
