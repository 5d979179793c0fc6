#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/VertexHelper.h"

using engine::UIVertex;
using engine::Vector3;
using engine::VertexHelper;

namespace {
UIVertex At(float x, float y) {
  UIVertex v;
  v.position = Vector3(x, y, 0);
  return v;
}
}  // namespace

TEST(VertexHelper, QuadBecomesTwoTrianglesAndStreamsBackInTriangleOrder) {
  VertexHelper vh;
  const UIVertex quad[4] = {At(0, 0), At(0, 1), At(1, 1), At(1, 0)};
  vh.AddUIVertexQuad(quad);
  EXPECT_EQ(vh.currentVertCount(), 4);
  EXPECT_EQ(vh.currentIndexCount(), 6);

  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 6u);
  EXPECT_EQ(stream[2].position, Vector3(1, 1, 0));
  EXPECT_EQ(stream[5].position, Vector3(0, 0, 0));

  // A modifier that rewrites the stream (as outline effects do) replaces the content.
  stream.insert(stream.end(), stream.begin(), stream.end());
  vh.AddUIVertexTriangleStream(stream);
  EXPECT_EQ(vh.currentVertCount(), 12);
  EXPECT_EQ(vh.currentIndexCount(), 12);
}

TEST(VertexHelper, OutOfRangeIndicesAreRefusedWithTheValidRange) {
  VertexHelper vh;
  vh.AddVert(At(0, 0));
  vh.AddVert(At(1, 0));
  UIVertex v;
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"read past the end", [&] { vh.PopulateUIVertex(v, 2); }},
      {"negative read", [&] { vh.PopulateUIVertex(v, -1); }},
      {"write past the end", [&] { vh.SetUIVertex(v, 5); }},
      {"triangle on a missing vertex", [&] { vh.AddTriangle(0, 1, 2); }},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find("0..1"), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_EQ(vh.currentIndexCount(), 0);
}
