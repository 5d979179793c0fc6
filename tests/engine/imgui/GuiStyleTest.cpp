// Styles measure and wrap text with the machine's real font; skins come from scene documents.
#include <gtest/gtest.h>

#include <filesystem>

#include "GuiFixture.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/SceneManager.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUISkin.h"
#include "engine/imgui/GUIStyle.h"

using namespace engine;

namespace {

const char* MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class GuiStyle : public GuiTest {
 protected:
  // A monospaced style, so a width can be given in characters.
  static std::shared_ptr<GUIStyle> Mono() {
    auto s = std::make_shared<GUIStyle>();
    s->font = MONO;
    s->fontSize = 20;
    s->wordWrap = true;
    s->normal->textColor = Color::white();
    return s;
  }
};

using Lines = std::vector<std::string>;

TEST_F(GuiStyle, WordWrapBreaksBetweenWordsAndSplitsWordsWiderThanTheLine) {
  ASSERT_TRUE(std::filesystem::exists(MONO)) << "the DejaVu fonts are needed";
  auto style = Mono();
  float ch = style->TextWidth("x");
  ASSERT_GT(ch, 0);
  struct Case {
    float chars;  // the line's width, in characters
    Lines lines;
  };
  const std::string text = "the quick brown fox jumps";
  const Case cases[] = {
      {25, {"the quick brown fox jumps"}},
      {24.5f, {"the quick brown fox", "jumps"}},
      {19, {"the quick brown fox", "jumps"}},
      {10, {"the quick", "brown fox", "jumps"}},
      {9, {"the quick", "brown fox", "jumps"}},
      {8.9f, {"the", "quick", "brown", "fox", "jumps"}},
      {5, {"the", "quick", "brown", "fox", "jumps"}},
      {3, {"the", "qui", "ck", "bro", "wn", "fox", "jum", "ps"}},
  };
  for (const Case& c : cases) {
    float width = c.chars * ch + 0.01f;
    EXPECT_EQ(style->Lines(text, width), c.lines) << c.chars << " characters";
    // A wrapped label shows the same lines, one text run each, a line height apart.
    SetUp();
    OnGui([&] { GUI::Label(Rect(0, 0, width, 400), GUIContent(text), style); });
    Frame();
    EXPECT_EQ(Texts(), c.lines) << c.chars << " characters";
    auto runs = Commands(GUIDrawCommand::Kind::Text);
    for (size_t i = 0; i < runs.size(); ++i)
      EXPECT_FLOAT_EQ(runs[i].rect.y, static_cast<float>(i) * style->lineHeight());
    TearDown();
  }
  // Line breaks in the text always break; without word wrap nothing else does.
  EXPECT_EQ(style->Lines("one two\nthree", 5 * ch), (Lines{"one", "two", "three"}));
  style->wordWrap = false;
  EXPECT_EQ(style->Lines("one two\nthree", 5 * ch), (Lines{"one two", "three"}));
}

TEST_F(GuiStyle, SizesCountPaddingLinesAndShownTextOnly) {
  auto style = Mono();
  style->wordWrap = false;
  style->padding = RectOffset(3, 5, 2, 4);
  float ch = style->TextWidth("x");
  float lh = style->lineHeight();
  EXPECT_EQ(style->CalcSize(GUIContent("abcd")), Vector2(4 * ch + 8, lh + 6));
  EXPECT_EQ(style->CalcSize(GUIContent("ab\nabcdef")), Vector2(6 * ch + 8, 2 * lh + 6));
  // Markup is not shown, so it takes no room; other angle brackets are text.
  EXPECT_EQ(style->DisplayText("<color=#FF0000>red</color> <b>bold</b>"), "red bold");
  EXPECT_EQ(style->DisplayText("a <notatag> b"), "a <notatag> b");
  EXPECT_FLOAT_EQ(style->TextWidth("<i>ab</i>"), 2 * ch);
  style->richText = false;
  EXPECT_FLOAT_EQ(style->TextWidth("<i>ab</i>"), 9 * ch);
  style->wordWrap = true;
  EXPECT_FLOAT_EQ(style->CalcHeight(GUIContent("aa bb cc"), 5 * ch + 8.01f), 2 * lh + 6);
  // A copy does not share its states with the original.
  auto copy = GUIStyle::Copy(*style);
  copy->normal->textColor = Color::red();
  EXPECT_EQ(style->normal->textColor, Color::white());
}

TEST_F(GuiStyle, ASkinInTheSceneRestylesTheGuiWhileEnabled) {
  auto document = nlohmann::ordered_json::parse(R"({
    "objects": [{"name": "Skin", "components": [{"type": "GUISkin", "fields": {
      "fontSize": 18,
      "label": {"fontSize": 25, "textColor": [1, 0, 0, 1], "wordWrap": true, "padding": [1, 2, 3, 4]},
      "button": "not a style"
    }}]}]})");
  SceneManager::LoadSceneFromAsset(SceneAsset(document), "Styled");
  Frame();
  auto skin = GUISkin::Active();
  ASSERT_NE(skin, GUISkin::BuiltIn());
  EXPECT_EQ(skin->label->fontSize, 25);
  EXPECT_EQ(skin->label->normal->textColor, Color::red());
  EXPECT_TRUE(skin->label->wordWrap);
  EXPECT_EQ(skin->label->padding, RectOffset(1, 2, 3, 4));
  EXPECT_EQ(skin->box->fontSize, 18);
  EXPECT_EQ(skin->button->fontSize, 18);  // the malformed style keeps what it had

  int seenSize = 0;
  OnGui([&] { seenSize = GUI::skin()->label->fontSize; });
  Frame();
  EXPECT_EQ(seenSize, 25);
  skin->SetEnabled(false);
  Frame();
  EXPECT_EQ(seenSize, GUIStyle::DEFAULT_FONT_SIZE);
}

}  // namespace
