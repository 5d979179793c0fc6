// The rendering data: the line renderer's mesh for a table of lines, particle counts as the manual
// clock runs, materials over their shader's properties, and renderers' material slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bundle/Texture2D.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Shader.h"

namespace {

using namespace engine;

class LineRendererTest : public EngineTest {};

// A point gives two vertices, each half the width from it: the even index to the right of the
// direction of travel, the odd one to the left. A segment joins two such pairs with two triangles,
// so n points make 2n vertices and 2(n - 1) triangles. A loop counts its first point again at the
// end, and a lone point makes nothing.
TEST_F(LineRendererTest, BuildsAStripOfQuadsForEachLine) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    bool loop;
    float startWidth, endWidth;
    int vertices;
    int triangles;
    // Vertex index and where it must be.
    std::vector<std::pair<int, Vector3>> at;
  };
  // Half the square root of two: x and y of a unit vector at 45 degrees. At the corner (10, 0) the
  // right-hand sides (0, -1) and (1, 0) average to that diagonal, so a half width of 1 gives (10 +
  // d, -d) and (10 - d, d). The offset stays one half width long and is not stretched into a sharp
  // mitre.
  const float d = 0.70710678f;
  const Case cases[] = {
      {"one segment",
       {{0, 0, 0}, {10, 0, 0}},
       false,
       2,
       2,
       4,
       2,
       {{0, {0, -1, 0}}, {1, {0, 1, 0}}, {2, {10, -1, 0}}, {3, {10, 1, 0}}}},
      {"narrowing to a point",
       {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}},
       false,
       2,
       0,
       6,
       4,
       {{0, {0, -1, 0}}, {3, {5, 0.5f, 0}}, {4, {10, 0, 0}}, {5, {10, 0, 0}}}},
      {"upwards", {{0, 0, 0}, {0, 4, 0}}, false, 1, 1, 4, 2, {{0, {0.5f, 0, 0}}, {1, {-0.5f, 0, 0}}}},
      {"a corner takes the side of both segments",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       false,
       2,
       2,
       6,
       4,
       {{2, {10 + d, -d, 0}}, {3, {10 - d, d, 0}}}},
      {"a closed square repeats its first point",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
       true,
       2,
       2,
       10,
       8,
       {{0, {-d, -d, 0}}, {1, {d, d, 0}}, {8, {-d, -d, 0}}, {9, {d, d, 0}}}},
      {"a single point draws nothing", {{3, 3, 0}}, false, 1, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    auto line = GameObject::Create(c.name)->AddComponent<LineRenderer>();
    line->SetPositions(c.points);
    line->SetLoop(c.loop);
    line->SetStartWidth(c.startWidth);
    line->SetEndWidth(c.endWidth);
    const Mesh& mesh = line->mesh();
    // The sizes are asserted, not just expected, because the loop below indexes the vertices
    // directly and would read past the end of a shorter mesh.
    ASSERT_EQ(mesh.vertexCount(), c.vertices) << c.name;
    ASSERT_EQ(static_cast<int>(mesh.triangles.size()), c.triangles * 3) << c.name;
    for (const auto& [index, expected] : c.at) {
      const Vector3 v = mesh.vertices[static_cast<size_t>(index)];
      EXPECT_NEAR(v.x, expected.x, 1e-4f) << c.name << " vertex " << index;
      EXPECT_NEAR(v.y, expected.y, 1e-4f) << c.name << " vertex " << index;
    }
    for (int t : mesh.triangles)
      EXPECT_TRUE(t >= 0 && t < mesh.vertexCount()) << c.name << " index " << t;
  }
}

TEST_F(LineRendererTest, ColourAndTextureRunAlongTheLengthNotThePointCount) {
  auto line = GameObject::Create("line")->AddComponent<LineRenderer>();
  // The second point is a quarter of the way by length (1 of 4) but halfway by count, so the 0.25
  // expected of its vertices 2 and 3 tells the two apart.
  line->SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
  line->SetStartColor(Color::black());
  line->SetEndColor(Color::white());
  const Mesh& mesh = line->mesh();
  EXPECT_FLOAT_EQ(mesh.uv[2].x, 0.25f);
  EXPECT_FLOAT_EQ(mesh.uv[3].y, 1.0f);
  EXPECT_NEAR(mesh.colors[2].r, 0.25f, 1e-5f);
  EXPECT_EQ(mesh.colors[5], Color::white());
}

TEST_F(LineRendererTest, LocalPointsFollowTheObjectAndWorldPointsDoNot) {
  auto go = GameObject::Create("line");
  auto line = go->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {1, 0, 0}});
  go->transform()->SetPosition({5, 0, 0});
  // World space is the default: the object is at 5 and the vertex stays at 0.
  EXPECT_FLOAT_EQ(line->mesh().vertices[0].x, 0);
  line->SetUseWorldSpace(false);
  EXPECT_FLOAT_EQ(line->mesh().vertices[0].x, 5);
  // Only the transform changes here, so mesh() has to pick up the move without a setter being
  // called on the line: local x 1 plus 7 gives 8.
  go->transform()->SetPosition({7, 0, 0});
  EXPECT_FLOAT_EQ(line->mesh().vertices[2].x, 8);
  // With two points the valid indices are 0 and 1; one past the end throws instead of appending.
  EXPECT_THROW(line->SetPosition(2, {}), std::out_of_range);
  EXPECT_EQ(line->BakeMesh()->vertexCount(), 4);
}

class ParticleSystemTest : public EngineTest {
 protected:
  // One frame passes before a test creates its system, so that frame is not among those Counts()
  // records.
  void SetUp() override {
    EngineTest::SetUp();
    Frame();
  }
  // The particle count after each of `frames` frames of `step` seconds.
  std::vector<int> Counts(ParticleSystem& system, int frames, double step) {
    std::vector<int> counts;
    for (int i = 0; i < frames; ++i) {
      Frame(step);
      // Read after the frame, so the count already includes that step's births and deaths.
      counts.push_back(system.particleCount());
    }
    return counts;
  }
};

TEST_F(ParticleSystemTest, CountsFollowTheRateLifetimeAndLimit) {
  struct Case {
    const char* name;
    float rate;
    float lifetime;
    int maxParticles;
    bool loop;
    double duration;
    std::vector<int> counts;  // after each frame of 0.25 s
  };
  // A frame of 0.25 s at rate 4 emits one particle, and at rate 2 half a one, which is why those
  // counts rise every second frame. The one-shot emits in frames 1 to 4, up to its duration of 1
  // s, and each particle lives two frames: 1, 2, 2, 2, then 1 and 0 as the last ones die.
  const Case cases[] = {
      {"steady state of rate times lifetime", 4, 1, 1000, true, 5, {1, 2, 3, 4, 4, 4, 4, 4}},
      {"capped by maxParticles", 4, 10, 3, true, 5, {1, 2, 3, 3, 3, 3}},
      {"fractional rates carry over", 2, 10, 1000, true, 5, {0, 1, 1, 2, 2, 3}},
      {"a one-shot stops emitting after its duration", 4, 0.5f, 1000, false, 1, {1, 2, 2, 2, 1, 0, 0}},
      {"a looping system goes on past its duration", 4, 0.5f, 1000, true, 1, {1, 2, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    auto system = GameObject::Create(c.name)->AddComponent<ParticleSystem>();
    system->rateOverTime = c.rate;
    system->startLifetime = c.lifetime;
    system->maxParticles = c.maxParticles;
    system->loop = c.loop;
    system->duration = c.duration;
    EXPECT_EQ(Counts(*system, static_cast<int>(c.counts.size()), 0.25), c.counts) << c.name;
    // Removes the finished system so that it does not run on through the frames of the next case.
    GameObject::Destroy(system->gameObject());
  }
}

TEST_F(ParticleSystemTest, PauseFreezesStopLetsParticlesLiveOutAndClearEmpties) {
  auto system = GameObject::Create("sparks")->AddComponent<ParticleSystem>();
  system->rateOverTime = 4;
  system->startLifetime = 1;
  // A new system plays without a call to Play().
  EXPECT_TRUE(system->isPlaying());
  EXPECT_EQ(Counts(*system, 2, 0.25), (std::vector<int>{1, 2}));
  system->Pause();
  EXPECT_TRUE(system->isPaused());
  // Eight frames are two seconds, twice the lifetime, so an unchanged count shows that pausing
  // holds the particles' ages as well as emission.
  EXPECT_EQ(Counts(*system, 8, 0.25), std::vector<int>(8, 2));
  system->Play();
  EXPECT_DOUBLE_EQ(system->time(), 0.5);
  system->Stop();
  // Stop() ends emission only, and the system counts as playing while particles live. Those born
  // at 0.25 and 0.5 s die at 1.25 and 1.5 s, the third and fourth frames from here, and only then
  // is it stopped.
  EXPECT_TRUE(system->isPlaying());
  EXPECT_FALSE(system->isEmitting());
  EXPECT_EQ(Counts(*system, 5, 0.25), (std::vector<int>{2, 2, 1, 0, 0}));
  EXPECT_TRUE(system->isStopped());
  system->Play();
  // Play() after a full stop starts again from zero, whereas after a pause it went on from 0.5.
  EXPECT_DOUBLE_EQ(system->time(), 0);
  system->Emit(5);
  // Emit() adds its particles at once: no frame has run since Play(), so the five are all there
  // are.
  EXPECT_EQ(system->particleCount(), 5);
  system->Clear();
  EXPECT_EQ(system->particleCount(), 0);
  system->Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(system->isStopped());
}

TEST_F(ParticleSystemTest, SimulationSpeedAndTimeScaleStretchTime) {
  auto system = GameObject::Create("slow")->AddComponent<ParticleSystem>();
  system->rateOverTime = 4;
  system->simulationSpeed = 0.5f;
  // Half speed turns 0.25 s into 0.125 s, half a particle per frame at rate 4.
  EXPECT_EQ(Counts(*system, 4, 0.25), (std::vector<int>{0, 1, 1, 2}));
  Time::SetTimeScale(0);
  EXPECT_EQ(Counts(*system, 3, 0.25), (std::vector<int>{2, 2, 2}));
  // The scale is set on Time and not on the system, so it is put back before the test ends.
  Time::SetTimeScale(1);
}

TEST(MaterialTest, PropertiesReadTheShadersDefaultsUntilSet) {
  auto shader = Shader::Find("UI/Default");
  ASSERT_TRUE(shader);
  EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);
  EXPECT_THROW(Material(Shader::Find("No/Such Shader")), std::invalid_argument);
  Material material(shader);
  EXPECT_TRUE(material.HasProperty("_Stencil"));
  EXPECT_FALSE(material.HasProperty("_Glossiness"));
  EXPECT_EQ(material.color(), Color::white());
  EXPECT_EQ(material.GetInt("_ColorMask"), 15);
  // A property the shader does not have reads as zero and does not throw.
  EXPECT_FLOAT_EQ(material.GetFloat("_Unknown"), 0);
  material.SetFloat("_Stencil", 2.75f);
  material.SetInt("_StencilComp", 3);
  material.SetColor("_Color", Color::red());
  material.SetVector("_ClipRect", Vector4(1, 2, 3, 4));
  auto texture = std::make_shared<Texture2D>("tex", 1, 1, std::vector<uint8_t>{1, 2, 3, 4});
  material.SetMainTexture(texture);
  EXPECT_FLOAT_EQ(material.GetFloat("_Stencil"), 2.75f);
  // Floats and ints share one stored value: reading 2.75 as an int cuts it to 2, and the 3 set as
  // an int reads back as a float.
  EXPECT_EQ(material.GetInt("_Stencil"), 2);
  EXPECT_FLOAT_EQ(material.GetFloat("_StencilComp"), 3);
  EXPECT_EQ(material.GetColor("_Color"), Color::red());
  EXPECT_EQ(material.GetVector("_ClipRect"), Vector4(1, 2, 3, 4));
  EXPECT_EQ(material.GetTexture("_MainTex"), texture);
  // A copy changes alone.
  Material copy(material);
  copy.SetColor(Color::blue());
  EXPECT_EQ(material.color(), Color::red());
  // Copying a material shares its texture object; the texture itself is not duplicated.
  EXPECT_EQ(copy.mainTexture(), texture);
  // A new shader keeps the values of the properties it also has.
  copy.SetShader(Shader::Find("Sprites/Default"));
  EXPECT_EQ(copy.color(), Color::blue());
  // The copy held 2.75 here until the shader changed; under the new one the property reads as 0.
  EXPECT_FLOAT_EQ(copy.GetFloat("_Stencil"), 0);
}

class RendererTest : public EngineTest {};

TEST_F(RendererTest, MaterialGivesTheRendererItsOwnCopyOnce) {
  auto shared = std::make_shared<Material>(Shader::Find("Sprites/Default"));
  auto a = GameObject::Create("a")->AddComponent<Renderer>();
  auto b = GameObject::Create("b")->AddComponent<Renderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first call clones the shared material and puts the clone in the renderer's slot, so later
  // calls and sharedMaterial() return that same object. Colouring it leaves `b`, still on the
  // original, white.
  auto own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);
  EXPECT_EQ(a->sharedMaterial(), own);
  own->SetColor(Color::green());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::white());
  a->SetSortingOrder(4);
  a->SetSortingLayerName("UI");
  EXPECT_EQ(a->sortingOrder(), 4);
  EXPECT_EQ(a->sortingLayerName(), "UI");
  // With no material in the slot there is nothing to clone, so the result is null.
  EXPECT_EQ(GameObject::Create("none")->AddComponent<Renderer>()->material(), nullptr);
}

TEST_F(RendererTest, SkinnedMeshKeepsOnlyLiveBones) {
  auto skin = GameObject::Create("body")->AddComponent<SkinnedMeshRenderer>();
  auto hip = GameObject::Create("hip");
  auto knee = GameObject::Create("knee");
  skin->SetBones({hip->transform(), knee->transform()});
  skin->SetRootBone(hip->transform());
  skin->SetSharedMesh(std::make_shared<Mesh>());
  EXPECT_EQ(skin->bones().size(), 2u);
  // No frame runs between Destroy and the next read, so the bone has to leave the list at once,
  // even though the test still has its `knee` handle.
  GameObject::Destroy(knee);
  ASSERT_EQ(skin->bones().size(), 1u);
  EXPECT_EQ(skin->bones()[0], hip->transform());
  EXPECT_EQ(skin->rootBone(), hip->transform());
}

}  // namespace
