// FrameCollector: canvases, graphics, masks, line renderers and GUI commands as draw runs.
#include "engine/render/FrameCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/imgui/GUIPass.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

// How far in front of and behind the screen overlay content may lie before it is clipped.
constexpr float OVERLAY_DEPTH = 10000;

// Bakes the object's transform into the position here, so a run needs only its view-projection
// matrix when drawn. The normal and tangent are copied as they are and stay in the mesh's own
// space. `alpha` has to lie in 0 to 1, or the scaled value would not fit the byte it is stored in.
RenderVertex ToVertex(const UIVertex& v, const Matrix4x4& toWorld, float alpha) {
  RenderVertex out{};
  Vector3 p = toWorld.MultiplyPoint3x4(v.position);
  out.position[0] = p.x;
  out.position[1] = p.y;
  out.position[2] = p.z;
  out.color[0] = v.color.r;
  out.color[1] = v.color.g;
  out.color[2] = v.color.b;
  // Rounds to the nearest step instead of cutting off: 255 at half opacity is 127.5 and becomes
  // 128.
  out.color[3] = static_cast<uint8_t>(std::lround(static_cast<float>(v.color.a) * alpha));
  auto copy4 = [](float* to, const Vector4& from) {
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
    to[3] = from.w;
  };
  copy4(out.uv0, v.uv0);
  copy4(out.uv1, v.uv1);
  copy4(out.uv2, v.uv2);
  copy4(out.uv3, v.uv3);
  copy4(out.tangent, v.tangent);
  out.normal[0] = v.normal.x;
  out.normal[1] = v.normal.y;
  out.normal[2] = v.normal.z;
  return out;
}

// The opacity canvas groups give an object: the product of their alphas up to the first group that
// ignores its parents.
float GroupAlpha(const GameObject& object) {
  // The walk starts at the object itself, so its own groups count too. With 0.5 on the object and
  // 0.5 on its parent the result is 0.25; if the object's group ignores its parents, it is 0.5.
  float alpha = 1;
  for (auto t = object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (auto& group : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (group->IsDestroyed() || !group->isActiveAndEnabled()) continue;
      alpha *= Mathf::Clamp01(group->alpha);
      // Only marks the end: the other groups on this same object still multiply in before the walk
      // stops.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return alpha;
}

// The world rectangle's pixels as the projection puts them on a `width` x `height` framebuffer.
PixelRect ToPixels(const Rect& world, const Matrix4x4& viewProjection, int width, int height) {
  // The box starts inside out, so the first projected corner sets all four edges. All corners are
  // needed because a turned camera can make any of them the outermost; the result is then the
  // upright box around the shape.
  float xMin = 1e30f, yMin = 1e30f, xMax = -1e30f, yMax = -1e30f;
  const Vector3 corners[4] = {{world.xMin(), world.yMin(), 0},
                              {world.xMin(), world.yMax(), 0},
                              {world.xMax(), world.yMax(), 0},
                              {world.xMax(), world.yMin(), 0}};
  for (const auto& c : corners) {
    Vector3 ndc = viewProjection.MultiplyPoint(c);
    // Maps the projection's -1 to 1 onto the framebuffer: 0 on a width of 800 lands at 400.
    float x = (ndc.x + 1) / 2 * static_cast<float>(width), y = (ndc.y + 1) / 2 * static_cast<float>(height);
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  PixelRect r;
  // Both edges are clamped before the size is taken, so the size cannot go negative. Edges at -50
  // and 100 give x 0 and width 100; a rectangle wholly off to the left gives width 0.
  r.x = std::clamp(static_cast<int>(std::lround(xMin)), 0, width);
  r.y = std::clamp(static_cast<int>(std::lround(yMin)), 0, height);
  r.width = std::clamp(static_cast<int>(std::lround(xMax)), 0, width) - r.x;
  r.height = std::clamp(static_cast<int>(std::lround(yMax)), 0, height) - r.y;
  return r;
}

// A canvas drawn as a unit: a root canvas, or a nested one that sorts on its own.
struct Layer {
  std::shared_ptr<Canvas> canvas;
  int sortingOrder = 0;
  size_t found = 0;
};

// Appends runs to the list in the order its methods are called, which is the order they are drawn.
// `base_` holds the state shared by the canvas being walked, while `vertices_` and `indices_` are
// scratch buffers that each run clears and refills.
class Walk {
 public:
  Walk(RenderList& list, int width, int height) : list_(list), width_(width), height_(height) {}

  // Sets up `base_` before the walk, since DrawGraphic copies it for each graphic. A nested canvas
  // still takes its canvas space from the root canvas. Passing true to Visit keeps a canvas that
  // sorts on its own from being skipped at its own object.
  void DrawCanvas(const Canvas& canvas, const Matrix4x4& viewProjection) {
    base_ = DrawState{};
    base_.viewProjection = viewProjection;
    base_.shaderChannels = canvas.additionalShaderChannels();
    base_.worldToCanvas = canvas.rootCanvas()->transform()->worldToLocalMatrix();
    Visit(canvas.gameObject(), true);
  }

  // Line vertices are taken as world positions already, hence the identity matrix below. Lines
  // start from a fresh state, so they take no stencil or scissor from a canvas.
  void DrawLine(LineRenderer& line, const Matrix4x4& viewProjection) {
    const Mesh& mesh = line.mesh();
    if (mesh.triangles.empty()) return;
    DrawState state;
    state.viewProjection = viewProjection;
    state.material = line.sharedMaterial() ? line.sharedMaterial() : Graphic::defaultGraphicMaterial();
    state.texture = state.material->mainTexture();
    vertices_.clear();
    for (int i = 0; i < mesh.vertexCount(); ++i) {
      UIVertex v;
      v.position = mesh.vertices[static_cast<size_t>(i)];
      // Colours and texture coordinates may be fewer than the vertices; those left over keep the
      // defaults of UIVertex.
      if (static_cast<size_t>(i) < mesh.colors.size())
        v.color = static_cast<Color32>(mesh.colors[static_cast<size_t>(i)]);
      if (static_cast<size_t>(i) < mesh.uv.size())
        v.uv0 = Vector4(mesh.uv[static_cast<size_t>(i)].x, mesh.uv[static_cast<size_t>(i)].y, 0, 0);
      vertices_.push_back(ToVertex(v, Matrix4x4::identity(), 1));
    }
    list_.Add(state, vertices_, mesh.triangles, line.gameObject()->name());
  }

  // Makes one run per visible command, in the order issued. Push and pop commands are passed over
  // because every command carries the clip it is drawn with.
  void DrawGui() {
    const auto& commands = GUIPass::drawCommands();
    if (commands.empty()) return;
    DrawState state;
    state.viewProjection = FrameCollector::PixelProjection(width_, height_);
    state.material = Graphic::defaultGraphicMaterial();
    for (const auto& c : commands) {
      if (c.kind == GUIDrawCommand::Kind::PushClip || c.kind == GUIDrawCommand::Kind::PopClip) continue;
      state.scissor = GuiClip(c.clip);
      // An empty scissor lets no pixel through, so the command is dropped before its font is
      // loaded or its glyphs are laid out.
      if (state.scissor && (state.scissor->width <= 0 || state.scissor->height <= 0)) continue;
      vertices_.clear();
      indices_.clear();
      if (c.kind == GUIDrawCommand::Kind::Rect) {
        // `state` is carried from command to command, so a rectangle that follows text must drop
        // the glyph atlas again.
        state.texture = nullptr;
        AddQuad(GuiToWorld(c.rect), Vector4(0, 0, 1, 1), static_cast<Color32>(c.color));
      } else {
        auto font = Font::Load(c.font);
        if (!font) continue;
        state.texture = GlyphAtlas::Shared().texture();
        GuiText(*font, c);
      }
      list_.Add(state, vertices_, indices_, c.kind == GUIDrawCommand::Kind::Rect ? "GUI rect" : c.text);
    }
  }

 private:
  // Draws an object's own graphics, then its children, then closes the mask level if one was
  // opened. An inactive object ends the walk for its whole subtree. A nested canvas that does not
  // sort on its own is drawn in place, as part of its parent.
  void Visit(const std::shared_ptr<GameObject>& object, bool isRoot) {
    if (IsNull(object) || !object->activeInHierarchy()) return;
    if (!isRoot) {
      auto nested = object->GetComponent<Canvas>();
      // Collect lists this canvas as a layer of its own, so going on here would draw its subtree
      // twice.
      if (nested && nested->isActiveAndEnabled() && nested->overrideSorting()) return;  // its own layer
    }
    std::shared_ptr<Graphic> maskGraphic;
    Mask::StencilState maskState;
    for (auto& component : object->components()) {
      auto graphic = std::dynamic_pointer_cast<Graphic>(component);
      if (!graphic || !graphic->isActiveAndEnabled()) continue;
      Mask::StencilState stencil = Mask::StencilFor(*graphic);
      // Kept until the children are done, when the same graphic and state are needed to lower the
      // stencil again.
      if (stencil.writesStencil && !maskGraphic) {
        maskGraphic = graphic;
        maskState = stencil;
      }
      DrawGraphic(*graphic, stencil,
                  stencil.writesStencil ? StencilMode::Push
                  : stencil.depth > 0   ? StencilMode::Test
                                        : StencilMode::Off);
    }
    for (auto& child : object->ChildObjects())
      Visit(child, false);
    // The mask's level ends with its children: the mask graphic lowers the stencil where it raised it.
    if (maskGraphic) {
      Mask::StencilState pop = maskState;
      pop.drawsColor = false;
      DrawGraphic(*maskGraphic, pop, StencilMode::Pop);
    }
  }

  // Turns one graphic into a run. A mask passes through here twice, for Push and for Pop, and the
  // early returns must decide the same both times, or the stencil would stay raised for whatever
  // follows.
  void DrawGraphic(const Graphic& graphic, const Mask::StencilState& stencil, StencilMode mode) {
    const UIMesh& mesh = graphic.mesh();
    if (mesh.indices.empty()) return;
    DrawState state = base_;
    if (auto clip = RectMask2D::ClipFor(graphic)) {
      if (clip->culled) return;
      state.scissor = ToPixels(clip->rect, state.viewProjection, width_, height_);
    }
    state.material = graphic.materialForRendering();
    state.texture = graphic.mainTexture();
    state.stencil = mode;
    // Push works on the level the mask sits at and Pop on the one it raised: a mask at depth 0
    // pushes with reference 0 and pops with 1.
    state.stencilRef = mode == StencilMode::Pop ? stencil.depth + 1 : stencil.depth;
    state.colorWrite = mode == StencilMode::Pop ? false : stencil.drawsColor;
    float alpha = GroupAlpha(*graphic.gameObject());
    // A fully transparent mask still has to raise and lower the stencil for its children, so only
    // graphics that do not use the stencil are skipped.
    if (alpha <= 0 && mode == StencilMode::Off) return;
    Matrix4x4 toWorld = graphic.transform()->localToWorldMatrix();
    vertices_.clear();
    for (const auto& v : mesh.vertices)
      vertices_.push_back(ToVertex(v, toWorld, alpha));
    list_.Add(state, vertices_, mesh.indices, graphic.gameObject()->name());
  }

  // A rectangle at the origin without size stands for no clipping at all. An empty one elsewhere,
  // such as x 10, y 20 with no size, is a real clip that hides everything, and DrawGui skips its
  // command.
  std::optional<PixelRect> GuiClip(const Rect& clip) const {
    if (clip.width <= 0 && clip.height <= 0 && clip.x == 0 && clip.y == 0) return std::nullopt;
    Rect world = GuiToWorld(clip);
    return ToPixels(world, FrameCollector::PixelProjection(width_, height_), width_, height_);
  }

  // GUI rectangles run from the top-left corner, y down; the framebuffer's from the bottom-left.
  Rect GuiToWorld(const Rect& r) const {
    // The result's y is the lower edge: on a height of 600, a rectangle at y 10 and 20 high starts
    // at 570.
    return Rect(r.x, static_cast<float>(height_) - r.y - r.height, r.width, r.height);
  }

  // Corners run from bottom left over top left and top right to bottom right; `uv` holds the
  // bottom-left coordinates in x and y and the top-right ones in z and w. Indices count from the
  // vertices already there, so all glyphs of a text share one run.
  void AddQuad(const Rect& r, const Vector4& uv, Color32 color) {
    const int base = static_cast<int>(vertices_.size());
    const Vector3 corners[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    const Vector4 uvs[4] = {{uv.x, uv.y, 0, 0}, {uv.x, uv.w, 0, 0}, {uv.z, uv.w, 0, 0}, {uv.z, uv.y, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      UIVertex v;
      v.position = corners[k];
      v.color = color;
      v.uv0 = uvs[k];
      vertices_.push_back(ToVertex(v, Matrix4x4::identity(), 1));
    }
    // Two triangles that share the diagonal from corner 0 to corner 2; the second quad of a run
    // gets 4, 5, 6, 6, 7, 4.
    for (int i : {0, 1, 2, 2, 3, 0})
      indices_.push_back(base + i);
  }

  // One line of GUI text, vertically centred in its rectangle, from its left edge.
  void GuiText(Font& font, const GUIDrawCommand& c) {
    const int size = c.fontSize > 0 ? c.fontSize : 14;
    Rect box = GuiToWorld(c.rect);
    float ascender = font.Ascender(size), lineHeight = font.LineHeight(size);
    // World y grows upwards, so the line's top is found first and the ascender taken off it. For a
    // box at y 100 and 30 high, with a line height of 20 and an ascender of 15, the top is 125 and
    // the baseline 110.
    float baseline = box.y + (box.height + lineHeight) / 2 - ascender;
    float pen = box.x;
    const std::string& s = c.text;
    // DecodeUtf8 moves `i` on, by at least one byte each time, so the loop needs no step of its
    // own and ends even on malformed text.
    for (size_t i = 0; i < s.size();) {
      char32_t cp = DecodeUtf8(s, i);
      GlyphMetrics g = font.Glyph(cp, size);
      // A glyph without a picture, such as a space, adds no quad but still moves the pen.
      if (g.width > 0 && g.height > 0) {
        Vector4 uv = GlyphAtlas::Shared().Find(font, cp, size, g);
        Rect r(pen + g.bearingX, baseline + g.bearingY - g.height, g.width, g.height);
        AddQuad(r, uv, static_cast<Color32>(c.color));
      }
      pen += g.advance;
    }
  }

  // Reads the code point that starts at `i` and leaves `i` behind it; `i` must be inside the
  // string.
  static char32_t DecodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    // The lead byte's top bits give the number of bytes that follow: 0xC3 announces one. A byte
    // that cannot lead, such as 0x80, gives -1.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    // A bad lead byte, or a sequence cut off by the end of the string, yields the replacement
    // character and uses up one byte, so decoding picks up again at the next.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      ++i;
      return 0xFFFD;
    }
    // Keeps the lead byte's payload, 5, 4 or 3 bits for one, two or three following bytes. For C3
    // A9 that is 3; shifted by 6 and joined with 0x29 it gives 0xE9.
    char32_t cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    return cp;
  }

  RenderList& list_;
  int width_, height_;
  DrawState base_;
  std::vector<RenderVertex> vertices_;
  std::vector<int> indices_;
};

// The order matters: it settles which of two canvases with equal sorting order is drawn first.
// Objects kept across scene loads come last, so they land on top in such a tie.
std::vector<std::shared_ptr<GameObject>> AllRoots() {
  std::vector<std::shared_ptr<GameObject>> roots;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) {
    Scene scene = SceneManager::GetSceneAt(i);
    if (!scene.IsValid()) continue;
    for (auto& root : scene.GetRootGameObjects())
      roots.push_back(root);
  }
  if (Scene kept = SceneManager::DontDestroyOnLoadScene(); kept.IsValid()) {
    for (auto& root : kept.GetRootGameObjects())
      roots.push_back(root);
  }
  return roots;
}

}  // namespace

// The origin is the bottom-left pixel corner, and the near plane is negative so that content on
// either side of z 0 stays visible.
Matrix4x4 FrameCollector::PixelProjection(int width, int height) {
  return Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -OVERLAY_DEPTH,
                          OVERLAY_DEPTH);
}

// Gathers canvases and lines from all roots before drawing any, so that sorting orders compare
// across scenes and not just within one root.
void FrameCollector::Collect(RenderList& list, int width, int height) {
  list.Clear();
  std::vector<Layer> layers;
  std::vector<std::shared_ptr<LineRenderer>> lines;
  for (auto& root : AllRoots()) {
    if (IsNull(root) || !root->activeInHierarchy()) continue;
    for (auto& canvas : root->GetComponentsInChildren<Canvas>()) {
      if (!canvas->isActiveAndEnabled()) continue;
      // Other nested canvases get no layer; Visit reaches them through the canvas above them.
      if (canvas->isRootCanvas() || canvas->overrideSorting())
        layers.push_back({canvas, canvas->sortingOrder(), layers.size()});
    }
    for (auto& line : root->GetComponentsInChildren<LineRenderer>())
      if (line->isActiveAndEnabled()) lines.push_back(line);
  }
  // Has to be a stable sort, as layers with equal orders are told apart only by the order they
  // were gathered in.
  std::stable_sort(layers.begin(), layers.end(),
                   [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a->sortingOrder() < b->sortingOrder(); });

  // A canvas goes with the camera that shows it; overlay canvases (and camera canvases without a
  // camera) go over every camera's picture.
  auto cameraOf = [](const Layer& layer) -> Camera* {
    auto root = layer.canvas->rootCanvas();
    if (root->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    return layer.canvas->eventCamera();
  };
  Walk walk(list, width, height);
  auto cameras = Camera::allCameras();
  // Cameras with a lower depth go first, so the picture of a higher one lies over theirs.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const auto& a, const auto& b) { return a->depth < b->depth; });
  if (cameras.empty()) {
    // Without a camera, lines are drawn as overlay content, one world unit per pixel.
    for (auto& line : lines)
      walk.DrawLine(*line, PixelProjection(width, height));
  }
  for (auto& camera : cameras) {
    // The view matrix stands on the right because it applies first: world to camera, then camera
    // to clip space.
    Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    for (auto& line : lines)
      walk.DrawLine(*line, viewProjection);
    for (auto& layer : layers)
      if (cameraOf(layer) == camera.get()) walk.DrawCanvas(*layer.canvas, viewProjection);
  }
  for (auto& layer : layers)
    if (!cameraOf(layer)) walk.DrawCanvas(*layer.canvas, PixelProjection(width, height));
  walk.DrawGui();
}

}  // namespace engine
