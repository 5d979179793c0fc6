// The text widget's mesh and metrics with the machine's real font.
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Scrollbar.h"

namespace {

class TextTest : public UiTest {
 protected:
  // Font size is fixed at 20 for each label, so widths and heights taken from different labels can
  // be compared directly.
  std::shared_ptr<engine::Text> MakeText(const std::string& content) {
    auto canvas = MakeCanvas();
    auto go = Place("Label", canvas, 0, 0, 400, 100);
    auto text = go->AddComponent<engine::Text>();
    text->SetFontSize(20);
    text->SetText(content);
    return text;
  }
  static int Quads(const std::shared_ptr<engine::Text>& text) {
    // The mesh is rebuilt here by hand, so no frame has to run before the vertices are counted,
    // four to a quad.
    text->UpdateGeometry();
    return static_cast<int>(text->mesh().vertices.size() / 4);
  }
};

TEST_F(TextTest, EmitsOneQuadPerUtf16UnitIncludingSpacesMarkupAndSurrogates) {
  struct Case {
    const char* text;
    int units;
  };
  // Counts are neither bytes nor visible glyphs: the two Chinese characters take six UTF-8 bytes
  // but count 2, and the tagged one counts 15 for the opening tag, 1 for the glyph and 8 for the
  // closing tag.
  const Case cases[] = {
      {"abc", 3},       {"a b", 3},
      {"登录", 2},      {"<color=#FF0000>红</color>", 24},
      {"a\nb", 3},      {"\xF0\x9F\x98\x80", 2},  // one emoji, a surrogate pair
      {"<notatag>", 9}, {"", 0},
  };
  // ASSERT ends the test at once, so a missing font gives one failure rather than one for each
  // case.
  ASSERT_TRUE(engine::Font::Load()) << "a system font is needed";
  for (const auto& c : cases) {
    auto text = MakeText(c.text);
    EXPECT_EQ(text->characterCount(), c.units) << c.text;
    EXPECT_EQ(Quads(text), c.units) << c.text;
  }
}

TEST_F(TextTest, PreferredWidthCountsVisibleGlyphsOnlyAndColourMarkupTints) {
  auto plain = MakeText("红字");
  auto marked = MakeText("<color=#FF0000>红</color>字");
  EXPECT_GT(plain->preferredWidth(), 0);
  EXPECT_FLOAT_EQ(plain->preferredWidth(), marked->preferredWidth());
  marked->UpdateGeometry();
  const auto& v = marked->mesh().vertices;
  // The glyph inside the colour tag is red, the one after it keeps the widget's white.
  size_t inside = 15 * 4, after = 24 * 4;
  // Both offsets rest on tags having quads too: the opening tag fills quads 0 to 14, the red glyph
  // is quad 15, the closing tag 16 to 23 and the white glyph 24. This check keeps the two reads
  // below inside the mesh.
  ASSERT_GT(v.size(), after);
  EXPECT_EQ(v[inside].color, engine::Color32(255, 0, 0, 255));
  EXPECT_EQ(v[after].color, engine::Color32(255, 255, 255, 255));
  // The second line is shorter than the first, so the width has to be that of the widest line, not
  // a sum.
  auto twoLines = MakeText("红字\n红");
  EXPECT_FLOAT_EQ(twoLines->preferredWidth(), plain->preferredWidth());
  EXPECT_GT(twoLines->preferredHeight(), plain->preferredHeight());
}

TEST_F(TextTest, ScrollbarClampsItsSizeAndValue) {
  auto go = engine::GameObject::Create("Bar");
  auto bar = go->AddComponent<engine::Scrollbar>();
  bar->SetSize(1.5f);
  EXPECT_FLOAT_EQ(bar->size(), 1);
  bar->SetSize(-1);
  EXPECT_FLOAT_EQ(bar->size(), 0);
  bar->SetValue(0.25f);
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

}  // namespace
