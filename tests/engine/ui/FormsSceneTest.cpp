// Scene documents name the form, mask and layout components and set their fields; copies keep them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FormsFixture.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

namespace {

// Enum fields are given as numbers, and the test pins what they mean: childAlignment 4 is
// MiddleCenter, verticalFit 2 is PreferredSize, contentType 5 is Name and startCorner 3 is
// LowerRight. The field's textComponent refers to id 2, an object that appears later in the
// document, so the reference can only be resolved once the Label exists. "Ann3" and a
// constraintCount of 0 are values the components must correct.
const char* FORM = R"({
  "name": "Form", "rectTransform": {"sizeDelta": [400, 400]},
  "components": [
    {"type": "VerticalLayoutGroup", "fields": {"spacing": 4, "paddingTop": 7, "childAlignment": 4,
                                               "childForceExpandHeight": false}},
    {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}},
    {"type": "RectMask2D", "fields": {"padding": [1, 2, 3, 4]}}
  ],
  "children": [
    {"name": "Name", "id": 1, "rectTransform": {},
     "components": [{"type": "Image"}, {"type": "InputField", "fields": {
        "text": "Ann3", "characterLimit": 3, "contentType": 5, "textComponent": {"ref": 2}}},
        {"type": "LayoutElement", "fields": {"preferredHeight": 30, "flexibleWidth": 2}}],
     "children": [{"name": "Label", "id": 2, "rectTransform": {}, "components": [{"type": "Text"}]}]},
    {"name": "Level", "rectTransform": {},
     "components": [{"type": "Image"}, {"type": "Mask", "fields": {"showMaskGraphic": false}},
                    {"type": "Dropdown", "fields": {"value": 1, "options": [{"text": "One"}, {"text": "Two"}]}},
                    {"type": "LayoutElement", "fields": {"preferredHeight": 20}}]},
    {"name": "Grid", "rectTransform": {},
     "components": [{"type": "GridLayoutGroup", "fields": {"cellSize": [20, 10], "constraint": 1,
                                                           "constraintCount": 0, "startCorner": 3}},
                    {"type": "HorizontalLayoutGroup", "enabled": false}]}
  ]
})";

}  // namespace

// Runs one set of checks on the object built from the document and on a copy of that object, so a
// field that loads but is not carried over by copying fails on the second pass.
TEST_F(FormsTest, DocumentsSetEveryFormComponentsFieldsAndCopiesKeepThem) {
  auto canvas = MakeCanvas();
  auto built = Instantiate(ObjectTemplate(nlohmann::ordered_json::parse(FORM)), canvas->transform());
  ASSERT_TRUE(built);
  // The copy is taken before any frame has run, so it must get its values from the built
  // components and not from a layout pass.
  auto copy = Instantiate(built, canvas->transform());
  for (const auto& root : {built, copy}) {
    SCOPED_TRACE(root->name());
    auto group = root->GetComponent<VerticalLayoutGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->spacing(), 4);
    EXPECT_EQ(group->padding().top, 7);
    EXPECT_EQ(group->childAlignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(root->GetComponent<ContentSizeFitter>()->verticalFit(),
              ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(root->GetComponent<RectMask2D>()->padding(), Vector4(1, 2, 3, 4));

    auto field = root->GetComponentInChildren<InputField>();
    ASSERT_TRUE(field);
    // Either rule alone turns "Ann3" into "Ann": the limit of 3 cuts the fourth character, and a
    // name takes no digit.
    EXPECT_EQ(field->text(), "Ann") << "the document's text passes the limit and the name rules";
    EXPECT_EQ(field->contentType(), InputField::ContentType::Name);
    // Label is looked up below the field being checked, so in the copy the reference must lead to
    // the copy's own Label and not to the one it was copied from.
    EXPECT_EQ(field->textComponent(), field->transform()->Find("Label")->gameObject()->GetComponent<Text>());
    EXPECT_EQ(field->textComponent()->text(), "Ann");
    EXPECT_EQ(field->GetComponent<LayoutElement>()->flexibleWidth(), 2);

    auto dropdown = root->GetComponentInChildren<Dropdown>();
    ASSERT_TRUE(dropdown);
    ASSERT_EQ(dropdown->options().size(), 2u);
    EXPECT_EQ(dropdown->options()[1].text, "Two");
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_FALSE(dropdown->GetComponent<Mask>()->showMaskGraphic());

    auto grid = root->GetComponentInChildren<GridLayoutGroup>();
    EXPECT_EQ(grid->cellSize(), Vector2(20, 10));
    // The document asks for 0 columns, and the grid raises that to 1.
    EXPECT_EQ(grid->constraintCount(), 1) << "at least one column";
    EXPECT_EQ(grid->startCorner(), GridLayoutGroup::Corner::LowerRight);
  }

  // Laid out in the frame: the fitter sizes the column to its rows; the empty grid asks for no room.
  Frame();
  auto rt = std::static_pointer_cast<RectTransform>(built->transform());
  // From the top: padding 7, Name 30, spacing 4, Level 20, spacing 4, Grid 0, which makes 65 in
  // place of the 400 set in the document. Spacing is counted before the Grid too, although it has
  // no height.
  EXPECT_EQ(rt->rect().height, 7 + 30 + 4 + 20 + 4 + 0);
}
