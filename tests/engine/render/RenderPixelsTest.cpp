// What the GL pass puts in the picture: textures, clips, stencils, shaders by name and their
// messages, extra vertex channels.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Camera.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUIPass.h"
#include "engine/imgui/ImguiComponents.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

// The tests build a scene, draw it with Draw() and probe single pixels with At(), whose y counts
// from the bottom as the canvas coordinates do. Probes lie a little inside or outside an edge, so
// a shifted or wrongly clipped picture changes them. Each test here first skips itself where no
// headless context can be made.
class RenderPixelsTest : public RenderTest {
 protected:
  // A 40x40 image at (40, 20) showing the blue half of a 16x8 atlas whose left half is red.
  std::shared_ptr<Image> ImageOfTheAtlasBlueHalf() {
    auto atlas = TwoTone(16, 8, {255, 0, 0, 255}, {0, 0, 255, 255});
    auto image = MakeImage("image", MakeCanvas(), 40, 20, 40, 40);
    // TwoTone changes colour at x = 16 / 2 = 8, so this rectangle is exactly the blue half. Its 8
    // texels are stretched over 40 pixels.
    image->SetSprite(std::make_shared<Sprite>("blue", atlas, Rect(8, 0, 8, 8)));
    return image;
  }
  // Takes the same size and shaders as the fixture's renderer, so that both pictures can be
  // compared byte for byte. Its start is a separate call, StartInBackground().
  static std::unique_ptr<FrameRenderer> RendererStartedLater() {
    return std::make_unique<FrameRenderer>(WIDTH, HEIGHT, SHELL_SOURCE_DIR "/engine/render/shaders",
                                           FrameRenderer::InBackground{});
  }
};

TEST_F(RenderPixelsTest, AnAtlasSpriteShowsOnlyItsRectangle) {
  SKIP_WITHOUT_GL();
  auto image = ImageOfTheAtlasBlueHalf();
  auto picture = Draw();
  // The centre of the image, which covers x 40 to 80 and y 20 to 60.
  EXPECT_EQ(At(picture, 60, 40), (Color32{0, 0, 255, 255}));
  // Five pixels per texel: two in from the edge the sampler no longer reaches the red neighbour.
  EXPECT_EQ(At(picture, 42, 22), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(At(picture, 30, 40), (Color32{0, 0, 0, 255})) << "outside the image: the clear colour";
  EXPECT_EQ(renderer->lastDrawCalls(), 1);
}

// A renderer started in the background draws nothing until its context is ready and taken over; a
// frame that must be drawn (a screenshot's) waits for it, and what it draws is the same picture. One
// never started is not started to be destroyed.
TEST_F(RenderPixelsTest, ABackgroundStartDrawsOnceItsContextIsTakenOverAndTheSamePicture) {
  SKIP_WITHOUT_GL();
  auto image = ImageOfTheAtlasBlueHalf();
  // The reference picture, drawn by the fixture's renderer, which was not started in the
  // background.
  const auto expected = Draw();
  // Released before the next renderer is made, so that the two contexts do not exist side by side.
  renderer.reset();

  renderer = RendererStartedLater();
  Frame();
  renderer->RenderFrame();
  EXPECT_EQ(renderer->lastDrawCalls(), 0) << "drawn before it was started";
  EXPECT_EQ(renderer->lastList().runs().size(), 1u) << "still collected";
  renderer->StartInBackground();
  // From here a frame waits for the context instead of going undrawn, so the result below does not
  // depend on how long the start takes.
  renderer->RequireDrawing();
  const auto picture = Draw();
  EXPECT_EQ(renderer->lastDrawCalls(), 1);
  EXPECT_EQ(picture.pixels, expected.pixels);

  // Destroyed without a start, and with one under way.
  renderer = RendererStartedLater();
  renderer.reset();
  renderer = RendererStartedLater();
  renderer->StartInBackground();
  // Nothing is left to assert: the test passes when the destructor returns although the start may
  // still be running.
  renderer.reset();
}

TEST_F(RenderPixelsTest, ClipsAndStencilsKeepChildrenInsideTheirMasks) {
  SKIP_WITHOUT_GL();
  struct Case {
    const char* name;
    // Adds the mask under test to the frame's object. The lambdas below capture nothing, which is
    // what lets them convert to a plain function pointer.
    void (*mask)(GameObject& frame);
    Color32 frameInside, childOutside;
  };
  const Case cases[] = {
      {"rectangle mask",
       [](GameObject& f) { f.AddComponent<RectMask2D>(); },
       {0, 255, 0, 255},
       {0, 0, 0, 255}},
      {"stencil mask", [](GameObject& f) { f.AddComponent<Mask>(); }, {0, 255, 0, 255}, {0, 0, 0, 255}},
      {"hidden stencil mask",
       [](GameObject& f) { f.AddComponent<Mask>()->SetShowMaskGraphic(false); },
       {0, 255, 0, 255},
       {0, 0, 0, 255}},
      {"no mask", [](GameObject&) {}, {0, 255, 0, 255}, {0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine and renderer for each case, so that no frame or mask of the case before is
    // drawn into this picture.
    Engine::ResetForTests();
    SetUp();
    auto canvas = MakeCanvas();
    auto frame = MakeImage("frame", canvas, 40, 40, 40, 40);
    frame->SetColor(Color(1, 0, 0, 1));
    c.mask(*frame->gameObject());
    // Placed relative to the frame, the child covers 20 to 100 on both axes while the frame covers
    // 40 to 80. So (60, 60) lies in both, and (30, 30) in the child alone.
    auto child = MakeImage("child", frame, -20, -20, 80, 80);
    child->SetColor(Color(0, 1, 0, 1));
    auto picture = Draw();
    // Green in all four cases, as the child is drawn over the red frame; a hidden mask must not
    // hide its children as well.
    EXPECT_EQ(At(picture, 60, 60), c.frameInside);
    EXPECT_EQ(At(picture, 30, 30), c.childOutside);
  }
}

TEST_F(RenderPixelsTest, TheFileShadersCompileAndMaterialPropertiesReachTheirUniforms) {
  SKIP_WITHOUT_GL();
  for (const char* name : {"UI/Default", "UI/Default_Mask"}) {
    SCOPED_TRACE(name);
    auto shader = Shader::Find(name);
    ASSERT_TRUE(shader);
    EXPECT_FALSE(shader->code().empty());
    EXPECT_TRUE(renderer->Compile(*shader));
  }
  // A circular hole of radius 10 at the canvas's centre in a red cover.
  auto mask = std::make_shared<Material>(Shader::Find("UI/Default_Mask"));
  mask->SetVector("_Center", Vector4(0, 0, 0, 0));
  mask->SetInt("_IsCircle", 1);
  // The radius of the circle: the centre is inside it, and the point 15 to the right, probed
  // below, is outside.
  mask->SetFloat("_Silder", 10);
  auto canvas = MakeCanvas();
  auto cover = MakeImage("cover", canvas, 0, 0, WIDTH, HEIGHT);
  cover->SetColor(Color(1, 0, 0, 1));
  cover->SetMaterial(mask);
  auto picture = Draw();
  EXPECT_EQ(At(picture, WIDTH / 2, HEIGHT / 2), (Color32{0, 0, 0, 255})) << "inside the hole";
  EXPECT_EQ(At(picture, WIDTH / 2 + 15, HEIGHT / 2), (Color32{255, 0, 0, 255}));
  // The rectangular hole, 40 x 20.
  mask->SetInt("_IsCircle", 0);
  // The hole now reaches 20 to each side and 10 up and down, so 15 to the right falls inside and
  // 15 up falls outside. The first of these points was red under the circle, which shows that
  // values changed on a material already drawn reach the next frame.
  mask->SetVector("_Rect", Vector4(40, 20, 0, 0));
  picture = Draw();
  EXPECT_EQ(At(picture, WIDTH / 2 + 15, HEIGHT / 2), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(At(picture, WIDTH / 2, HEIGHT / 2 + 15), (Color32{255, 0, 0, 255}));
}

TEST_F(RenderPixelsTest, ACompileErrorIsLoggedWithTheShadersNameAndLine) {
  SKIP_WITHOUT_GL();
  auto broken = std::make_shared<Shader>("Test/Broken", std::vector<Shader::Property>{});
  broken->SetCode(
      "precision mediump float;\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
      "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = undefinedThing; }\n#endif\n",
      "Test/Broken.glsl");
  std::vector<std::string> errors;
  // The callback refers to the local `errors`, so it has to be removed before the test returns.
  Debug::SetLogCallback([&](const std::string& text, const std::string&, LogType type) {
    if (type == LogType::Error) errors.push_back(text);
  });
  EXPECT_FALSE(renderer->Compile(*broken));
  // How many messages one mistake makes is left open; what counts is that the second Compile adds
  // none.
  const size_t once = errors.size();
  EXPECT_FALSE(renderer->Compile(*broken));
  Debug::SetLogCallback(nullptr);
  // Guards the access to errors[0] that follows.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Shader \"Test/Broken\" (fragment stage), line 7:"), std::string::npos)
      << errors[0];
  EXPECT_EQ(errors.size(), once) << "compiled once: a second use logs nothing new";
}

namespace {

// An image whose vertices carry (0, 1, 0) in every extra channel: uv1 to uv3, normal and tangent.
class ChannelImage : public Image {
 protected:
  // Image builds its vertices first; each is then read back, changed in the extra channels alone
  // and stored again, so what Image wrote in the other fields stays as it was.
  void OnPopulateMesh(VertexHelper& vh) override {
    Image::OnPopulateMesh(vh);
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      v.uv1 = v.uv2 = v.uv3 = Vector4(0, 1, 0, 1);
      v.normal = Vector3(0, 1, 0);
      v.tangent = Vector4(0, 1, 0, 1);
      vh.SetUIVertex(v, i);
    }
  }
};

}  // namespace

TEST_F(RenderPixelsTest, ExtraVertexChannelsReachTheShaderOnlyWhenTheCanvasAsksForThem) {
  SKIP_WITHOUT_GL();
  using C = AdditionalCanvasShaderChannels;
  struct Case {
    const char* attribute;
    C channel;
    Color32 without;  // what the shader reads when the canvas does not ask: the builder's default
  };
  // Most channels read as black when not asked for. The tangent reads as red because its default
  // points along x; the shader clamps negative parts to 0, so they would not show.
  const Case cases[] = {
      {"a_TexCoord1", C::TexCoord1, {0, 0, 0, 255}}, {"a_TexCoord2", C::TexCoord2, {0, 0, 0, 255}},
      {"a_TexCoord3", C::TexCoord3, {0, 0, 0, 255}}, {"a_Normal", C::Normal, {0, 0, 0, 255}},
      {"a_Tangent", C::Tangent, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    // Paints the attribute's x, y and z as the colour.
    auto shader =
        std::make_shared<Shader>(std::string("Test/") + c.attribute, std::vector<Shader::Property>{});
    // The attribute is declared with the width of its channel: three components for the normal,
    // four for the others.
    const std::string type = c.channel == C::Normal ? "vec3" : "vec4";
    shader->SetCode(
        "precision highp float;\nuniform mat4 u_ViewProjection;\n#ifdef VERTEX\nin vec3 a_Position;\nin " +
            type + " " + c.attribute +
            ";\nout vec3 v;\nvoid main() { gl_Position = u_ViewProjection * vec4(a_Position, 1.0); v = " +
            c.attribute +
            ".xyz; }\n#endif\n#ifdef FRAGMENT\nin vec3 v;\nout vec4 o;\nvoid main() { o = vec4(max(v, "
            "0.0), 1.0); }\n#endif\n",
        "test");
    // The mesh carries the extra values in both rounds, so a difference in the picture can only
    // come from what the canvas asks for.
    for (bool asks : {false, true}) {
      SCOPED_TRACE(std::string(c.attribute) + (asks ? ", asked for" : ", not asked for"));
      Engine::ResetForTests();
      SetUp();
      auto canvas = MakeCanvas();
      // Asks for this one channel alone, so a value delivered through a neighbouring channel would
      // not pass.
      if (asks) canvas->SetAdditionalShaderChannels(static_cast<int>(c.channel));
      auto image = Place("image", canvas, 0, 0, WIDTH, HEIGHT)->AddComponent<ChannelImage>();
      image->SetMaterial(std::make_shared<Material>(shader));
      auto picture = Draw();
      // Green is the (0, 1, 0) that ChannelImage wrote, painted as a colour.
      EXPECT_EQ(At(picture, 10, 10), asks ? (Color32{0, 255, 0, 255}) : c.without);
    }
  }
}

namespace {

class OnGuiBox : public Behaviour {
 public:
  // GUI coordinates count down from the top edge, so the box covers y 10 to 40 below it.
  void OnGUI() override { GUI::Box(Rect(10, 10, 50, 30), GUIContent("")); }
};

}  // namespace

TEST_F(RenderPixelsTest, TheGuiIsDrawnOverTheCanvasesFromTheTopLeftCorner) {
  SKIP_WITHOUT_GL();
  // The pass is static and not owned by the fixture, so it is cleared before installing and again
  // at the end, or it would carry over into other tests.
  GUIPass::Reset();
  GUIPass::Install();
  RegisterImguiComponents();
  // A high sorting order, to show that the GUI still comes above it.
  auto canvas = MakeCanvas("canvas", 100);
  MakeImage("red", canvas, 0, 0, WIDTH, HEIGHT)->SetColor(Color(1, 0, 0, 1));
  GameObject::Create("gui")->AddComponent<OnGuiBox>();
  Frame();  // the behaviour starts; its OnGUI runs from this frame on
  auto picture = Draw();
  // The box is half-transparent black over the red, 10 pixels below the top edge.
  Color32 boxed = At(picture, 20, HEIGHT - 20);
  // Half of 255 is 127.5; the tolerance of 2 leaves room for rounding in the blend. The probe lies
  // 20 below the top edge, inside the box.
  EXPECT_NEAR(boxed.r, 128, 2);
  EXPECT_EQ(boxed.g, 0);
  // The same distance from the bottom edge. A GUI drawn upside down would cover this point, so
  // plain red here confirms the top-left origin.
  EXPECT_EQ(At(picture, 20, 20), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(renderer->lastList().runs().back().firstName, "GUI rect");
  GUIPass::Reset();
}

TEST_F(RenderPixelsTest, ACameraCanvasIsDrawnThroughItsCameraWhereItsGraphicsAreHit) {
  SKIP_WITHOUT_GL();
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Engine::ResetForTests();
    SetUp();
    auto cameraObject = GameObject::Create("camera");
    auto camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = orthographic;
    // Moved off the origin on x and y, so that a canvas that did not follow its camera would miss
    // the probes.
    cameraObject->transform()->SetPosition({3, 2, -10});
    auto canvas = MakeCanvas();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(5);
    MakeImage("blue", canvas, 30, 20, 40, 30)->SetColor(Color(0, 0, 1, 1));
    auto picture = Draw();
    // Hit testing and drawing are asked about the same pixel, as a click has to land on what is
    // seen there.
    EXPECT_EQ(HitNames({50, 35}), std::vector<std::string>{"blue"});
    EXPECT_EQ(At(picture, 50, 35), (Color32{0, 0, 255, 255}));
    // The image covers x 30 to 70 and y 20 to 50. This probe is two pixels inside its lower left
    // corner; the next two lie two pixels off its left edge and two above its top.
    EXPECT_EQ(At(picture, 32, 22), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(picture, 28, 35), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(At(picture, 50, 52), (Color32{0, 0, 0, 255}));
  }
}

// The scene's main camera says what shows behind the canvases; a camera that is not the main one
// does not, and without a main camera the renderer's own clear colour stays.
TEST_F(RenderPixelsTest, TheMainCamerasBackgroundColorIsWhatThePictureIsClearedTo) {
  SKIP_WITHOUT_GL();
  // The two cases differ in the tag alone. The colour 0.2, 0.4, 0.8 times 255 gives 51, 102, 204.
  struct Case {
    const char* name;
    const char* tag;
    Color32 expected;
  } cases[] = {
      {"main camera", "MainCamera", {51, 102, 204, 255}},
      {"another camera", "Untagged", {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetForTests();
    SetUp();
    // The camera comes from a scene document, so its tag and background colour take the path
    // through scene loading.
    auto doc = nlohmann::ordered_json::parse(R"({"objects": [{"name": "Camera", "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0.2, 0.4, 0.8, 1]}}]}]})");
    doc["objects"][0]["tag"] = c.tag;
    SceneManager::LoadSceneFromAsset(SceneAsset(doc), "Backdrop");
    auto canvas = MakeCanvas();
    MakeImage("white", canvas, 40, 40, 20, 20);
    auto picture = Draw();
    EXPECT_EQ(At(picture, 10, 10), c.expected);
    EXPECT_EQ(At(picture, 50, 50), (Color32{255, 255, 255, 255})) << "canvases are drawn over it";
  }
}

// Works on source text alone, so it needs neither the fixture nor a context and does not skip.
TEST(ShaderLibraryTest, UniformLinesDeclareTheShadersProperties) {
  auto properties = ShaderLibrary::DeclaredProperties(
      "uniform mat4 u_ViewProjection;\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\n"
      "uniform vec4 _Center;\nuniform highp float _Silder;\nuniform int _IsCircle;\nuniform vec4 _Color;\n");
  std::vector<std::pair<std::string, Shader::PropertyType>> got;
  for (const auto& p : properties)
    got.emplace_back(p.name, p.type);
  using T = Shader::PropertyType;
  // The list keeps the order of declaration. u_ViewProjection is left out, the second _Color adds
  // no entry, and a precision word before the type is passed over. Both _Color and _Center are
  // vec4, yet only the first counts as a colour.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, T>>{{"_MainTex", T::Texture},
                                                         {"_Color", T::Color},
                                                         {"_Center", T::Vector},
                                                         {"_Silder", T::Float},
                                                         {"_IsCircle", T::Int}}));
}
