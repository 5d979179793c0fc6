// The game's text widget on a real canvas with the default font: the text setter, the typewriter
// through the tween runner, translation through a package's language table, the underline and the
// colour id, and the same members reached from a script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/i18n/I18nManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "widgets/ColorManager.h"
#include "widgets/ColorManager_lua.h"
#include "widgets/I18nText.h"
#include "widgets/I18nText_lua.h"
#include "widgets/PackageFixture.h"

namespace {

// Sets texts on a widget and advances the manual clock to watch how they appear. The setter either
// stores a text at once or, with a positive TypeTime on an idle widget, empties it and lets a
// tween type it out; typeEnd is false while that tween runs. Further fixtures built on this one
// cover the underline, a child text made of underscores, and translation, which happens once per
// widget when it wakes or when SetI18n is called earlier. The order of authoring matters
// throughout: text first, then TypeTime, then activation.
class I18nTextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::RegisterTextComponents();
    I18nText::RegisterType();
    canvas = MakeCanvas();
    Frame(0);  // the clock's first frame has no length
  }
  void TearDown() override {
    // The tween runner is shared by all tests, so a reveal left unfinished here would otherwise
    // still be active in the next one.
    engine::Tweens::Clear();
    UiTest::TearDown();
  }

  // A widget in a 200 x 40 rectangle; TypeTime and the authored text are set before it wakes.
  std::shared_ptr<I18nText> Make(const std::string& text = "", float typeTime = 0) {
    auto go = Place("Label", canvas, 10, 10, 200, 40);
    // Switched off before the component is added, so the widget does not wake until
    // SetActive(true), when its text and TypeTime are both in place.
    go->SetActive(false);
    auto widget = go->AddComponent<I18nText>();
    // Authored values: the text is in place before the reveal time, as a view document sets them.
    widget->SetText(text);
    widget->TypeTime = typeTime;
    go->SetActive(true);
    return widget;
  }

  std::shared_ptr<engine::Canvas> canvas;
};

TEST_F(I18nTextTest, TextSetterClearsAtOnceIgnoresEqualValuesAndShowsNewTextsWithoutReveal) {
  auto widget = Make("start", 1.0f);
  Frame();
  EXPECT_EQ(widget->text(), "start") << "the authored text is not revealed";

  widget->SetText("start");
  // The frame before has rebuilt the mesh and cleared the dirty flag, so a flag set now could only
  // come from this setter call.
  EXPECT_FALSE(widget->verticesDirty()) << "an equal value changes nothing";
  EXPECT_TRUE(widget->typeEnd);

  // An empty text takes the direct path even though TypeTime is still 1.
  widget->SetText("");
  EXPECT_EQ(widget->text(), "");
  EXPECT_TRUE(widget->verticesDirty());
  EXPECT_TRUE(widget->typeEnd) << "clearing starts no reveal";
  EXPECT_FALSE(engine::Tweens::IsTweening(widget.get()));

  widget->TypeTime = 0;
  widget->SetText("at once");
  EXPECT_EQ(widget->text(), "at once");
  EXPECT_TRUE(widget->typeEnd);
}

TEST_F(I18nTextTest, TypewriterRevealsLinearlyAndReturnsToIdle) {
  auto widget = Make("", 1.0f);
  widget->SetText("abcd");
  // The reveal starts from an empty text, and the first character appears only when the clock
  // moves.
  EXPECT_EQ(widget->text(), "");
  EXPECT_FALSE(widget->typeEnd);
  // Four characters over one second: each quarter of a second adds one. typeEnd stays false until
  // the last step, after the loop.
  for (const char* expected : {"a", "ab", "abc"}) {
    Frame(0.25);
    EXPECT_EQ(widget->text(), expected);
    EXPECT_FALSE(widget->typeEnd);
  }
  Frame(0.25);
  EXPECT_EQ(widget->text(), "abcd");
  EXPECT_TRUE(widget->typeEnd);
  EXPECT_EQ(widget->characterCount(), 4);
}

TEST_F(I18nTextTest, RevealKeepsMarkupWhole) {
  auto widget = Make("", 1.0f);
  const std::string target = "<color=#FF0000FF>ab</color>";
  widget->SetText(target);
  // Half of the two visible characters is one. The opening tag comes whole and takes no time of
  // its own; the closing tag is missing until the reveal is complete.
  Frame(0.5);
  EXPECT_EQ(widget->text(), "<color=#FF0000FF>a");
  Frame(0.5);
  EXPECT_EQ(widget->text(), target);
}

TEST_F(I18nTextTest, TextSetWhileTypingIsStoredButTheRevealEndsOnItsOwnTarget) {
  auto widget = Make("", 1.0f);
  widget->SetText("abcd");
  Frame(0.25);
  // The widget is not idle, so the setter only stores the text and starts no second reveal. The
  // running tween overwrites it at its next step: at 0.5 seconds half of "abcd" is "ab".
  widget->SetText("other");
  EXPECT_EQ(widget->text(), "other");
  EXPECT_FALSE(widget->typeEnd);
  Frame(0.25);
  EXPECT_EQ(widget->text(), "ab");
  Frame(0.5);
  EXPECT_EQ(widget->text(), "abcd");
  EXPECT_TRUE(widget->typeEnd);
}

TEST_F(I18nTextTest, KillTranFinishesARevealAndLeavesAnIdleWidgetAlone) {
  auto widget = Make("", 2.0f);
  widget->SetText("abcdef");
  Frame(0.5);
  // Jumps straight to the full target, a quarter of the way into a two-second reveal.
  widget->killTran();
  EXPECT_EQ(widget->text(), "abcdef");
  EXPECT_TRUE(widget->typeEnd);
  // Longer than the 1.5 seconds that were left, so a tween still running would have had time to
  // write again.
  Frame(2);
  EXPECT_EQ(widget->text(), "abcdef");

  widget->killTran();
  EXPECT_EQ(widget->text(), "abcdef");
  EXPECT_TRUE(widget->typeEnd);

  // Idle again, so the next text reveals.
  widget->SetText("xy");
  EXPECT_FALSE(widget->typeEnd);
}

TEST_F(I18nTextTest, DestroyedWidgetEndsItsReveal) {
  auto widget = Make("", 1.0f);
  widget->SetText("abcd");
  Frame(0.25);
  engine::GameObject::Destroy(widget->gameObject());
  Frame(1);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

// Retypes the widget's text; the behaviour owns the routine, as a view script's object would.
class Typist : public engine::Behaviour {};

TEST_F(I18nTextTest, TypeTextEffectAppendsOneUnitPerPause) {
  auto widget = Make("ab你", 0);
  auto typist = engine::GameObject::Create("Typist")->AddComponent<Typist>();
  // The routine runs up to its first wait as soon as it is started, which is why "a" is there
  // before any frame. Three units mean three pauses, 0.75 seconds in all; the last character takes
  // three bytes in UTF-8 but is one UTF-16 unit.
  auto routine = typist->StartCoroutine(widget->TypeTextEffect(0.25f).ToStep());
  EXPECT_EQ(widget->text(), "a");
  Frame(0.25);
  EXPECT_EQ(widget->text(), "ab");
  Frame(0.25);
  EXPECT_EQ(widget->text(), "ab你");
  EXPECT_FALSE(routine->isDone()) << "it ends after the wait that follows the last unit";
  Frame(0.25);
  EXPECT_TRUE(routine->isDone());
}

TEST_F(I18nTextTest, TypeTextEffectGivesACharacterOutsideTheBasicPlaneTwoPauses) {
  // Half a surrogate pair has no UTF-8 form: the character shows whole with its first unit and its
  // second unit only waits, so the timing still follows the string's UTF-16 length.
  auto widget = Make("a\xF0\x9F\x98\x80", 0);
  auto typist = engine::GameObject::Create("Typist")->AddComponent<Typist>();
  // "a" is one unit and the emoji two, so this two-character text also needs three pauses.
  auto routine = typist->StartCoroutine(widget->TypeTextEffect(0.25f).ToStep());
  EXPECT_EQ(widget->text(), "a");
  Frame(0.25);
  EXPECT_EQ(widget->text(), "a\xF0\x9F\x98\x80");
  Frame(0.25);
  EXPECT_EQ(widget->text(), "a\xF0\x9F\x98\x80");
  EXPECT_FALSE(routine->isDone()) << "the second unit still has its pause";
  Frame(0.25);
  EXPECT_TRUE(routine->isDone());
}

TEST_F(I18nTextTest, TypeTextEffectOnATypingWidgetStartsTheRevealWhenIdle) {
  auto widget = Make("ab", 1.0f);
  auto typist = engine::GameObject::Create("Typist")->AddComponent<Typist>();
  // With TypeTime set, each text the routine stores passes through the same setter as any other
  // and can start a reveal.
  typist->StartCoroutine(widget->TypeTextEffect(0.25f).ToStep());
  // "a" went through the setter of an idle widget: its own reveal took it over.
  EXPECT_FALSE(widget->typeEnd);
  EXPECT_EQ(widget->text(), "");
  EXPECT_TRUE(engine::Tweens::IsTweening(widget.get()));
}

TEST_F(I18nTextTest, ColorIdPicksFromTheTableOnlyWhenItChanges) {
  auto widget = Make("x");
  widget->SetColor(engine::Color::red());
  // The widget starts with id 1, so setting 1 is no change and the red stays.
  widget->SetTextColorId(1);
  EXPECT_TRUE(widget->color() == engine::Color::red()) << "the initial id is never applied by itself";
  struct Case {
    int id;
    engine::Color expected;
  };
  // Id 28 comes first so that the following 1 counts as a change and gives white. The ids 99 and
  // -1 have no colour in the table and give black.
  for (auto c : {Case{28, MyUtils::ColorManager::GetColorById(28)}, Case{1, engine::Color::white()},
                 Case{99, engine::Color::black()}, Case{-1, engine::Color::black()}}) {
    widget->SetTextColorId(c.id);
    EXPECT_EQ(widget->textColorId(), c.id);
    EXPECT_TRUE(widget->color() == c.expected) << c.id;
  }
}

TEST_F(I18nTextTest, OutlineIsAStoredFlag) {
  auto widget = Make("x");
  EXPECT_FALSE(widget->outline());
  widget->SetOutline(true);
  EXPECT_TRUE(widget->outline());
}

// The underline in whole underscores of the widget's own font and size.
class I18nUnderlineTest : public I18nTextTest {
 protected:
  // Returns -1 when there is no underline and -2 when its text holds anything but underscores, so
  // neither can pass for a count. Underscores are one byte each, so the size in bytes is their
  // number.
  static int Underscores(const std::shared_ptr<I18nText>& widget) {
    auto u = widget->underlineText();
    if (!u) return -1;
    const std::string& t = u->text();
    if (t.find_first_not_of('_') != std::string::npos) return -2;
    return static_cast<int>(t.size());
  }
};

TEST_F(I18nUnderlineTest, UnderlineIsAStretchedChildCopy) {
  auto widget = Make("____");
  // Size and colour are set before the underline is switched on, because the child is made as a
  // copy of the widget at that moment.
  widget->SetFontSize(20);
  widget->SetColor(engine::Color::blue());
  widget->SetIsUnderline(true);
  auto u = widget->underlineText();
  ASSERT_TRUE(u);
  EXPECT_EQ(u->gameObject()->name(), "Underline");
  EXPECT_EQ(u->transform()->parent(), widget->transform());
  EXPECT_EQ(u->fontSize(), 20);
  EXPECT_TRUE(u->color() == engine::Color::blue());
  auto rt = u->rectTransform();
  // Anchors from (0, 0) to (1, 1) with zero offsets make the child's rectangle equal to the
  // widget's, whatever its size.
  EXPECT_EQ(rt->anchorMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rt->anchorMax(), (engine::Vector2{1, 1}));
  EXPECT_EQ(rt->offsetMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rt->offsetMax(), (engine::Vector2{0, 0}));
  EXPECT_EQ(Underscores(widget), 4);
}

TEST_F(I18nUnderlineTest, LengthFollowsTheTextRoundedToWholeUnderscores) {
  auto probe = Make("_");
  float unit = probe->preferredWidth();
  ASSERT_GT(unit, 0) << "the default font must be readable";
  struct Case {
    const char* text;
    int expected;
  };
  // The count is the text's width divided by the width of one underscore, rounded, and at least 1:
  // an empty text still gets one underscore.
  for (auto c : {Case{"", 1}, Case{".", 1}, Case{"__", 2}, Case{"_______", 7}}) {
    auto widget = Make(c.text);
    // Wrapped in a string because comparing two const char pointers would compare addresses. The
    // assertion inside checks that "." really is narrow enough in this font for the expected 1.
    if (std::string(c.text) == ".") {
      ASSERT_LT(widget->preferredWidth(), 1.5f * unit);
    }
    widget->SetIsUnderline(true);
    EXPECT_EQ(Underscores(widget), c.expected) << '"' << c.text << '"';
  }
}

TEST_F(I18nUnderlineTest, AHalfwayLengthRoundsToTheEvenCount) {
  // Texts of ASCII characters whose width is exactly 2.5 and 3.5 underscores of the default font, at
  // the first size where the font has both.
  auto font = engine::Font::Load();
  ASSERT_TRUE(font) << "the default font must be readable";
  struct Found {
    int size = 0;
    std::string half[2];  // 2.5 and 3.5 underscores wide
  } found;
  // Stops at the first size for which both widths were found; found.size stays 0 until then. The
  // candidates start afresh for each size, since advances change with it.
  for (int size = 10; size <= 60 && found.size == 0; ++size) {
    float unit = font->Glyph('_', size).advance;
    std::string half[2];
    for (char32_t a = 33; a < 127; ++a) {
      // Starting b at a tries each pair once; the order of the two characters does not change the
      // sum of their advances.
      for (char32_t b = a; b < 127; ++b) {
        float width = font->Glyph(a, size).advance + font->Glyph(b, size).advance;
        for (int k = 0; k < 2; ++k) {
          // An exact comparison on purpose: a width only close to the halfway point would round by
          // its nearest neighbour and say nothing about the tie. The first match for each k is
          // kept.
          if (half[k].empty() && width == (2.5f + static_cast<float>(k)) * unit)
            half[k] = {static_cast<char>(a), static_cast<char>(b)};
        }
      }
    }
    if (!half[0].empty() && !half[1].empty()) found = {size, {half[0], half[1]}};
  }
  if (found.size == 0)
    GTEST_SKIP() << "the default font has no pair of characters 2.5 and 3.5 underscores wide";
  // 2.5 goes down to 2 and 3.5 goes up to 4. Both are needed: always rounding up would give 3 and
  // 4, always rounding down 2 and 3.
  const int expected[2] = {2, 4};
  for (int k = 0; k < 2; ++k) {
    auto widget = Make(found.half[k]);
    widget->SetFontSize(found.size);
    widget->SetIsUnderline(true);
    EXPECT_EQ(Underscores(widget), expected[k]) << '"' << found.half[k] << "\" at size " << found.size;
  }
}

TEST_F(I18nUnderlineTest, UnderlineOfATypingWidgetIsSizedAtOnce) {
  auto widget = Make("___", 1.0f);
  // The widget has a TypeTime of 1, but its underline must not type itself out: no frame runs
  // before the checks, and the full length is already there.
  widget->SetIsUnderline(true);
  EXPECT_EQ(Underscores(widget), 3);
  EXPECT_TRUE(widget->underlineText()->typeEnd);
}

TEST_F(I18nUnderlineTest, SwitchingCreatesOneAndReplacesItWithAFreshOne) {
  auto widget = Make("__");
  widget->SetUnderlineWidth();  // nothing to size yet
  EXPECT_EQ(widget->underlineText(), nullptr);

  widget->SetIsUnderline(true);
  auto first = widget->underlineText();
  // Switching on what is already on keeps the same child instead of adding a second one.
  widget->SetIsUnderline(true);
  EXPECT_EQ(widget->underlineText(), first);
  EXPECT_EQ(widget->transform()->childCount(), 1);

  widget->SetIsUnderline(false);
  // The shared pointer still holds the object's memory, so it is not a null pointer; IsNull
  // reports that the engine object behind it has been destroyed.
  EXPECT_TRUE(engine::IsNull(first));
  EXPECT_EQ(widget->underlineText(), nullptr);
  widget->SetUnderlineWidth();  // a destroyed underline reads as absent

  widget->SetIsUnderline(true);
  auto second = widget->underlineText();
  ASSERT_TRUE(second);
  // Because first still keeps its memory alive, the new object cannot have the same address, and
  // the comparison is reliable.
  EXPECT_NE(second, first);
  EXPECT_EQ(widget->transform()->childCount(), 1);
}

TEST_F(I18nUnderlineTest, UnderlineKeepsItsLengthUntilSizedAgain) {
  auto widget = Make("__");
  widget->SetIsUnderline(true);
  // The underline does not follow text changes by itself; callers have to ask for a new length
  // with SetUnderlineWidth.
  widget->SetText("______");
  EXPECT_EQ(Underscores(widget), 2);
  widget->SetUnderlineWidth();
  EXPECT_EQ(Underscores(widget), 6);
}

// Translation through a language table in a real package.
class I18nTranslationTest : public I18nTextTest {
 protected:
  void SetUp() override {
    I18nTextTest::SetUp();
    package = std::make_unique<TempPackage>("i18ntext");
    package->WriteBundle(
        "scripts/lua.ab",
        {{"tilogin", {engine::AssetType::Text, R"({"登录":"登錄|ログイン|로그인|Login"})"}}});
    // The manager's state is shared between tests, so it is reset before the languages are set and
    // again in TearDown.
    I18nManager::ResetForTests();
    // The numbers choose the part of a table entry. The key itself is the text for 0, and the
    // parts separated by bars follow from 1, so EN with 4 picks "Login", the fourth part.
    I18nManager::SetLangs({{"CN", 0}, {"TW", 1}, {"JP", 2}, {"KR", 3}, {"EN", 4}});
    I18nManager::SetLang("EN");
  }
  void TearDown() override {
    I18nManager::ResetForTests();
    package.reset();
    I18nTextTest::TearDown();
  }

  // Returns the widget still inactive, so each test decides whether waking or an explicit SetI18n
  // comes first. The table is stored in the bundle as "tilogin", while widgets name it "login".
  // TypeTime is set after the text, which keeps the key itself from being typed out.
  std::shared_ptr<I18nText> MakeAuthored(const std::string& key, bool open,
                                         const std::string& file = "login") {
    auto go = Place("Label", canvas, 0, 0, 200, 40);
    go->SetActive(false);
    auto widget = go->AddComponent<I18nText>();
    widget->I18nJsonFile = file;
    widget->IsOpenI18n = open;
    widget->SetText(key);
    widget->TypeTime = 1;
    return widget;
  }

  std::unique_ptr<TempPackage> package;
};

TEST_F(I18nTranslationTest, CreationTranslatesTheAuthoredKeyOnceWithoutReveal) {
  struct Case {
    const char* key;
    bool open;
    const char* file;
    const char* expected;
  };
  // Only the first row translates. With translation switched off, a key that is not in the table,
  // or a table that does not exist, the authored text stays as it is.
  const Case cases[] = {
      {"登录", true, "login", "Login"},
      {"登录", false, "login", "登录"},
      {"没有", true, "login", "没有"},
      {"登录", true, "missing", "登录"},
  };
  for (const auto& c : cases) {
    auto widget = MakeAuthored(c.key, c.open, c.file);
    EXPECT_FALSE(widget->i18nApplied());
    widget->gameObject()->SetActive(true);
    // Set in all four cases, also where the text did not change: the flag means that the one
    // attempt has been made, not that a translation was found.
    EXPECT_TRUE(widget->i18nApplied());
    EXPECT_EQ(widget->text(), c.expected) << c.key << " in " << c.file;
    EXPECT_TRUE(widget->typeEnd) << "a translation is not revealed";
  }
}

TEST_F(I18nTranslationTest, AnEarlySetI18nTranslatesAnInactiveWidgetAndCreationDoesNotRepeatIt) {
  auto widget = MakeAuthored("登录", true);
  // Works on a widget that has not woken yet and uses up its one translation.
  widget->SetI18n();
  EXPECT_EQ(widget->text(), "Login");
  // A later key-looking text is not looked up again.
  widget->TypeTime = 0;
  widget->SetText("登录");
  // Waking would turn the key into "Login" here if the earlier call had not already marked the
  // widget as translated.
  widget->gameObject()->SetActive(true);
  EXPECT_EQ(widget->text(), "登录");
}

TEST_F(I18nTextTest, ScriptsReachTheWidgetByItsMemberNames) {
  // TypeTime 1 makes the script's first assignment start a reveal, so it reads back an empty text
  // and typeEnd false until killTran completes it.
  auto widget = Make("", 1.0f);
  lua::Vm vm;
  lua_State* L = vm.State();
  testsupport::RegisterEngineCoreLua(L);
  engine::RegisterUiLua(L);
  MyUtils::RegisterColorManagerLua(L);
  RegisterI18nTextLua(L);
  lua::Stack<std::shared_ptr<I18nText>>::Push(L, widget);
  lua_setglobal(L, "label");
  // Assigning nil to text clears it here instead of raising an error. TypeTime goes to 0 before
  // the last text, so "__" is stored at once and the underline made right after it is sized to two
  // underscores.
  vm.DoString(R"(
    label.text = "hello"
    assert(label.typeEnd == false and label.text == "")
    label:killTran()
    assert(label.typeEnd and label.text == "hello")
    label.TextColorId = 28
    label.Outline = true
    assert(label.lineSpacing == 1, "the engine's text members are reachable")
    label.text = nil
    assert(label.text == "")
    label.TypeTime = 0
    label.text = "__"
    label.IsUnderline = true
  )");
  EXPECT_EQ(widget->text(), "__");
  EXPECT_EQ(widget->textColorId(), 28);
  EXPECT_TRUE(widget->outline());
  ASSERT_TRUE(widget->underlineText());
  EXPECT_EQ(widget->underlineText()->text(), "__");
}

}  // namespace
