// The gradient mesh effect.
#include "widgets/MyGradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace MyUtils {
namespace {

// Recolours a finished mesh by where each vertex lies along one axis. ModifyMesh first finds the
// mesh's extent from the triangle stream, then visits the indexed vertices, turns each position
// into a gradient time, and blends the gradient's colour there with the vertex's own. The blend is
// worked out in float colours and brought back to bytes at the end. Transfer stores the same
// settings, with the gradient as a nested document of colour and alpha keys.
float AxisOf(GradientType type, const engine::UIVertex& v) {
  return type == GradientType::Horizontal ? v.position.x : v.position.y;
}

// Clamping comes before the conversion because adding colours can pass 1: a sum of 1.4 becomes 255
// instead of overflowing the byte. Values are rounded, so 0.5 gives 128.
engine::Color32 ToBytes(engine::Color c) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

// The default runs from black at 0 to white at 1, opaque throughout. With the default Multiply
// blend it darkens the start of the mesh and leaves the colours at its end as they were.
MyGradient::MyGradient()
    : _effectGradient({{engine::Color::black(), 0}, {engine::Color::white(), 1}}, {{1, 0}, {1, 1}}) {}

void MyGradient::RegisterType() {
  engine::ComponentRegistry::Register<MyGradient>(TYPE_NAME);
}

engine::Color MyGradient::BlendColor(GradientBlend mode, engine::Color a, engine::Color b) {
  switch (mode) {
    case GradientBlend::Add:
      return a + b;
    case GradientBlend::Multiply:
      return a * b;
    case GradientBlend::Override:
      break;
  }
  // Override lands here, and so does a mode value outside the enum, which a document could hold.
  return b;
}

void MyGradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  // A type outside the two known axes leaves the mesh untouched.
  if (_gradientType != GradientType::Horizontal && _gradientType != GradientType::Vertical) return;

  std::vector<engine::UIVertex> triangles;
  vh.GetUIVertexStream(triangles);
  if (triangles.empty()) return;
  float min = AxisOf(_gradientType, triangles[0]);
  float max = min;
  // Vertex 0 has already seeded both bounds, so the walk down ends at 1. Since i is unsigned, a
  // condition of i >= 0 would never become false.
  for (size_t i = triangles.size() - 1; i >= 1; --i) {
    float s = AxisOf(_gradientType, triangles[i]);
    if (s > max) {
      max = s;
    } else if (s < min) {
      min = s;
    }
  }
  // A mesh with no extent along the axis (a single column or row of vertices) sits at the
  // gradient's start rather than dividing by zero.
  float extent = max - min;
  float scale = extent > 0 ? 1.0f / extent : 0.0f;

  engine::UIVertex vertex;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(vertex, i);
    // For x from -50 to 50 the scale is 0.01, so a vertex at x = 0 gets 0.5, or 0.3 with an offset
    // of 0.2. An offset can push t outside 0 to 1, and Evaluate receives it as it is.
    float t = scale * (AxisOf(_gradientType, vertex) - min) - _offset;
    engine::Color g = _effectGradient.Evaluate(t);
    vertex.color = ToBytes(BlendColor(static_cast<engine::Color>(vertex.color), g));
    vh.SetUIVertex(vertex, i);
  }
}

void MyGradient::Transfer(engine::Fields& f) {
  BaseMeshEffect::Transfer(f);
  f("_gradientType", _gradientType);
  f("_blendMode", _blendMode);
  f("_offset", _offset);
  // The gradient is written as {"colorKeys": [{"color", "time"}...], "alphaKeys": [{"alpha", "time"}...]}.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  engine::ReferenceContext& context = f.context();
  if (f.writing()) {
    nlohmann::ordered_json colorKeys = nlohmann::ordered_json::array();
    nlohmann::ordered_json alphaKeys = nlohmann::ordered_json::array();
    for (const auto& key : _effectGradient.colorKeys()) {
      nlohmann::ordered_json item = nlohmann::ordered_json::object();
      engine::Fields inner(engine::Fields::Mode::Write, item, context);
      // Copies are passed because the keys are const here, while the same call fills its argument
      // when reading.
      engine::Color color = key.color;
      float time = key.time;
      inner("color", color);
      inner("time", time);
      colorKeys.push_back(std::move(item));
    }
    for (const auto& key : _effectGradient.alphaKeys())
      alphaKeys.push_back({{"alpha", key.alpha}, {"time", key.time}});
    doc["colorKeys"] = std::move(colorKeys);
    doc["alphaKeys"] = std::move(alphaKeys);
    f("_effectGradient", doc);
    return;
  }
  // A document without a gradient keeps the one already set.
  if (!f.Has("_effectGradient")) return;
  f("_effectGradient", doc);
  std::vector<engine::GradientColorKey> colors;
  std::vector<engine::GradientAlphaKey> alphas;
  if (doc.contains("colorKeys") && doc["colorKeys"].is_array()) {
    for (auto& item : doc["colorKeys"]) {
      engine::Fields inner(engine::Fields::Mode::Read, item, context);
      engine::GradientColorKey key;
      inner("color", key.color);
      inner("time", key.time);
      colors.push_back(key);
    }
  }
  if (doc.contains("alphaKeys") && doc["alphaKeys"].is_array()) {
    for (auto& item : doc["alphaKeys"]) {
      // Read like the colour keys, so a key of the wrong shape is logged and keeps its defaults.
      engine::Fields inner(engine::Fields::Mode::Read, item, context);
      engine::GradientAlphaKey key;
      inner("alpha", key.alpha);
      inner("time", key.time);
      alphas.push_back(key);
    }
  }
  // Both lists need at least one key; otherwise the present gradient stays whole instead of being
  // half replaced.
  if (!colors.empty() && !alphas.empty()) _effectGradient.SetKeys(std::move(colors), std::move(alphas));
}

}  // namespace MyUtils
