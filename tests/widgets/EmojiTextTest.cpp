// The emoji text widget on a real canvas with the default font: tag parsing, placement of the emoji
// objects one frame after the mesh, controllers loaded by number from a package, and reuse of the
// emoji objects by later texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/AnimationAssets.h"
#include "engine/media/Animator.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/Shader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "widgets/EmojiText.h"
#include "widgets/EmojiText_lua.h"
#include "widgets/MyOutline.h"
#include "widgets/MyOutline_lua.h"
#include "widgets/PackageFixture.h"

namespace {

// Follows a tagged message through the widget: parsing replaces each # and its digits with a gap
// of two UTF-16 units, the next frame builds the mesh, and the frame after that places one emoji
// object over each gap. This is why most tests set a text and then run two frames before looking
// at the children. Objects made for one text stay as children of the widget and are switched off
// or reused for the next, so child order is also tag order. The package supplies the animator
// controllers, named face plus the digits of the tag.
const std::string GAP = EmojiText::PLACEHOLDER;

// Records the order in which emoji objects are switched off.
class DisableRecorder : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "DisableRecorder"; }
  // The list is shared by the recorders on all emoji copies and lives on between tests, so SetUp
  // clears it.
  static std::vector<std::string>& order() {
    static std::vector<std::string> names;
    return names;
  }

 protected:
  void OnDisable() override { order().push_back(gameObject()->name()); }
};

TEST(EmojiTextParse, TagsBecomeGapsAndKeepTheirDigits) {
  struct Case {
    const char* message;
    std::string displayed;
    std::vector<std::pair<int, std::string>> emoji;  // index, content
  };
  // The index of a tag is the UTF-16 position of the second unit of its gap in the displayed text.
  // In "hi#3 ok#12" the gaps take units 2-3 and 7-8, which gives 3 and 8. Markup counts as well:
  // the opening colour tag is 17 units long, its own # is not followed by a digit and stays as it
  // is, and the gap behind it has index 18.
  const std::vector<Case> cases = {
      {"hi#3 ok#12", "hi" + GAP + " ok" + GAP, {{3, "3"}, {8, "12"}}},
      {"##5", "#" + GAP, {{2, "5"}}},
      {"#007", GAP, {{1, "007"}}},
      {"no tags #x", "no tags #x", {}},
      {"<color=#ff0000ff>#3</color>", "<color=#ff0000ff>" + GAP + "</color>", {{18, "3"}}},
      {"#1#1", GAP + GAP, {{1, "1"}, {3, "1"}}},
      // A character outside the basic plane counts two UTF-16 units before the gap.
      {"\xF0\x9F\x98\x80#2", "\xF0\x9F\x98\x80" + GAP, {{3, "2"}}},
      // Any decimal digits make a number: full-width ones here.
      {"a#\xEF\xBC\x91\xEF\xBC\x92", "a" + GAP, {{2, "\xEF\xBC\x91\xEF\xBC\x92"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto parsed = EmojiText::Parse(c.message);
    EXPECT_EQ(parsed.text, c.displayed);
    // Flattened to pairs so that the whole list, order included, is compared in one step.
    std::vector<std::pair<int, std::string>> got;
    for (const auto& e : parsed.emoji)
      got.emplace_back(e.index, e.content);
    EXPECT_EQ(got, c.emoji);
  }
}

class EmojiTextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::RegisterTextComponents();
    engine::RegisterAnimationTypes();
    engine::RegisterMediaComponents();
    EmojiText::RegisterType();
    engine::ComponentRegistry::Register<DisableRecorder>("DisableRecorder");
    DisableRecorder::order().clear();
    package = std::make_unique<TempPackage>("emoji");
    // The three controllers share this one document, so the tests can tell them apart by name
    // only.
    const std::string controller = R"({"states": [{"name": "idle", "length": 1}]})";
    package->WriteBundle("animations/chat.ab",
                         {{"face3", {engine::AssetType::AnimatorController, controller}},
                          {"face12", {engine::AssetType::AnimatorController, controller}},
                          {"face007", {engine::AssetType::AnimatorController, controller}}});
    // The template for the emoji objects. Its recorder is copied along with it, so each emoji
    // object reports its own switching off.
    face = engine::GameObject::Create("Face");
    face->AddComponent<engine::Animator>();
    face->AddComponent<DisableRecorder>();
    canvas = MakeCanvas();
    widget = Place("Line", canvas, 10, 10, 400, 40)->AddComponent<EmojiText>();
    widget->SetFaceItem(face);
    Frame(0);
  }
  void TearDown() override {
    // The scene goes first, while the package its controllers were loaded from still exists.
    UiTest::TearDown();
    package.reset();
  }

  std::shared_ptr<engine::GameObject> Child(int i) const {
    return widget->transform()->GetChild(i)->gameObject();
  }
  // Keeps two failures apart: "<no animator>" when the component itself is absent, and an empty
  // string when the animator is there but has no controller.
  std::string ControllerOf(int i) const {
    auto animator = Child(i)->GetComponent<engine::Animator>();
    if (!animator) return "<no animator>";
    auto controller = animator->runtimeAnimatorController();
    return controller ? controller->name() : "";
  }
  std::vector<bool> ActiveChildren() const {
    std::vector<bool> out;
    for (int i = 0; i < widget->transform()->childCount(); ++i)
      out.push_back(Child(i)->activeSelf());
    return out;
  }

  std::unique_ptr<TempPackage> package;
  std::shared_ptr<engine::GameObject> face;
  std::shared_ptr<engine::Canvas> canvas;
  std::shared_ptr<EmojiText> widget;
};

TEST_F(EmojiTextTest, EmojiArePlacedOverTheirGapsOneFrameAfterTheMesh) {
  widget->SetText("hi#3 ok#12");
  EXPECT_EQ(widget->text(), "hi" + GAP + " ok" + GAP);
  Frame();  // the mesh is generated in this frame's layout pass
  // 2 units for "hi", 2 for the gap, 3 for " ok" and 2 for the second gap make 9.
  ASSERT_EQ(widget->quadPoints().size(), 9u) << "one quad per UTF-16 unit";
  EXPECT_EQ(widget->transform()->childCount(), 0) << "placement waits for the next frame";
  Frame();
  ASSERT_EQ(widget->transform()->childCount(), 2);
  const auto& points = widget->quadPoints();
  // The gap's first character is unit 2 ('3', index 3) and unit 7 ('12', index 8).
  EXPECT_EQ(Child(0)->transform()->localPosition(), engine::Vector3(points[2].x + 24, points[2].y + 10, 0));
  EXPECT_EQ(Child(1)->transform()->localPosition(), engine::Vector3(points[7].x + 24, points[7].y + 10, 0));
  EXPECT_LT(points[2].x, points[7].x) << "the second gap lies further along the line";
  EXPECT_EQ(ControllerOf(0), "face3");
  EXPECT_EQ(ControllerOf(1), "face12");
  EXPECT_EQ(Child(1)->transform()->localScale(), engine::Vector3(1, 1, 1));

  // A later mesh generation (a colour change) refreshes the points but leaves the emoji alone.
  engine::Vector3 before = Child(0)->transform()->localPosition();
  // Moves the emoji off its place on purpose: if the colour change placed it again, the check
  // below would no longer find it at the origin.
  widget->transform()->GetChild(0)->SetLocalPosition({0, 0, 0});
  widget->SetColor(engine::Color::red());
  Frame();
  Frame();
  EXPECT_EQ(Child(0)->transform()->localPosition(), engine::Vector3(0, 0, 0)) << before.x;
}

TEST_F(EmojiTextTest, LeadingZerosNameTheController) {
  widget->SetText("#007");
  Frame();
  Frame();
  ASSERT_EQ(widget->transform()->childCount(), 1);
  // The digits are used as text and not as a number; the package has face007 but no face7.
  EXPECT_EQ(ControllerOf(0), "face007");
}

TEST_F(EmojiTextTest, AnUnknownNumberShowsTheEmojiWithoutAController) {
  // The package has no face99, so the lookup finds nothing, yet the object is still made and
  // shown.
  widget->SetText("#99");
  Frame();
  Frame();
  ASSERT_EQ(widget->transform()->childCount(), 1);
  EXPECT_TRUE(Child(0)->activeSelf());
  EXPECT_EQ(ControllerOf(0), "");
}

TEST_F(EmojiTextTest, EmojiObjectsAreCreatedWhenMissingAndSurplusOnesSwitchedOffFromTheLast) {
  widget->SetText("#3 #12 #007");
  Frame();
  Frame();
  ASSERT_EQ(ActiveChildren(), (std::vector<bool>{true, true, true}));
  // Named by child index, so that the recorder's list shows which of the copies went off and in
  // what order.
  for (int i = 0; i < 3; ++i)
    Child(i)->SetName("face" + std::to_string(i));

  widget->SetText("only #12");
  // Checked before a frame runs: SetText itself switches off the surplus. One tag needs one of the
  // three objects, so child 2 goes first and then child 1.
  EXPECT_EQ(ActiveChildren(), (std::vector<bool>{true, false, false})) << "switched off at once";
  EXPECT_EQ(DisableRecorder::order(), (std::vector<std::string>{"face2", "face1"}));
  Frame();
  Frame();
  EXPECT_EQ(ControllerOf(0), "face12") << "the first object is reused for the new first tag";
  EXPECT_EQ(widget->transform()->childCount(), 3) << "nothing is destroyed";

  // Four tags against three existing children: the two that were off come back on and one object
  // is added.
  widget->SetText("#3 #3 #3 #3");
  Frame();
  Frame();
  EXPECT_EQ(ActiveChildren(), (std::vector<bool>{true, true, true, true})) << "old objects back on, one new";

  widget->SetText("plain");
  EXPECT_EQ(ActiveChildren(), (std::vector<bool>{false, false, false, false}));
  Frame();
  Frame();
  EXPECT_EQ(ActiveChildren(), (std::vector<bool>{false, false, false, false})) << "no tags, nothing placed";
}

TEST_F(EmojiTextTest, MarkupAroundATagKeepsTheEmojiOnItsGap) {
  widget->SetText("<b>a#3</b>b");
  EXPECT_EQ(widget->text(), "<b>a" + GAP + "</b>b");
  Frame();
  Frame();
  ASSERT_EQ(widget->transform()->childCount(), 1);
  const auto& points = widget->quadPoints();
  // 3 units for the opening markup, 1 for "a", 2 for the gap, 4 for the closing markup and 1 for
  // "b". Markup has quads too, so indexes into the raw text stay valid.
  ASSERT_EQ(points.size(), 11u);
  // Unit 4 is the gap: after three markup units and 'a', which pushes it right of the line start.
  EXPECT_EQ(Child(0)->transform()->localPosition(), engine::Vector3(points[4].x + 24, points[4].y + 10, 0));
  EXPECT_GT(points[4].x, points[3].x);
}

TEST_F(EmojiTextTest, TheSameTaggedTextTwiceIsNotPlacedAgainUntilTheMeshIsRebuilt) {
  widget->SetText("#3");
  Frame();
  Frame();
  widget->transform()->GetChild(0)->SetLocalPosition({0, 0, 0});
  // Parsing gives the same displayed string as before, so no new mesh is built and nothing
  // triggers placement. The parsed tags wait until SetVerticesDirty forces a rebuild; the frame
  // after that one places them.
  widget->SetText("#3");
  Frame();
  Frame();
  EXPECT_EQ(Child(0)->transform()->localPosition(), engine::Vector3(0, 0, 0)) << "the string did not change";
  widget->SetVerticesDirty();
  Frame();
  Frame();
  EXPECT_NE(Child(0)->transform()->localPosition(), engine::Vector3(0, 0, 0)) << "the parse is still pending";
}

TEST_F(EmojiTextTest, ScriptsSetTheTextAndTheTemplateAndANilTextChangesNothing) {
  MyOutline::RegisterType();
  // Puts a shader of the outline's default name in place before the component is added. It
  // declares no properties.
  engine::Shader::Add(
      std::make_shared<engine::Shader>(MyOutline::DEFAULT_SHADER, std::vector<engine::Shader::Property>{}));
  auto outline = widget->gameObject()->AddComponent<MyOutline>();
  lua::Vm vm;
  lua_State* L = vm.State();
  testsupport::RegisterEngineCoreLua(L);
  engine::RegisterUiLua(L);
  RegisterEmojiTextLua(L);
  RegisterMyOutlineLua(L);
  // The script gets a shared pointer to the same widget, so its changes can be checked from C++
  // afterwards.
  lua::Stack<std::shared_ptr<EmojiText>>::Push(L, widget);
  lua_setglobal(L, "line");
  lua::Stack<std::shared_ptr<MyOutline>>::Push(L, outline);
  lua_setglobal(L, "outline");
  // A failed assert in the script raises a Lua error, which leaves DoString as an exception and
  // fails the test. FaceItem is set to nil and back to show that the empty value also makes the
  // round trip.
  vm.DoString(R"(
    local face = line.FaceItem
    line.FaceItem = nil
    assert(line.FaceItem == nil)
    line.FaceItem = face
    line:SetEmojiText("a#3")
    assert(line.fontSize == 14, "the engine's text members are reachable")
    outline.OutlineWidth = 3
    outline.OutlineColorId = 0
  )");
  EXPECT_EQ(widget->text(), "a" + GAP);
  EXPECT_EQ(widget->FaceItem(), face);
  EXPECT_EQ(outline->OutlineWidth, 3);
  EXPECT_EQ(outline->OutlineColorId, 0);
  EXPECT_THROW(vm.DoString("line.text = nil"), lua::Error);
  EXPECT_EQ(widget->text(), "a" + GAP) << "a nil text is refused before anything changes";
}

}  // namespace
