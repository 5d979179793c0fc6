// Layout groups, the content size fitter and layout elements, laid out in the frame's layout phase.
#include <gtest/gtest.h>

#include <vector>

#include "FormsFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

using namespace engine;

namespace {

// The tests build a group, change its settings, run a frame and compare boxes. Boxes are measured
// from the group's top left corner, so the group's own place at (50, 50) does not show in the
// expected numbers.
class Layout : public FormsTest {
 protected:
  // A group object of the given size on a fresh canvas, with `count` children that each ask for
  // `preferred` through a layout element.
  template <typename G>
  std::shared_ptr<G> MakeGroup(Vector2 size, int count, Vector2 preferred) {
    auto group = Place("group", MakeCanvas(), 50, 50, size.x, size.y)->template AddComponent<G>();
    for (int i = 0; i < count; ++i) {
      // Children start at 10x10, unlike the sizes they ask for, so a box shows whether the group
      // sized the child or left it alone.
      auto child = Place("child" + std::to_string(i), group, 0, 0, 10, 10);
      auto element = child->template AddComponent<LayoutElement>();
      element->SetPreferredWidth(preferred.x);
      element->SetPreferredHeight(preferred.y);
      children.push_back(child);
    }
    return group;
  }
  // Boxes come in the order the children were made, which is what lets a test compare them with an
  // expected list by position.
  std::vector<Box> Boxes() const {
    std::vector<Box> out;
    for (auto& c : children)
      out.push_back(BoxOf(c));
    return out;
  }
  // MakeGroup adds to this list and never empties it, so a test that builds several groups must
  // clear it before each one.
  std::vector<std::shared_ptr<GameObject>> children;
};

// One row of the table for columns and rows. The padding's four numbers are left, right, top and
// bottom: with {0, 20, 0, 30} a child 100 wide in a group 200 wide ends 20 short of the right
// edge, at left 200 - 20 - 100 = 80, and the last one ends at 270, 30 short of the bottom.
struct LineCase {
  const char* name;
  bool vertical;
  RectOffset padding;
  float spacing;
  TextAnchor alignment;
  bool forceExpand;  // along the line
  bool control;      // both axes
  // Left, top, width and height of each child. For the centred column, the lines take 3 * 40 + 2 *
  // 5 = 130 of the 280 inside the padding; half of the 150 left over, plus the padding, puts the
  // first top at 75 + 10 = 85. For the expanded column, 280 less 10 of spacing is shared by three,
  // 90 each. For children that size themselves, the steps are 10 + 2, giving tops 5, 17 and 29.
  std::vector<Box> expected;
};

// Groups of 200x300 (vertical) or 300x100 (horizontal) with three children asking for 100x40 or
// 40x30; children the group does not size are 10x10.
const LineCase LINE_CASES[] = {
    {"column from the top left",
     true,
     {10, 10, 10, 10},
     5,
     TextAnchor::UpperLeft,
     false,
     true,
     {{10, 10, 100, 40}, {10, 55, 100, 40}, {10, 100, 100, 40}}},
    {"column centred",
     true,
     {10, 10, 10, 10},
     5,
     TextAnchor::MiddleCenter,
     false,
     true,
     {{50, 85, 100, 40}, {50, 130, 100, 40}, {50, 175, 100, 40}}},
    {"column at the lower right, uneven padding",
     true,
     {0, 20, 0, 30},
     0,
     TextAnchor::LowerRight,
     false,
     true,
     {{80, 150, 100, 40}, {80, 190, 100, 40}, {80, 230, 100, 40}}},
    {"column expanded to fill",
     true,
     {10, 10, 10, 10},
     5,
     TextAnchor::UpperLeft,
     true,
     true,
     {{10, 10, 100, 90}, {10, 105, 100, 90}, {10, 200, 100, 90}}},
    {"column of children sized by themselves",
     true,
     {5, 5, 5, 5},
     2,
     TextAnchor::UpperCenter,
     false,
     false,
     {{95, 5, 10, 10}, {95, 17, 10, 10}, {95, 29, 10, 10}}},
    {"row centred",
     false,
     {10, 10, 10, 10},
     5,
     TextAnchor::MiddleCenter,
     false,
     true,
     {{85, 35, 40, 30}, {130, 35, 40, 30}, {175, 35, 40, 30}}},
    {"row at the lower right",
     false,
     {0, 0, 0, 0},
     10,
     TextAnchor::LowerRight,
     false,
     true,
     {{160, 70, 40, 30}, {210, 70, 40, 30}, {260, 70, 40, 30}}},
    {"row expanded with spacing",
     false,
     {0, 0, 0, 0},
     15,
     TextAnchor::UpperLeft,
     true,
     true,
     {{0, 0, 90, 30}, {105, 0, 90, 30}, {210, 0, 90, 30}}},
};

}  // namespace

TEST_F(Layout, LinesPlaceChildrenForPaddingSpacingAndAlignment) {
  for (const LineCase& c : LINE_CASES) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset engine and an empty list. Without the clear, the second case
    // would compare six boxes with three expected ones.
    Engine::ResetForTests();
    children.clear();
    std::shared_ptr<HorizontalOrVerticalLayoutGroup> group;
    // Expansion is set per axis: the case decides it along the line, and it is turned off across
    // the line, so that children keep their preferred size there. Everything after the branch is
    // common to both kinds and goes through their base class.
    if (c.vertical) {
      group = MakeGroup<VerticalLayoutGroup>({200, 300}, 3, {100, 40});
      group->SetChildForceExpandHeight(c.forceExpand);
      group->SetChildForceExpandWidth(false);
    } else {
      group = MakeGroup<HorizontalLayoutGroup>({300, 100}, 3, {40, 30});
      group->SetChildForceExpandWidth(c.forceExpand);
      group->SetChildForceExpandHeight(false);
    }
    group->SetPadding(c.padding);
    group->SetSpacing(c.spacing);
    group->SetChildAlignment(c.alignment);
    group->SetChildControlWidth(c.control);
    group->SetChildControlHeight(c.control);
    Frame();
    EXPECT_EQ(Boxes(), c.expected);
  }
}

TEST_F(Layout, FlexibleChildrenShareTheRoomLeftAndShrinkTowardsTheirMinimum) {
  auto group = MakeGroup<HorizontalLayoutGroup>({300, 50}, 2, {50, 50});
  // With forced expansion off, the flexible weights alone decide who gets the spare room.
  group->SetChildForceExpandWidth(false);
  children[0]->GetComponent<LayoutElement>()->SetFlexibleWidth(1);
  children[1]->GetComponent<LayoutElement>()->SetFlexibleWidth(3);
  Frame();
  // 200 left over, shared 1:3.
  EXPECT_EQ(BoxOf(children[0]), (Box{0, 0, 100, 50}));
  // The preferred 50 + 50 leaves 200 of the 300; the shares are 50 and 150, so the widths come to
  // 100 and 200, and the second child starts where the first ends.
  EXPECT_EQ(BoxOf(children[1]), (Box{100, 0, 200, 50}));

  // Too narrow for the preferred sizes: each child sits between its minimum and preferred size.
  for (auto& c : children) {
    c->GetComponent<LayoutElement>()->SetFlexibleWidth(0);
    c->GetComponent<LayoutElement>()->SetMinWidth(20);
  }
  // 70 lies between the minimum total, 40, and the preferred total, 100. That is (70 - 40) / (100
  // - 40) = half the way, so each child gets 20 + 0.5 * 30 = 35.
  RectOf(group)->SetSizeDelta({70, 50});
  Frame();
  EXPECT_EQ(BoxOf(children[0]), (Box{0, 0, 35, 50}));
  EXPECT_EQ(BoxOf(children[1]), (Box{35, 0, 35, 50}));
}

// Each change is followed by an ordinary frame and nothing else, so setters, activation and added
// children must mark the layout for rebuilding by themselves.
TEST_F(Layout, ChangesLayOutAgainInTheNextFrameWithoutAForcedRebuild) {
  auto group = MakeGroup<VerticalLayoutGroup>({200, 300}, 2, {100, 40});
  group->SetChildForceExpandHeight(false);
  Frame();
  EXPECT_EQ(BoxOf(children[1]).top, 40);

  group->SetSpacing(10);
  Frame();
  EXPECT_EQ(BoxOf(children[1]).top, 50);

  // A child that leaves the layout closes its gap; one added later takes its place in the line.
  children[0]->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  Frame();
  EXPECT_EQ(BoxOf(children[1]).top, 0);
  children[0]->GetComponent<LayoutElement>()->SetIgnoreLayout(false);
  // An inactive child leaves the line just as an ignored one does, and its spacing goes with it,
  // so the second child stays at the top.
  children[0]->SetActive(false);
  Frame();
  EXPECT_EQ(BoxOf(children[1]).top, 0);
  auto late = Place("late", group, 0, 0, 10, 10)->AddComponent<Image>();
  Frame();
  // The one child still in the line takes 0 to 40, and the spacing of 10 set earlier puts the new
  // one at 50.
  EXPECT_EQ(BoxOf(late->gameObject()).top, 50) << "an image without a sprite asks for no height";
}

// The row is made 10x10 but asks for what its cells need: 2 * 30 + 10 + 2 * 5 = 80 wide and 20 + 2
// * 5 = 30 high. The outer column gives it that size and starts the next child at 30, so sizes
// must be gathered from the inside out before anything is placed.
TEST_F(Layout, NestedGroupsReportTheirChildrenUpwards) {
  auto outer = Place("outer", MakeCanvas(), 0, 0, 400, 400)->AddComponent<VerticalLayoutGroup>();
  outer->SetChildForceExpandHeight(false);
  outer->SetChildForceExpandWidth(false);
  auto row = Place("row", outer, 0, 0, 10, 10)->AddComponent<HorizontalLayoutGroup>();
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  row->SetPadding({5, 5, 5, 5});
  row->SetSpacing(10);
  for (int i = 0; i < 2; ++i) {
    auto e = Place("cell", row, 0, 0, 10, 10)->AddComponent<LayoutElement>();
    e->SetPreferredWidth(30);
    e->SetPreferredHeight(20);
  }
  auto below = Place("below", outer, 0, 0, 10, 10)->AddComponent<LayoutElement>();
  below->SetPreferredHeight(15);
  Frame();
  EXPECT_EQ(BoxOf(row->gameObject()), (Box{0, 0, 80, 30}));
  EXPECT_EQ(BoxOf(below->gameObject()).top, 30);
}

struct GridCase {
  const char* name;
  GridLayoutGroup::Constraint constraint;
  // Zero leaves the grid's own count untouched, as the flexible case has no use for one.
  int count;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::Axis axis;
  TextAnchor alignment;
  // Flexible columns: five cells and four gaps take 5 * 50 + 4 * 10 = 290 of 300, and a sixth
  // would not fit. Two columns and three rows take 110 by 130, so centring starts them at (300 -
  // 110) / 2 = 95 and (300 - 130) / 2 = 85. From the lower right, the first child takes column 1
  // of row 2, at (60, 90), and filling runs left and then up, which leaves the gap at the upper
  // left.
  std::vector<std::pair<float, float>> expected;  // left, top of each of five children
};

// A 300x300 grid of five 50x40 cells, spaced 10 across and 5 down.
const GridCase GRID_CASES[] = {
    {"as many columns as fit",
     GridLayoutGroup::Constraint::Flexible,
     0,
     GridLayoutGroup::Corner::UpperLeft,
     GridLayoutGroup::Axis::Horizontal,
     TextAnchor::UpperLeft,
     {{0, 0}, {60, 0}, {120, 0}, {180, 0}, {240, 0}}},
    {"two columns",
     GridLayoutGroup::Constraint::FixedColumnCount,
     2,
     GridLayoutGroup::Corner::UpperLeft,
     GridLayoutGroup::Axis::Horizontal,
     TextAnchor::UpperLeft,
     {{0, 0}, {60, 0}, {0, 45}, {60, 45}, {0, 90}}},
    {"two columns from the lower right",
     GridLayoutGroup::Constraint::FixedColumnCount,
     2,
     GridLayoutGroup::Corner::LowerRight,
     GridLayoutGroup::Axis::Horizontal,
     TextAnchor::UpperLeft,
     {{60, 90}, {0, 90}, {60, 45}, {0, 45}, {60, 0}}},
    {"two rows filled down first",
     GridLayoutGroup::Constraint::FixedRowCount,
     2,
     GridLayoutGroup::Corner::UpperLeft,
     GridLayoutGroup::Axis::Vertical,
     TextAnchor::UpperLeft,
     {{0, 0}, {0, 45}, {60, 0}, {60, 45}, {120, 0}}},
    {"two columns centred",
     GridLayoutGroup::Constraint::FixedColumnCount,
     2,
     GridLayoutGroup::Corner::UpperLeft,
     GridLayoutGroup::Axis::Horizontal,
     TextAnchor::MiddleCenter,
     {{95, 85}, {155, 85}, {95, 130}, {155, 130}, {95, 175}}},
};

TEST_F(Layout, GridsFillCellsFromTheirCornerAlongTheirAxis) {
  for (const GridCase& c : GRID_CASES) {
    SCOPED_TRACE(c.name);
    Engine::ResetForTests();
    children.clear();
    // The children ask for no size at all, yet each must end up 50x40: a grid gives its cell size
    // whatever its children prefer.
    auto grid = MakeGroup<GridLayoutGroup>({300, 300}, 5, {0, 0});
    grid->SetCellSize({50, 40});
    grid->SetSpacing({10, 5});
    grid->SetConstraint(c.constraint);
    if (c.count > 0) grid->SetConstraintCount(c.count);
    grid->SetStartCorner(c.corner);
    grid->SetStartAxis(c.axis);
    grid->SetChildAlignment(c.alignment);
    Frame();
    for (size_t i = 0; i < children.size(); ++i) {
      Box b = BoxOf(children[i]);
      EXPECT_EQ((std::pair{b.left, b.top}), c.expected[i]) << "child " << i;
      EXPECT_EQ((std::pair{b.width, b.height}), (std::pair{50.0f, 40.0f})) << "child " << i;
    }
  }
}

TEST_F(Layout, ContentSizeFitterFitsEachAxisAsAsked) {
  struct Case {
    ContentSizeFitter::FitMode horizontal, vertical;
    // Width is the widest child plus 10 of padding: 60 + 10 = 70 preferred, 30 + 10 = 40 minimum.
    // Height adds both children, the spacing and the padding: 2 * 25 + 10 + 10 = 70 preferred, 2 *
    // 10 + 10 + 10 = 40 minimum. An unconstrained axis keeps the group's 100.
    Vector2 size;
  };
  // A column of two children asking for at least 30x10 and preferably 60x25, 10 apart, padded 5.
  const Case cases[] = {
      {ContentSizeFitter::FitMode::Unconstrained, ContentSizeFitter::FitMode::Unconstrained, {100, 100}},
      {ContentSizeFitter::FitMode::PreferredSize, ContentSizeFitter::FitMode::Unconstrained, {70, 100}},
      {ContentSizeFitter::FitMode::MinSize, ContentSizeFitter::FitMode::PreferredSize, {40, 70}},
      {ContentSizeFitter::FitMode::Unconstrained, ContentSizeFitter::FitMode::MinSize, {100, 40}},
  };
  for (const Case& c : cases) {
    Engine::ResetForTests();
    children.clear();
    auto group = MakeGroup<VerticalLayoutGroup>({100, 100}, 2, {60, 25});
    group->SetPadding({5, 5, 5, 5});
    group->SetSpacing(10);
    for (auto& child : children) {
      child->GetComponent<LayoutElement>()->SetMinWidth(30);
      child->GetComponent<LayoutElement>()->SetMinHeight(10);
    }
    // The fitter sits on the same object as the group, so it sizes the rectangle from what the
    // group reports for its children.
    auto fitter = group->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(c.horizontal);
    fitter->SetVerticalFit(c.vertical);
    Frame();
    Rect r = RectOf(group)->rect();
    EXPECT_EQ((std::pair{r.width, r.height}), (std::pair{c.size.x, c.size.y}))
        << static_cast<int>(c.horizontal) << "/" << static_cast<int>(c.vertical);
  }
}

TEST_F(Layout, ForcedRebuildLaysOutAtOnce) {
  auto group = MakeGroup<VerticalLayoutGroup>({200, 300}, 2, {100, 40});
  group->SetChildForceExpandHeight(false);
  // No frame runs here, so the boxes read next can only come from this call.
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(group));
  EXPECT_EQ(BoxOf(children[1]), (Box{0, 40, 200, 40})) << "force-expanded across: the full width";
}
