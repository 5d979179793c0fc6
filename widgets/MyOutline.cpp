// The outline mesh effect.
#include "widgets/MyOutline.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/ui/Canvas.h"
#include "widgets/ColorManager.h"

using engine::UIVertex;
using engine::Vector2;

// Grows the triangles of a widget's mesh, packs outline data into their vertex channels and swaps
// in the material that reads them. Awake sets up material and canvas channels, then marks the
// vertices dirty; ModifyMesh later unpacks the mesh into the shared list, has _ProcessVertices
// rewrite it in place and packs it again. OnEnable and OnDisable swap the material so that it
// matches the mesh. The list is static, so its content holds only within one ModifyMesh call, and
// two calls must not overlap.
std::vector<UIVertex> MyOutline::m_VetexList;

namespace {

Vector2 Xy(const UIVertex& v) {
  return {v.position.x, v.position.y};
}
Vector2 Uv(const UIVertex& v) {
  return {v.uv0.x, v.uv0.y};
}

}  // namespace

void MyOutline::RegisterType() {
  engine::ComponentRegistry::Register<MyOutline>(TYPE_NAME);
}

std::string MyOutline::ShaderName() {
  return engine::Settings::Get(SHADER_SETTING, DEFAULT_SHADER);
}

void MyOutline::Awake() {
  awake_ = true;
  auto g = graphic();
  if (!g) return;
  UseOutlineMaterial();
  if (auto canvas = g->canvas()) {
    using Channel = engine::AdditionalCanvasShaderChannels;
    int read = canvas->additionalShaderChannels();
    int channels = read;
    // Only missing bits are added, so channels that are already on stay on.
    for (Channel c :
         {Channel::TexCoord1, Channel::TexCoord2, Channel::TexCoord3, Channel::Tangent, Channel::Normal})
      if ((read & static_cast<int>(c)) == 0) channels |= static_cast<int>(c);
    if (channels != read) canvas->SetAdditionalShaderChannels(channels);
  }
  _Refresh();
}

void MyOutline::UseOutlineMaterial() {
  auto g = graphic();
  if (!g) return;
  const std::string name = ShaderName();
  auto current = g->material();
  // A second call stops here, so the outline material is never recorded as the one to give back. A
  // material authored with this shader is kept too.
  if (current && current->shader() && current->shader()->name() == name) return;
  if (!outlineMaterial_) {
    auto shader = engine::Shader::Find(name);
    if (!shader) {
      engine::Debug::LogErrorf("{}: no outline shader \"{}\"; the widget keeps its material",
                               gameObject()->name(), name);
      // Nothing has been stored, so the next enable looks the shader up again.
      return;
    }
    outlineMaterial_ = std::make_shared<engine::Material>(shader);
  }
  replacedMaterial_ = current == engine::Graphic::defaultGraphicMaterial() ? nullptr : current;
  g->SetMaterial(outlineMaterial_);
}

void MyOutline::OnEnable() {
  // The first enable comes before Awake has looked at the widget; later ones put the outline back.
  if (awake_) UseOutlineMaterial();
  BaseMeshEffect::OnEnable();
}

void MyOutline::OnDisable() {
  auto g = graphic();
  // Takes back only its own material; one that other code has set since then stays.
  if (g && outlineMaterial_ && g->material() == outlineMaterial_) {
    g->SetMaterial(replacedMaterial_);
    replacedMaterial_ = nullptr;
  }
  BaseMeshEffect::OnDisable();
}

void MyOutline::_Refresh() {
  if (OutlineColorId != 0) OutlineColor = MyUtils::ColorManager::GetColorById(OutlineColorId);
  if (auto g = graphic()) g->SetVerticesDirty();
}

void MyOutline::ModifyMesh(engine::VertexHelper& vh) {
  // The engine passes meshes only through enabled effects; a direct call on a disabled one leaves
  // the mesh as it is, in step with the material given back on disable.
  if (!isActiveAndEnabled()) return;
  vh.GetUIVertexStream(m_VetexList);
  _ProcessVertices();
  vh.Clear();
  vh.AddUIVertexTriangleStream(m_VetexList);
}

void MyOutline::_ProcessVertices() {
  const float width = static_cast<float>(OutlineWidth);
  const engine::Vector3 normal{0, 0, width};
  const engine::Vector4 tangent{0, 0, OutlineColor.b, OutlineColor.a};
  const engine::Vector4 uv3{OutlineColor.r, OutlineColor.g, 0, 0};
  // The bound leaves an incomplete triangle alone: with 7 vertices, i takes 0 and 3, and vertex 6
  // is untouched.
  for (size_t i = 0; i + 3 <= m_VetexList.size(); i += 3) {
    UIVertex& p = m_VetexList[i];
    UIVertex& q = m_VetexList[i + 1];
    UIVertex& r = m_VetexList[i + 2];
    Vector2 pp = Xy(p), qp = Xy(q), rp = Xy(r);
    // The centre of the bounding box, not the mean of the vertices. Both halves of an upright quad
    // from (0,0) to (10,20) get (5,10), so the corners they share move alike and no seam opens.
    Vector2 center{(std::min({pp.x, qp.x, rp.x}) + std::max({pp.x, qp.x, rp.x})) * 0.5f,
                   (std::min({pp.y, qp.y, rp.y}) + std::max({pp.y, qp.y, rp.y})) * 0.5f};
    Vector2 ePQ = qp - pp;
    Vector2 eQR = rp - qp;
    float hPQ = std::abs(Vector2::Dot(ePQ.normalized(), Vector2::right()));
    float hQR = std::abs(Vector2::Dot(eQR.normalized(), Vector2::right()));
    Vector2 triX, triY, uvX, uvY;
    // The edge closer to horizontal gives the x scale. For p(0,0), q(0,20), r(10,20), hPQ is 0 and
    // hQR is 1, so QR serves x and PQ serves y. A tie also gives x to QR.
    if (hPQ > hQR) {
      triX = ePQ;
      triY = eQR;
      uvX = Uv(q) - Uv(p);
      uvY = Uv(r) - Uv(q);
    } else {
      triX = eQR;
      triY = ePQ;
      uvX = Uv(r) - Uv(q);
      uvY = Uv(q) - Uv(p);
    }
    // Taken before the vertex loop, because _SetNewPosAndUV changes uv0 and a later reading would
    // include the margin.
    Vector2 uvMin{std::min({p.uv0.x, q.uv0.x, r.uv0.x}), std::min({p.uv0.y, q.uv0.y, r.uv0.y})};
    Vector2 uvMax{std::max({p.uv0.x, q.uv0.x, r.uv0.x}), std::max({p.uv0.y, q.uv0.y, r.uv0.y})};
    // A triangle without extent along an edge (the empty quad of a space or of markup) has no texel
    // scale to stretch by and nothing to outline: it stays where it is, with the channels filled.
    const bool flat = triX.magnitude() < 1e-5f || triY.magnitude() < 1e-5f;
    const int w = flat ? 0 : OutlineWidth;
    // The texel scale is the triangle's, so it is worked out once for its three vertices.
    const Vector2 perX = flat ? Vector2() : UvPerUnit(triX, uvX, true);
    const Vector2 perY = flat ? Vector2() : UvPerUnit(triY, uvY, false);
    for (UIVertex* v : {&p, &q, &r}) {
      _SetNewPosAndUV(*v, w, center, perX, perY, uvMin, uvMax);
      v->normal = normal;
      v->tangent = tangent;
      v->uv3 = uv3;
    }
  }
}

// The sign makes the result independent of the edge's direction: edge (-10,0) with span (-0.5,0)
// gives (0.05,0), the same as the reversed edge. The edge must have length, which the caller's
// flat test ensures.
Vector2 MyOutline::UvPerUnit(Vector2 edge, Vector2 uvSpan, bool alongX) {
  const float sign = Vector2::Dot(edge, alongX ? Vector2::right() : Vector2::up()) > 0 ? 1.0f : -1.0f;
  return uvSpan * (sign / edge.magnitude());
}

// With width 2 and centre (5,10), a vertex at (10,20) moves to (12,22). Each axis of movement can
// change both uv0 components, which keeps rotated texture regions right. A coordinate equal to the
// centre's moves in the negative direction.
void MyOutline::_SetNewPosAndUV(UIVertex& vertex, int pOutLineWidth, Vector2 pPosCenter, Vector2 uvPerUnitU,
                                Vector2 uvPerUnitV, Vector2 pUVOriginMin, Vector2 pUVOriginMax) {
  const float dx = static_cast<float>(vertex.position.x > pPosCenter.x ? pOutLineWidth : -pOutLineWidth);
  const float dy = static_cast<float>(vertex.position.y > pPosCenter.y ? pOutLineWidth : -pOutLineWidth);
  vertex.position.x += dx;
  vertex.position.y += dy;
  vertex.uv0.x += uvPerUnitU.x * dx + uvPerUnitV.x * dy;
  vertex.uv0.y += uvPerUnitU.y * dx + uvPerUnitV.y * dy;
  vertex.uv1 = {pUVOriginMin.x, pUVOriginMin.y, 0, 0};
  vertex.uv2 = {pUVOriginMax.x, pUVOriginMax.y, 0, 0};
}

void MyOutline::Transfer(engine::Fields& f) {
  BaseMeshEffect::Transfer(f);
  f("OutlineColor", OutlineColor);
  f("OutlineColorId", OutlineColorId);
  f("OutlineWidth", OutlineWidth);
}
