// The gradient mesh effect on synthetic meshes and on a real image widget.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "widgets/ColorManager_lua.h"
#include "widgets/MyGradient.h"
#include "widgets/MyGradient_lua.h"

using engine::Color32;
using MyUtils::GradientBlend;
using MyUtils::GradientType;
using MyUtils::MyGradient;

namespace {

// Under Multiply a white vertex takes the gradient's own colour, so expected values can be read
// straight off the gradient.
constexpr Color32 WHITE{255, 255, 255, 255};

// The effect is tested in two ways: most tests call ModifyMesh directly on a hand-built strip,
// which needs no frame, while the widget test lets Frame() build the image's mesh with the effect
// attached.
class MyGradientTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MyGradient::RegisterType();
    canvas = MakeCanvas();
    image = MakeImage("Image", canvas, 0, 0, 100, 20);
    effect = image->gameObject()->AddComponent<MyGradient>();
  }

  // A strip of quads whose columns sit at `xs` (rows at y 0 and 10), every vertex in `color`.
  static engine::VertexHelper Strip(const std::vector<float>& xs, Color32 color) {
    // Column i owns vertex 2i at y 0 and vertex 2i + 1 at y 10. Apply and the vertical test rely
    // on this numbering.
    engine::VertexHelper vh;
    for (float x : xs) {
      vh.AddVert({x, 0, 0}, color, {});
      vh.AddVert({x, 10, 0}, color, {});
    }
    // Each neighbouring pair of columns forms one quad; for the first pair the triangles are 0-1-3
    // and 3-2-0. Fewer than two columns give no triangles.
    for (int i = 0; i + 1 < static_cast<int>(xs.size()); ++i) {
      vh.AddTriangle(2 * i, 2 * i + 1, 2 * i + 3);
      vh.AddTriangle(2 * i + 3, 2 * i + 2, 2 * i);
    }
    return vh;
  }

  // The colour of each column's bottom vertex after the effect.
  std::vector<Color32> Apply(const std::vector<float>& xs, Color32 color) {
    auto vh = Strip(xs, color);
    effect->ModifyMesh(vh);
    std::vector<Color32> out;
    // Stepping by two picks the even indices, the vertices at y 0. This relies on the effect
    // recolouring vertices in place without adding or reordering them.
    for (int i = 0; i < vh.currentVertCount(); i += 2)
      out.push_back(vh.vertices()[i].color);
    return out;
  }

  static Color32 Grey(uint8_t v) { return {v, v, v, 255}; }

  std::shared_ptr<engine::Canvas> canvas;
  std::shared_ptr<engine::Image> image;
  std::shared_ptr<MyGradient> effect;
};

// The middle column lies at half the width: 0.5 × 255 = 127.5, which rounds up to 128.
TEST_F(MyGradientTest, InitialSettingsMultiplyWhiteIntoBlackToWhiteAcrossTheWidth) {
  EXPECT_EQ(effect->gradientType(), GradientType::Horizontal);
  EXPECT_EQ(effect->blendMode(), GradientBlend::Multiply);
  EXPECT_EQ(effect->offset(), 0);
  EXPECT_EQ(Apply({0, 50, 100}, WHITE), (std::vector<Color32>{Grey(0), Grey(128), Grey(255)}));
}

// The offset is subtracted from the position along the mesh, and the result is held within the
// gradient. With 0.5, the column at 25 gives 0.25 - 0.5, held at 0, the one at 75 gives 0.25 and
// so grey 64, and the one at 100 gives 0.5 and so 128. A mesh without extent counts as position 0,
// so an offset of -0.5 puts it at 0.5, again 128.
TEST_F(MyGradientTest, SettingsShapeTheColours) {
  struct Case {
    const char* name;
    GradientType type;
    GradientBlend blend;
    float offset;
    Color32 vertexColor;
    // The strip's columns; `expected` holds one colour for each, and comparing whole vectors also
    // checks that no vertex was added or lost.
    std::vector<float> xs;
    std::vector<Color32> expected;
  };
  const Case cases[] = {
      {"offset half: the left half takes the first colour, the right half the first half of the gradient",
       GradientType::Horizontal,
       GradientBlend::Multiply,
       0.5f,
       WHITE,
       {0, 25, 50, 75, 100},
       {Grey(0), Grey(0), Grey(0), Grey(64), Grey(128)}},
      {"add to white clamps to white",
       GradientType::Horizontal,
       GradientBlend::Add,
       0,
       WHITE,
       {0, 50, 100},
       {WHITE, WHITE, WHITE}},
      {"add to black gives the gradient",
       GradientType::Horizontal,
       GradientBlend::Add,
       0,
       Color32{0, 0, 0, 0},
       {0, 100},
       {Grey(0), Grey(255)}},
      {"multiply keeps the vertex hue",
       GradientType::Horizontal,
       GradientBlend::Multiply,
       0,
       Color32{255, 0, 0, 255},
       {0, 50, 100},
       {{0, 0, 0, 255}, {128, 0, 0, 255}, {255, 0, 0, 255}}},
      {"override ignores the vertex colour",
       GradientType::Horizontal,
       GradientBlend::Override,
       0,
       Color32{255, 0, 0, 128},
       {0, 100},
       {Grey(0), Grey(255)}},
      {"a blend value outside the enumeration overrides",
       GradientType::Horizontal,
       static_cast<GradientBlend>(9),
       0,
       Color32{255, 0, 0, 128},
       {0, 100},
       {Grey(0), Grey(255)}},
      {"vertical runs along y: every column spans it alike",
       GradientType::Vertical,
       GradientBlend::Multiply,
       0,
       WHITE,
       {0, 50, 100},
       {Grey(0), Grey(0), Grey(0)}},
      {"a mesh with no extent sits at the gradient's start",
       GradientType::Horizontal,
       GradientBlend::Multiply,
       0,
       WHITE,
       {30, 30},
       {Grey(0), Grey(0)}},
      {"no extent still honours the offset",
       GradientType::Horizontal,
       GradientBlend::Multiply,
       -0.5f,
       WHITE,
       {30, 30},
       {Grey(128), Grey(128)}},
      {"an unknown axis leaves the mesh alone",
       static_cast<GradientType>(7),
       GradientBlend::Multiply,
       0,
       WHITE,
       {0, 100},
       {WHITE, WHITE}},
  };
  for (const auto& c : cases) {
    // All cases share one effect, so each sets all three settings; otherwise a value from the
    // previous case would carry over.
    effect->SetGradientType(c.type);
    effect->SetBlendMode(c.blend);
    effect->SetOffset(c.offset);
    EXPECT_EQ(Apply(c.xs, c.vertexColor), c.expected) << c.name;
  }
}

// Apply reports only the vertices at y 0, so this test reads both ends of a column itself to see
// the gradient's far colour.
TEST_F(MyGradientTest, VerticalGradientRunsBottomToTop) {
  effect->SetGradientType(GradientType::Vertical);
  auto vh = Strip({0, 100}, WHITE);
  effect->ModifyMesh(vh);
  EXPECT_EQ(vh.vertices()[0].color, Grey(0));    // y 0
  EXPECT_EQ(vh.vertices()[1].color, Grey(255));  // y 10
}

// The colour keys are white at both ends, so under the initial Multiply mode only alpha can
// change: 255 × 0 = 0 at the left and 255 × 1 = 255 at the right.
TEST_F(MyGradientTest, GradientAlphaBlendsIntoVertexAlpha) {
  effect->SetEffectGradient(
      engine::Gradient({{engine::Color::white(), 0}, {engine::Color::white(), 1}}, {{0, 0}, {1, 1}}));
  EXPECT_EQ(Apply({0, 100}, WHITE), (std::vector<Color32>{{255, 255, 255, 0}, WHITE}));
}

TEST_F(MyGradientTest, DisabledEffectLeavesTheMeshAlone) {
  effect->SetEnabled(false);
  EXPECT_EQ(Apply({0, 100}, WHITE), (std::vector<Color32>{WHITE, WHITE}));
  engine::VertexHelper empty;
  // The effect is switched on again first, so that the empty mesh passes through the working
  // effect and not the disabled path. With no vertex there is no extent to measure, and the call
  // must leave the mesh empty.
  effect->SetEnabled(true);
  effect->ModifyMesh(empty);
  EXPECT_EQ(empty.currentVertCount(), 0);
}

// Vertex 0 is taken to lie on the left edge, so vertices sharing its x expect the gradient's start
// and the others its end.
TEST_F(MyGradientTest, TintsTheWidgetMeshAndSwitchingRebuildsIt) {
  Frame();
  const auto& mesh = image->mesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (const auto& v : mesh.vertices)
    EXPECT_EQ(v.color, v.position.x == mesh.vertices[0].position.x ? Grey(0) : Grey(255)) << v.position.x;

  // Nothing else about the image changes before the next frame, so switching the effect off must
  // itself cause the mesh to be rebuilt.
  effect->SetEnabled(false);
  Frame();
  for (const auto& v : image->mesh().vertices)
    EXPECT_EQ(v.color, WHITE);
}

// Each value differs from the initial Horizontal, Multiply and 0, so a setting that was not copied
// would show up as its default.
TEST_F(MyGradientTest, CopiesKeepEverySetting) {
  effect->SetGradientType(GradientType::Vertical);
  effect->SetBlendMode(GradientBlend::Add);
  effect->SetOffset(0.25f);
  effect->SetEffectGradient(
      engine::Gradient({{engine::Color::red(), 0}, {engine::Color::blue(), 0.5f}}, {{0.5f, 0}, {1, 1}}));
  auto copy = engine::Instantiate(effect);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->gradientType(), GradientType::Vertical);
  EXPECT_EQ(copy->blendMode(), GradientBlend::Add);
  EXPECT_FLOAT_EQ(copy->offset(), 0.25f);
  // Gradients are compared by sampling: at the keys on 0, 0.5 and 1, and at 0.25, where red and
  // blue are mixed and which lies before the first alpha key.
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    EXPECT_TRUE(copy->effectGradient().Evaluate(t) == effect->effectGradient().Evaluate(t)) << t;
}

// A malformed alpha key is neither dropped nor fatal: it keeps its place with an alpha of 1, and
// reading goes on to the valid key after it.
TEST_F(MyGradientTest, AGradientKeyOfTheWrongShapeInADocumentKeepsItsDefaults) {
  auto doc = nlohmann::ordered_json::parse(R"({"_effectGradient": {
      "colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, {"color": [0, 0, 1, 1], "time": 1}],
      "alphaKeys": [{"alpha": "half", "time": 0}, 7, {"alpha": 0.5, "time": 1}]}})");
  engine::ReferenceContext context;
  engine::Fields fields(engine::Fields::Mode::Read, doc, context);
  EXPECT_NO_THROW(effect->Transfer(fields));
  const auto& alphas = effect->effectGradient().alphaKeys();
  // The count must be right before indexing, and it shows that the two bad entries still hold
  // their slots, leaving the valid key third.
  ASSERT_EQ(alphas.size(), 3u);
  EXPECT_FLOAT_EQ(alphas[0].alpha, 1);  // "half" is no number
  EXPECT_FLOAT_EQ(alphas[1].alpha, 1);  // 7 is no key
  EXPECT_FLOAT_EQ(alphas[2].alpha, 0.5f);
  EXPECT_FLOAT_EQ(alphas[2].time, 1);
}

TEST_F(MyGradientTest, ScriptsSetTheEffectByItsPropertyNames) {
  lua::Vm vm;
  lua_State* L = vm.State();
  // The script reads enumerations and presets from the Host tables and calls a method on a
  // gradient, so the bindings are registered before it runs.
  testsupport::RegisterEngineCoreLua(L);
  engine::RegisterUiLua(L);
  MyUtils::RegisterColorManagerLua(L);
  RegisterMyGradientLua(L);
  // The script gets a shared pointer to the fixture's own effect, so what it assigns can be
  // checked below through the C++ getters as well.
  lua::Stack<std::shared_ptr<MyGradient>>::Push(L, effect);
  lua_setglobal(L, "effect");
  // Lua counts from 1, so Presets[2] is the preset with index 1 that the message below names.
  // Reading the properties back in the script exercises their getters too.
  auto results = vm.DoString(R"(
    effect.GradientType = Host.MyUtils.GradientType.Vertical
    effect.BlendMode = Host.MyUtils.GradientBlend.Override
    effect.Offset = 0.5
    effect.EffectGradient = Host.MyUtils.GradientPresets.Presets[2]
    return effect.GradientType, effect.BlendMode, effect.Offset, effect.EffectGradient:Evaluate(0).g
  )");
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(effect->gradientType(), GradientType::Vertical);
  EXPECT_EQ(effect->blendMode(), GradientBlend::Override);
  EXPECT_FLOAT_EQ(effect->offset(), 0.5f);
  // The fourth result goes back on the Lua stack to be read as a number; lua_tonumber yields 0 for
  // a value that is not one, which would fail against the expected 1. The pop afterwards restores
  // the stack.
  results[3].Push(L);
  EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), 0xFF / 255.0f) << "preset 1 starts at colour 16";
  lua_pop(L, 1);
}

}  // namespace
