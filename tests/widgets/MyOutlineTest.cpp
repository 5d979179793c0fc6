// The outline mesh effect: the vertex channels it fills, how it enlarges a glyph quad without
// moving or scaling the glyph's picture, the colour it takes from the table, its material on an
// image widget switched on and off, and no allocation per mesh once its scratch list has grown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/ui/UiFixture.h"
#include "widgets/ColorManager.h"
#include "widgets/MyOutline.h"

namespace {

// Counts allocations of this binary while `counting` is on.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

}  // namespace

// Every plain form of new and delete is replaced, so each allocation and its release go through
// the same malloc and free whichever form the library picks (the aligned forms stay paired as they
// were).
namespace {
void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
// The compiler, seeing malloc and free inlined into new and delete expressions, would take the
// replacement pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using engine::UIVertex;
using engine::Vector2;
using engine::Vector4;

// A glyph quad over (x0, y0)-(x1, y1) showing the texture rectangle (u0, v0)-(u1, v1), its corners
// in the given order of (left?, bottom?) pairs, as two triangles 0-1-2 and 2-3-0.
struct Corner {
  bool left, bottom;
};
engine::VertexHelper GlyphQuad(const Corner (&order)[4], float x0, float y0, float x1, float y1, float u0,
                               float v0, float u1, float v1) {
  engine::VertexHelper vh;
  UIVertex quad[4];
  for (int k = 0; k < 4; ++k) {
    quad[k].position = {order[k].left ? x0 : x1, order[k].bottom ? y0 : y1, 0};
    quad[k].uv0 = {order[k].left ? u0 : u1, order[k].bottom ? v0 : v1, 0, 0};
  }
  vh.AddUIVertexQuad(quad);
  return vh;
}

constexpr Corner ENGINE_ORDER[4] = {{true, true}, {true, false}, {false, false}, {false, true}};
constexpr Corner UPPER_LEFT_FIRST[4] = {{true, false}, {false, false}, {false, true}, {true, true}};

class MyOutlineTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MyOutline::RegisterType();
    engine::Settings::Clear();
    engine::Shader::Add(
        std::make_shared<engine::Shader>(MyOutline::DEFAULT_SHADER, std::vector<engine::Shader::Property>{}));
    canvas = MakeCanvas();
    image = MakeImage("Image", canvas, 0, 0, 100, 20);
  }

  // An effect on the image whose fields are set before it wakes, as a view sets them.
  std::shared_ptr<MyOutline> AddEffect(int width, int colorId, engine::Color color = engine::Color::black(),
                                       std::shared_ptr<engine::Image> on = nullptr) {
    auto go = (on ? on : image)->gameObject();
    go->SetActive(false);
    auto effect = go->AddComponent<MyOutline>();
    effect->OutlineWidth = width;
    effect->OutlineColorId = colorId;
    effect->OutlineColor = color;
    go->SetActive(true);
    return effect;
  }
  std::shared_ptr<engine::Image> Another() { return MakeImage("Other", canvas, 0, 0, 10, 10); }

  std::shared_ptr<engine::Canvas> canvas;
  std::shared_ptr<engine::Image> image;
};

TEST_F(MyOutlineTest, WidthZeroKeepsTheQuadButFillsEveryChannel) {
  auto effect = AddEffect(0, 0, {0.1f, 0.2f, 0.3f, 0.4f});
  auto vh = GlyphQuad(ENGINE_ORDER, 10, 20, 30, 50, 0.25f, 0.5f, 0.75f, 1.0f);
  std::vector<UIVertex> before;
  vh.GetUIVertexStream(before);
  effect->ModifyMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 6) << "a plain triangle list";
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const UIVertex& v = vh.vertices()[i];
    EXPECT_EQ(v.position, before[i].position);
    EXPECT_EQ(v.uv0, before[i].uv0);
    EXPECT_EQ(v.normal, engine::Vector3(0, 0, 0));
    EXPECT_EQ(v.tangent, Vector4(0, 0, 0.3f, 0.4f));
    EXPECT_EQ(v.uv3, Vector4(0.1f, 0.2f, 0, 0));
    EXPECT_EQ(v.color, before[i].color);
  }
  // Each triangle carries its own texture rectangle: both halves of the quad span it whole here.
  EXPECT_EQ(vh.vertices()[0].uv1, Vector4(0.25f, 0.5f, 0, 0));
  EXPECT_EQ(vh.vertices()[5].uv2, Vector4(0.75f, 1.0f, 0, 0));
}

TEST_F(MyOutlineTest, ColourComesFromTheTableUnlessTheIdIsZero) {
  struct Case {
    int id;
    engine::Color expected;
  };
  const engine::Color viewColor{0.5f, 0.25f, 0.125f, 0.75f};
  for (const Case& c : {Case{0, viewColor}, Case{7, MyUtils::ColorManager::GetColorById(7)},
                        Case{99, engine::Color::black()}, Case{-3, engine::Color::black()}}) {
    SCOPED_TRACE(c.id);
    auto effect = AddEffect(1, c.id, viewColor, Another());
    EXPECT_EQ(effect->OutlineColor, c.expected);
  }
}

TEST_F(MyOutlineTest, AGlyphQuadGrowsOnEverySideAndItsPictureKeepsSizeAndPlace) {
  // The glyph's picture: texture coordinate as an affine function of position.
  auto uvAt = [](float x, float y) {
    return Vector2(0.25f + (x - 10) * 0.5f / 20, 0.5f + (y - 20) * 0.5f / 30);
  };
  struct Case {
    const char* name;
    const Corner (&order)[4];
  };
  for (const Case& c :
       {Case{"bottom-left first", ENGINE_ORDER}, Case{"upper-left first", UPPER_LEFT_FIRST}}) {
    SCOPED_TRACE(c.name);
    auto effect = AddEffect(2, 0, engine::Color::black(), Another());
    auto vh = GlyphQuad(c.order, 10, 20, 30, 50, 0.25f, 0.5f, 0.75f, 1.0f);
    effect->ModifyMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 6);
    for (int t = 0; t < 2; ++t) {
      float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
      for (int k = 0; k < 3; ++k) {
        const UIVertex& v = vh.vertices()[3 * t + k];
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
        Vector2 expected = uvAt(v.position.x, v.position.y);
        EXPECT_NEAR(v.uv0.x, expected.x, 1e-5f) << "triangle " << t << " vertex " << k;
        EXPECT_NEAR(v.uv0.y, expected.y, 1e-5f) << "triangle " << t << " vertex " << k;
        EXPECT_EQ(v.uv1, Vector4(0.25f, 0.5f, 0, 0));
        EXPECT_EQ(v.uv2, Vector4(0.75f, 1.0f, 0, 0));
        EXPECT_EQ(v.normal.z, 2);
      }
      EXPECT_EQ(minX, 8);
      EXPECT_EQ(maxX, 32);
      EXPECT_EQ(minY, 18);
      EXPECT_EQ(maxY, 52);
    }
  }
}

TEST_F(MyOutlineTest, AnEmptyQuadStaysPutWithItsChannelsFilled) {
  auto effect = AddEffect(3, 0, {1, 0, 0, 1});
  auto vh = GlyphQuad(ENGINE_ORDER, 40, 20, 40, 20, 0, 0, 1, 1);
  effect->ModifyMesh(vh);
  for (const UIVertex& v : vh.vertices()) {
    EXPECT_EQ(v.position, engine::Vector3(40, 20, 0));
    EXPECT_TRUE(v.uv0.x == v.uv0.x && v.uv0.y == v.uv0.y) << "no division by a zero edge";
    EXPECT_EQ(v.normal.z, 3);
  }
}

TEST_F(MyOutlineTest, NothingIsAllocatedPerMeshOnceWarm) {
  auto effect = AddEffect(1, 1);
  // A 1,000-glyph mesh passed through a helper that is refilled for every generation.
  engine::VertexHelper vh;
  auto refill = [&] {
    vh.Clear();
    for (int g = 0; g < 1000; ++g) {
      UIVertex quad[4];
      float x = static_cast<float>(g % 50) * 10, y = static_cast<float>(g / 50) * 12;
      const Vector2 corners[4] = {{x, y}, {x, y + 10}, {x + 8, y + 10}, {x + 8, y}};
      for (int k = 0; k < 4; ++k) {
        quad[k].position = {corners[k].x, corners[k].y, 0};
        quad[k].uv0 = {corners[k].x / 500, corners[k].y / 240, 0, 0};
      }
      vh.AddUIVertexQuad(quad);
    }
  };
  refill();
  effect->ModifyMesh(vh);  // grows the scratch list and the helper
  const UIVertex* scratch = MyOutline::scratch().data();
  for (int round = 0; round < 3; ++round) {
    refill();
    allocations = 0;
    counting = true;
    effect->ModifyMesh(vh);
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << "round " << round;
  }
  EXPECT_EQ(MyOutline::scratch().data(), scratch) << "the one scratch list is reused";
  EXPECT_EQ(vh.currentVertCount(), 6000);
}

TEST_F(MyOutlineTest, TheWidgetDrawsWithTheOutlineShaderOnlyWhileTheEffectIsOn) {
  canvas->SetAdditionalShaderChannels(static_cast<int>(engine::AdditionalCanvasShaderChannels::Normal));
  auto own = std::make_shared<engine::Material>(engine::Shader::Find(engine::Shader::UI_DEFAULT));
  image->SetMaterial(own);
  auto effect = AddEffect(2, 1);
  EXPECT_EQ(image->material()->shader()->name(), MyOutline::DEFAULT_SHADER);
  EXPECT_EQ(canvas->additionalShaderChannels(), 1 | 2 | 4 | 8 | 16) << "every channel the shader reads";
  Frame();
  ASSERT_EQ(image->mesh().vertices.size(), 6u);
  EXPECT_EQ(image->mesh().vertices[0].position, engine::Vector3(-2, -2, 0))
      << "the rectangle's corner, enlarged";

  // Switched off, the widget draws its plain mesh with the material it had; on again, the outline.
  effect->SetEnabled(false);
  Frame();
  EXPECT_EQ(image->material(), own);
  EXPECT_EQ(image->mesh().vertices[0].position, engine::Vector3(0, 0, 0));
  effect->SetEnabled(true);
  Frame();
  EXPECT_EQ(image->material()->shader()->name(), MyOutline::DEFAULT_SHADER);
  EXPECT_EQ(image->mesh().vertices[0].position, engine::Vector3(-2, -2, 0));
}

TEST_F(MyOutlineTest, AMaterialOfTheOutlineShaderIsKeptAndTheShaderNameIsASetting) {
  auto mine = std::make_shared<engine::Material>(engine::Shader::Find(MyOutline::DEFAULT_SHADER));
  image->SetMaterial(mine);
  AddEffect(1, 1);
  EXPECT_EQ(image->material(), mine);

  engine::Settings::Set(MyOutline::SHADER_SETTING, "Chat/Outline");
  engine::Shader::Add(
      std::make_shared<engine::Shader>("Chat/Outline", std::vector<engine::Shader::Property>{}));
  auto other = Another();
  AddEffect(1, 1, engine::Color::black(), other);
  EXPECT_EQ(other->material()->shader()->name(), "Chat/Outline");
  engine::Settings::Clear();
}

}  // namespace
