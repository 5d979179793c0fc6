// The drop-down opened, chosen from and closed with the synthetic pointer.
#include <gtest/gtest.h>

#include <vector>

#include "FormsFixture.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Dropdown.h"

using namespace engine;

namespace {

// Builds a complete drop-down by hand, with caption, icon, template and item parts, and records
// the value passed on each change so tests can tell a notified change from a silent one.
class DropdownTest : public FormsTest {
 protected:
  // A 200x30 drop-down at (100, 400) whose list opens below it, rows 30 high from y = 400 down.
  void SetUp() override {
    FormsTest::SetUp();
    auto canvas = MakeCanvas();
    auto box = MakeImage("choice", canvas, 100, 400, 200, 30);
    dropdown = box->gameObject()->AddComponent<Dropdown>();
    caption = Place("caption", box, 0, 0, 150, 30)->AddComponent<Text>();
    captionIcon = MakeImage("icon", box, 170, 0, 30, 30);
    auto list = MakeImage("Template", box, 0, -150, 200, 150);
    // The item occupies 120 to 150 inside a 150 high template whose top meets the box's bottom
    // edge at y = 400. The first row therefore spans 370 to 400 on screen.
    auto item = Place("Item", list, 0, 120, 200, 30);
    item->AddComponent<Image>();
    item->AddComponent<DropdownItem>();
    auto itemLabel = Place("Item Label", item->transform(), 0, 0, 170, 30)->AddComponent<Text>();
    // The label and icon lie over the row, so they are taken out of hit testing. Otherwise one of
    // them, not the row, would be the front hit that the tests look for.
    itemLabel->SetRaycastTarget(false);
    auto itemIcon = MakeImage("Item Icon", item->transform(), 170, 0, 30, 30);
    itemIcon->SetRaycastTarget(false);
    dropdown->SetTemplate(std::static_pointer_cast<RectTransform>(list->transform()));
    dropdown->SetCaptionText(caption);
    dropdown->SetCaptionImage(captionIcon);
    dropdown->SetItemText(itemLabel);
    dropdown->SetItemImage(itemIcon);
    dropdown->AddOptions(std::vector<std::string>{"Easy", "Normal", "Hard"});
    // The listener is added after the options, so nothing done during setup can appear in chosen.
    dropdown->onValueChanged().AddListener([this](int v) { chosen.push_back(v); });
    Frame();  // Start hides the template
  }
  // The centre of row i: row 0 is at y = 385 and each further row is 30 lower, which puts row 2 at
  // 325. The x of 200 is the middle of the 200 wide box that starts at 100.
  static Vector2 Row(int i) { return {200, 385 - 30.0f * static_cast<float>(i)}; }
  // Reads the label of each row in list order. Call it while the list is open, since items() is
  // empty after Hide.
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> out;
    for (auto& item : dropdown->items())
      out.push_back(item->GetComponentInChildren<Text>()->text());
    return out;
  }

  std::shared_ptr<Dropdown> dropdown;
  std::shared_ptr<Text> caption;
  std::shared_ptr<Image> captionIcon;
  std::vector<int> chosen;
};

}  // namespace

TEST_F(DropdownTest, OpenedChosenFromAndClosed) {
  EXPECT_EQ(caption->text(), "Easy");
  EXPECT_FALSE(dropdown->templateRect()->gameObject()->activeSelf());

  // The box covers y from 400 to 430, so this is its centre.
  Click({200, 415});
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_TRUE(dropdown->templateRect()->gameObject()->activeSelf());
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Easy", "Normal", "Hard"}));
  EXPECT_TRUE(dropdown->items()[0]->isCurrent());
  EXPECT_EQ(HitNames(Row(2)).front(), dropdown->items()[2]->name()) << "the list is in front of the blocker";

  Click(Row(2));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(caption->text(), "Hard");
  EXPECT_FALSE(dropdown->templateRect()->gameObject()->activeSelf());

  // Choosing the current row again closes the list without a change.
  Click({200, 415});
  // Row 2 already holds the value, so chosen keeps its single entry from the first choice.
  Click(Row(2));
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, ATapAnywhereElseClosesTheListWithoutChoosing) {
  // The button spans 600 to 700 by 50 to 150, clear of both box and list, so (650, 100) would
  // click it if nothing lay in front.
  auto behind = MakeButton("behind", dropdown->GetComponentInParent<Canvas>(), 600, 50, 100, 100);
  int behindClicks = 0;
  behind->onClick().AddListener([&] { ++behindClicks; });

  Click({200, 415});
  ASSERT_TRUE(dropdown->IsExpanded());
  Click({650, 100});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(behindClicks, 0) << "the blocker takes the tap that closes the list";
  EXPECT_TRUE(chosen.empty());
  Click({650, 100});
  EXPECT_EQ(behindClicks, 1) << "with the list closed the blocker is gone";

  // Reopened, the rows are built anew rather than added to the old ones.
  Click({200, 415});
  Click({200, 415});
  // Rows left over from the first opening would make this 7: the item template, three old rows and
  // three new ones.
  EXPECT_EQ(dropdown->templateRect()->childCount(), 4) << "the item template and three rows";
}

TEST_F(DropdownTest, OptionsOfTextAndSpriteDriveCaptionAndRows) {
  // Four pixels at four bytes each take the 16 bytes, all 255.
  auto texture = std::make_shared<Texture2D>("icons", 2, 2, std::vector<uint8_t>(16, 255));
  auto star = Sprite::Whole(texture);
  dropdown->ClearOptions();
  EXPECT_EQ(caption->text(), "");
  EXPECT_FALSE(captionIcon->enabled());

  // AddOptions appends, so the two calls give three options. The value is 0, which puts "Star" and
  // its sprite in the caption straight away. The last option comes from a sprite alone and has no
  // text.
  dropdown->AddOptions(std::vector<Dropdown::OptionData>{{"Star", star}, {"Plain", nullptr}});
  dropdown->AddOptions(std::vector<std::shared_ptr<Sprite>>{star});
  ASSERT_EQ(dropdown->options().size(), 3u);
  EXPECT_EQ(caption->text(), "Star");
  EXPECT_EQ(captionIcon->sprite(), star);
  EXPECT_TRUE(captionIcon->enabled());

  // The highest index is 2, so 7 becomes 2 and the listener receives the 2 actually set. That
  // option has only a sprite, hence the empty caption.
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2) << "the value stays within the options";
  EXPECT_EQ(caption->text(), "");
  // The silent change to "Plain" still updates the caption. It has no sprite, so the icon is
  // disabled rather than left showing the star.
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_FALSE(captionIcon->enabled());

  dropdown->Show();
  auto rows = dropdown->items();
  ASSERT_EQ(rows.size(), 3u);
  auto rowIcon = [](const std::shared_ptr<DropdownItem>& row) {
    // The lookup goes by the name given to the template's icon in SetUp, so renaming it there
    // makes Find miss it here.
    return row->transform()->Find("Item Icon")->gameObject()->GetComponent<Image>();
  };
  EXPECT_EQ(rowIcon(rows[0])->sprite(), star);
  EXPECT_FALSE(rowIcon(rows[1])->enabled());
  EXPECT_TRUE(rows[1]->isCurrent());
  dropdown->Hide();
  EXPECT_TRUE(dropdown->items().empty());
}

TEST_F(DropdownTest, ACopyKeepsItsOptionsAndOpensItsOwnList) {
  dropdown->SetValue(1);
  // Opening and closing once first gives the original's template rows for the copy to carry along.
  // The copy must replace these when it opens.
  dropdown->Show();
  dropdown->Hide();
  auto copy = Instantiate(dropdown, dropdown->transform()->parent());
  ASSERT_EQ(copy->options().size(), 3u);
  EXPECT_EQ(copy->value(), 1);
  copy->Show();
  EXPECT_EQ(copy->items().size(), 3u);
  // The copy has to own its template. Sharing the original's would make one drop-down rebuild the
  // rows of the other.
  EXPECT_NE(copy->templateRect(), dropdown->templateRect());
  EXPECT_EQ(copy->templateRect()->childCount(), 4) << "rows copied from the original were replaced";
}
