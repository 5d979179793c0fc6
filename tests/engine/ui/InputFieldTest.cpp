// The input field driven the way a player drives it: tapped through the event system, typed into
// on the synthetic keyboard, submitted and cancelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsFixture.h"
#include "engine/ui/InputField.h"

using namespace engine;

namespace {

// Builds a field over the box from (100, 100) to (400, 140), which is why the tests tap (150, 120)
// to focus it. The listeners record each event's text in order, so tests can check both how often
// an event came and what it carried.
class InputFieldTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    auto canvas = MakeCanvas();
    auto box = MakeImage("field", canvas, 100, 100, 300, 40);
    field = box->gameObject()->AddComponent<InputField>();
    label = Place("label", box, 0, 0, 300, 40)->AddComponent<Text>();
    // The label and the hint cover the whole box, so both are taken out of raycasting to let a tap
    // land on the box's image.
    label->SetRaycastTarget(false);
    hint = Place("hint", box, 0, 0, 300, 40)->AddComponent<Text>();
    hint->SetText("Enter a name...");
    hint->SetRaycastTarget(false);
    field->SetTextComponent(label);
    field->SetPlaceholder(hint);
    field->onValueChanged().AddListener([this](std::string v) { changes.push_back(v); });
    field->onEndEdit().AddListener([this](std::string v) { ended.push_back(v); });
    field->onSubmit().AddListener([this](std::string v) { submitted.push_back(v); });
  }
  // Simulated input is only queued, so the frame is what delivers the text to the field.
  void Type(const std::string& text) {
    InputSimulator::TypeText(text);
    Frame();
  }
  // A tap is down in one frame and up in the next. This frame brings the press, and the release
  // arrives with whichever frame comes after it.
  void Tap(KeyCode key) {
    InputSimulator::TapKey(key);
    Frame();
  }

  std::shared_ptr<InputField> field;
  std::shared_ptr<Text> label;
  std::shared_ptr<Text> hint;
  std::vector<std::string> changes, ended, submitted;
};

}  // namespace

TEST_F(InputFieldTest, TypedIntoUpToItsLimitAndSubmitted) {
  field->SetCharacterLimit(8);
  EXPECT_TRUE(hint->enabled());
  Type("ignored");
  EXPECT_EQ(field->text(), "") << "an unfocused field takes no text";

  Click({150, 120});
  ASSERT_TRUE(field->isFocused());
  Type("hello world");
  // "hello world" has 11 characters, and the last three are refused by the limit of 8. Refused
  // characters raise no change, hence the eight changes below.
  EXPECT_EQ(field->text(), "hello wo");
  EXPECT_EQ(label->text(), "hello wo");
  EXPECT_FALSE(hint->enabled()) << "the placeholder hides once there is text";
  EXPECT_EQ(changes.size(), 8u) << "one change per character that went in";
  EXPECT_EQ(changes.back(), "hello wo");

  Tap(KeyCode::Backspace);
  // Backspace left "hello w", one short of the limit, so "r" goes in and "!" is refused.
  Type("r!");
  EXPECT_EQ(field->text(), "hello wr");

  Tap(KeyCode::Return);
  EXPECT_EQ(submitted, std::vector<std::string>{"hello wr"});
  EXPECT_EQ(ended, std::vector<std::string>{"hello wr"});
  EXPECT_FALSE(field->isFocused()) << "Return ends editing a single line";
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), field->gameObject()) << "it stays selected";
  // Being selected is not enough to take text: after Return the field is selected but unfocused,
  // and "x" is dropped.
  Type("x");
  EXPECT_EQ(field->text(), "hello wr");

  // Return on the selected, unfocused field focuses it again.
  Tap(KeyCode::Return);
  EXPECT_TRUE(field->isFocused());
  // The Return that brings the focus back is not also taken as a submit.
  EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(InputFieldTest, CaretAndSelectionFollowArrowsDeleteAndTyping) {
  Click({150, 120});
  Type("hello");
  EXPECT_EQ(field->caretPosition(), 5);
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::LeftArrow);
  // Two steps left move the caret from 5 to 3, so "X" goes in between "hel" and "lo" and the caret
  // ends up after it, at 4.
  Type("X");
  EXPECT_EQ(field->text(), "helXlo");
  EXPECT_EQ(field->caretPosition(), 4);
  // Delete removes the character after the caret, here the "l" at position 4, and leaves the caret
  // where it is.
  Tap(KeyCode::Delete);
  EXPECT_EQ(field->text(), "helXo");
  Tap(KeyCode::RightArrow);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(field->caretPosition(), 5) << "the caret stops at the end";

  // The selection runs from the anchor up to, but not including, the focus position: 0 to 3 covers
  // "hel".
  field->SetSelectionAnchorPosition(0);
  field->SetSelectionFocusPosition(3);
  EXPECT_EQ(field->selectedText(), "hel");
  Type("Y");
  EXPECT_EQ(field->text(), "YXo") << "typing replaces the selection";
  field->SetSelectionAnchorPosition(1);
  field->SetSelectionFocusPosition(3);
  // With a selection, Backspace removes just the selected "Xo" and not the character before it as
  // well, so "Y" stays.
  Tap(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "Y");

  // Keys typed in one frame apply in order: two letters, a backspace, one more.
  InputSimulator::TapKey(KeyCode::A);
  InputSimulator::TapKey(KeyCode::B);
  InputSimulator::TapKey(KeyCode::Backspace);
  InputSimulator::TypeText("é");
  Frame();
  EXPECT_EQ(field->text(), "Yaé");
  EXPECT_EQ(field->caretPosition(), 3) << "positions count characters, not bytes";
}

TEST_F(InputFieldTest, ATapPlacesTheCaretAtTheNearestCharacter) {
  Click({150, 120});
  Type("abcdef");
  label->UpdateGeometry();
  // Each glyph has four vertices, so the third glyph's begin at index 2 * 4 = 8.
  const auto& v = label->mesh().vertices;
  // The left edge of the third glyph in screen pixels (the label's rectangle, and its local origin,
  // start at x = 100).
  float thirdLeft = 100 + v[2 * 4].position.x;
  // Half a pixel into the third glyph is nearest to its left edge, which is position 2, between
  // "b" and "c".
  Click({thirdLeft + 0.5f, 120});
  EXPECT_EQ(field->caretPosition(), 2);
  // x = 390 is still inside the box but beyond the last glyph, so the caret goes to the end.
  Click({390, 120});
  EXPECT_EQ(field->caretPosition(), 6);
}

// Escape brings back the text held when editing began and reports it through both the change and
// the end-edit events. Tapping elsewhere also ends editing but keeps what was typed, and since
// nothing lies at (700, 500) the selection is cleared too.
TEST_F(InputFieldTest, EscapeRestoresTheTextAndTappingElsewhereEndsEditing) {
  field->SetText("keep");
  changes.clear();
  Click({150, 120});
  Type(" me");
  Tap(KeyCode::Escape);
  EXPECT_EQ(field->text(), "keep");
  EXPECT_TRUE(field->wasCanceled());
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(changes.back(), "keep");
  EXPECT_EQ(ended.back(), "keep");

  Click({150, 120});
  Type("!");
  Click({700, 500});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "keep!");
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(InputFieldTest, ContentTypesFilterWhatIsTypedAndMaskPasswords) {
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* text;
    const char* shown;
  };
  // Characters are judged one at a time against the text so far, and a refused one does not stop
  // those after it. In "-12a-3.5" the first minus stands at the start and stays, the second is
  // dropped. In "1.2.3,4x" only the first point stays. The name gets a capital at each word's
  // start, loses its second space and second apostrophe, and has its last "S" lowered. The address
  // keeps one "@" and loses the repeated dot and the space. Password and pin change only what is
  // shown.
  const Case cases[] = {
      {InputField::ContentType::Standard, "Hi <b>5</b>!", "Hi <b>5</b>!", "Hi <b>5</b>!"},
      {InputField::ContentType::IntegerNumber, "-12a-3.5", "-1235", "-1235"},
      {InputField::ContentType::DecimalNumber, "1.2.3,4x", "1.234", "1.234"},
      {InputField::ContentType::Alphanumeric, "ab-c_1! Z", "abc1Z", "abc1Z"},
      {InputField::ContentType::Name, "john  o'neil'S", "John O'neils", "John O'neils"},
      {InputField::ContentType::EmailAddress, "a@b@c..d e", "a@bc.de", "a@bc.de"},
      {InputField::ContentType::Password, "s3cret", "s3cret", "******"},
      {InputField::ContentType::Pin, "12a3", "123", "***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->SetContentType(c.type);
    field->SetText("");
    // The field may still be focused from the previous case, so it is tapped only when it is not.
    if (!field->isFocused()) Click({150, 120});
    Type(c.typed);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(label->text(), c.shown);
  }
  // Text set from code passes the same rules.
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetText("4x2");
  EXPECT_EQ(field->text(), "42");
}

// The same key has three outcomes: a line break that keeps the focus, a submit that sends the line
// breaks already typed along with the text, and, for a single line, text that cannot hold a break
// at all.
TEST_F(InputFieldTest, LineTypesDecideWhatReturnDoes) {
  field->SetLineType(InputField::LineType::MultiLineNewline);
  Click({150, 120});
  Type("one");
  Tap(KeyCode::Return);
  Type("two");
  EXPECT_EQ(field->text(), "one\ntwo");
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(submitted.empty());

  field->SetLineType(InputField::LineType::MultiLineSubmit);
  Tap(KeyCode::Return);
  EXPECT_EQ(submitted, std::vector<std::string>{"one\ntwo"});
  EXPECT_FALSE(field->isFocused());

  field->SetLineType(InputField::LineType::SingleLine);
  field->SetText("a\nb");
  EXPECT_EQ(field->text(), "ab") << "a single line drops line breaks";
}

TEST_F(InputFieldTest, ReadOnlyAndDisabledFieldsTakeNoText) {
  field->SetReadOnly(true);
  Click({150, 120});
  Type("abc");
  EXPECT_EQ(field->text(), "");
  field->SetReadOnly(false);
  // Ends any editing begun by the first tap. Otherwise the focus checked below could be left over
  // from the read-only half of the test.
  field->DeactivateInputField();
  field->SetInteractable(false);
  Click({150, 120});
  Type("abc");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "");
}
