// The value adapters on real widgets: what each write of a bound value does to its target, the
// failures each one catches and logs, and the adapters built from a scene document by name.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/Collector.h"
#include "binding/adapters/ActiveAdapter.h"
#include "binding/adapters/AnimationAdapter.h"
#include "binding/adapters/AnimationStateAdapter.h"
#include "binding/adapters/AnimatorAdapter.h"
#include "binding/adapters/ColorAdapter.h"
#include "binding/adapters/ComponentAdapter.h"
#include "binding/adapters/GradientAdpater.h"
#include "binding/adapters/IndexAdapter.h"
#include "binding/adapters/MaterialAdapter.h"
#include "binding/adapters/MyTextAdapter.h"
#include "binding/adapters/PosAdapter.h"
#include "binding/adapters/SliderAdapter.h"
#include "binding/adapters/SliderMaxValueAdapter.h"
#include "binding/adapters/TabPannelAdapter.h"
#include "binding/adapters/TextAdapter.h"
#include "binding/adapters/TransformAdapter.h"
#include "engine/core/Errors.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/media/Animator.h"
#include "engine/media/Material.h"
#include "engine/media/RuntimeAnimatorController.h"
#include "engine/media/Shader.h"
#include "engine/ui/Slider.h"
#include "tests/binding/adapters/AdapterFixture.h"
#include "widgets/ColorManager.h"
#include "widgets/MyTabPannel.h"

namespace {

using engine::GameObject;
using Morvel::DataConsumerT;

// Colours compare as 0..255 channels, as the view-model writes them.
std::vector<int> Channels(const engine::Color& c) {
  // Adding 0.5 before the cast rounds to the nearest integer. A channel of 51/255 can come back
  // from float as slightly less than 51, and a plain cast would then cut it to 50.
  auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Base for the tests below. The errors list they read is inherited and collects what the adapters
// log, so a test can tell a failure that was caught and logged from one that was thrown to the
// caller.
class ValueAdaptersTest : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    canvas = MakeCanvas();
  }
  // An adapter of type A on a new object under the canvas, its target looked up there or given.
  template <typename A>
  std::shared_ptr<A> Adapter(const std::string& name) {
    // The adapter is the first component a test puts on this new object. Where the widget is added
    // afterwards, the tests assign Target by hand; where the widget exists first, as with the
    // slider and the gradient, the adapter is expected to have found it by itself.
    return Place(name, canvas, 0, 0, 100, 40)->template AddComponent<A>();
  }
  std::shared_ptr<engine::Canvas> canvas;
};

TEST_F(ValueAdaptersTest, ActiveAdapterComparesTextsOrNumbers) {
  struct Case {
    bool greaterThan;
    std::optional<std::string> value;
    bool active;
  };
  // With greaterThan set the comparison is numeric and includes equality: "10" passes against "3"
  // although it sorts before it as text, spaces around a number are accepted, and "abc" or a
  // missing value counts as failing. Without it the texts must match exactly, so "03" is not "3".
  const Case cases[] = {
      {true, "2", false},   {true, "abc", false},         {true, "3", true},  {true, "10", true},
      {true, " 4 ", true},  {true, std::nullopt, false},  {false, "3", true}, {false, "03", false},
      {false, "10", false}, {false, std::nullopt, false},
  };
  auto target = GameObject::Create("Badge");
  auto adapter = Adapter<Morvel::ActiveAdapter>("Active");
  adapter->Target = target;
  adapter->TargetValue = "3";
  for (const Case& c : cases) {
    adapter->GreateThan = c.greaterThan;
    // Starts from the opposite of the expected state, so a write that does nothing fails the
    // check.
    target->SetActive(!c.active);
    adapter->SetValue(c.value);
    EXPECT_EQ(target->activeSelf(), c.active)
        << (c.greaterThan ? "at least 3: " : "equal to 3: ") << c.value.value_or("<missing>");
  }
  // A target that does not parse hides the target whatever the value.
  adapter->GreateThan = true;
  adapter->TargetValue = "three";
  adapter->SetValue("10");
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(ValueAdaptersTest, SliderRangesFollowTheCountUpToAHundred) {
  struct Case {
    int count;
    float min, max;
  };
  // The upper end is the count, capped at 100, so 250 gives 100. The lower end is 1 from a count
  // of two on, but a count of 1 gets 0, which keeps the range open at 0..1 instead of collapsing
  // to 1..1. A count of 0 gives the empty range 0..0.
  const Case cases[] = {{1, 0, 1}, {2, 1, 2}, {99, 1, 99}, {100, 1, 100}, {250, 1, 100}, {0, 0, 0}};
  auto slider = Place("Quantity", canvas, 0, 0, 200, 20)->AddComponent<engine::Slider>();
  auto range = slider->gameObject()->AddComponent<Morvel::SliderMaxValueAdapter>();
  auto value = slider->gameObject()->AddComponent<Morvel::SliderAdapter>();
  // Neither adapter is given a target here: the slider was on the object before them, and the
  // range adapter must have picked it up from there.
  ASSERT_EQ(range->Target, slider);
  for (const Case& c : cases) {
    range->SetValue(c.count);
    EXPECT_EQ(slider->minValue(), c.min) << c.count;
    EXPECT_EQ(slider->maxValue(), c.max) << c.count;
  }
  // The last case left the range at 0..0. A count of 10 opens it to 1..10 again, so that 4.5 lies
  // inside; the value must also keep its fraction.
  range->SetValue(10);
  value->SetValue(4.5f);
  EXPECT_FLOAT_EQ(slider->value(), 4.5f);
}

TEST_F(ValueAdaptersTest, IndexAdapterPlacesByOneBasedNumber) {
  auto list = Place("List", canvas, 0, 0, 100, 100);
  std::vector<std::shared_ptr<GameObject>> rows;
  for (const char* name : {"a", "b", "c"})
    rows.push_back(GameObject::CreateWithRectTransform(name, list->transform()));
  // The row starts hidden so that the two writes below can be told apart: 0 must neither move nor
  // show it, while 1 must do both.
  rows[2]->SetActive(false);
  auto adapter = Adapter<Morvel::IndexAdapter>("Index");
  adapter->Target = rows[2];

  adapter->SetValue(0);
  EXPECT_EQ(rows[2]->transform()->GetSiblingIndex(), 2);
  EXPECT_FALSE(rows[2]->activeSelf());
  // One-based 1 is sibling index 0, so c moves from the end to the front and the order becomes c,
  // a, b.
  adapter->SetValue(1);
  EXPECT_EQ(rows[2]->transform()->GetSiblingIndex(), 0);
  EXPECT_TRUE(rows[2]->activeSelf());

  // With a level the target moves under the numbered child of Parent and stays where it was seen.
  rows[1]->transform()->SetPosition({30, 40, 0});
  adapter->Level = 1;
  adapter->Parent = list;
  // Taken after b was moved away from the origin. Going under b would shift c on screen unless its
  // local position is recomputed, which is what the comparison below detects.
  engine::Vector3 before = rows[2]->transform()->position();
  adapter->SetValue(3);  // children are now c, a, b: the third is b
  EXPECT_EQ(rows[2]->transform()->parent(), rows[1]->transform());
  EXPECT_EQ(rows[2]->transform()->position(), before);
  // A number beyond the children of Parent is not clamped or logged: the exception leaves SetValue
  // and reaches the caller.
  EXPECT_THROW(adapter->SetValue(9), std::out_of_range);
}

TEST_F(ValueAdaptersTest, TextAdapterKeepsItsPlaceholderTemplate) {
  auto adapter = Adapter<Morvel::TextAdapter>("Price");
  auto text = adapter->gameObject()->AddComponent<I18nText>();
  adapter->Target = text;
  // Target and its text are both set after the adapter was made, so the template has to be read
  // from the widget at a write, not when the component is added.
  text->SetText("Costs #num# gold");

  struct Step {
    std::optional<std::string> value;
    const char* shown;
  };
  // The steps run in order on one widget, each depending on what the former one left. With a
  // template, an empty or missing value keeps the last filled text. In the last step neither $1
  // nor #x# inside the value is interpreted, so inserted text is not scanned again.
  const Step steps[] = {
      {"5", "Costs 5 gold"},
      {"7", "Costs 7 gold"},  // from the template, not from "Costs 5 gold"
      {"", "Costs 7 gold"},
      {std::nullopt, "Costs 7 gold"},
      {"$1 #x#", "Costs $1 #x# gold"},  // values are taken as they are
  };
  for (const Step& step : steps) {
    adapter->SetValue(step.value);
    EXPECT_EQ(text->text(), step.shown) << step.value.value_or("<missing>");
  }
  // After five writes the stored template is still the authored text. Reading it again from the
  // widget after the first write would have found "Costs 5 gold", which has nothing left to fill.
  EXPECT_EQ(adapter->preText(), "Costs #num# gold");

  // Without a placeholder the value is the text, an empty one included.
  auto plain = Adapter<Morvel::TextAdapter>("Name");
  auto name = plain->gameObject()->AddComponent<I18nText>();
  plain->Target = name;
  name->SetText("before");
  plain->SetValue("Ada");
  EXPECT_EQ(name->text(), "Ada");
  // The opposite of the template case: here a missing value clears the text instead of keeping the
  // last one.
  plain->SetValue(std::nullopt);
  EXPECT_EQ(name->text(), "");
  // The absent preText marks a text that had no placeholder, which is how the two behaviours can
  // be told apart from outside.
  EXPECT_FALSE(plain->preText().has_value());
  EXPECT_TRUE(errors.empty());
}

TEST_F(ValueAdaptersTest, PlaceholdersAreHashWordHash) {
  struct Case {
    const char* text;
    bool has;
    const char* filled;  // with "X"
  };
  // A placeholder needs at least one word character between two hashes, and spaces do not count.
  // Matches do not share a hash: in "#a#b#" the first match uses up "#a#", and the remaining "b#"
  // has no opening hash. The last row shows that bytes outside ASCII count as word characters too,
  // while those before the first hash are copied through.
  const Case cases[] = {
      {"#a#", true, "X"},
      {"##", false, "##"},
      {"# a #", false, "# a #"},
      {"#a# and #b_2#", true, "X and X"},
      {"#a#b#", true, "Xb#"},
      {"50% #off", false, "50% #off"},
      {"\xe9\x87\x91#\xe5\xb8\x81#", true, "\xe9\x87\x91X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Morvel::TextAdapter::HasPlaceholder(c.text), c.has) << c.text;
    // The rows without a placeholder expect their own text back, so filling is harmless on plain
    // text.
    EXPECT_EQ(Morvel::TextAdapter::FillPlaceholders(c.text, "X"), c.filled) << c.text;
  }
}

TEST_F(ValueAdaptersTest, TextAdapterColoursHaveAgainstNeed) {
  struct Case {
    std::vector<int> colorIds;
    const char* value;
    std::vector<int> channels;  // empty: the colour stays
  };
  // The built-in pair, used where ColorIds does not supply an id: kShort while the first number is
  // below the second, kReached from equality on.
  const std::vector<int> kShort{255, 96, 96, 255};
  const std::vector<int> kReached{93, 255, 173, 255};
  // The expected palette colours are looked up through ColorManager, so changing the palette
  // entries does not break this test. Position in ColorIds decides the meaning: the first id is
  // the reached colour, the second the short one.
  const std::vector<int> kPaletteReached = Channels(MyUtils::ColorManager::GetColorById(4));
  const std::vector<int> kPaletteShort = Channels(MyUtils::ColorManager::GetColorById(9));
  // A value colours the text when it reads as two numbers around a slash. "5" has no second number
  // and "a/5" no first one, so both leave the colour alone yet are still shown as text.
  const Case cases[] = {
      {{}, "3/5", kShort},
      {{}, "5/5", kReached},
      {{}, "6/5", kReached},
      {{}, "5", {}},
      {{}, "a/5", {}},
      {{4, 9}, "3/5", kPaletteShort},
      {{4, 9}, "6/5", kPaletteReached},
      {{4}, "3/5", kShort},  // one id names only the reached colour
      {{4}, "5/5", kPaletteReached},
  };
  auto adapter = Adapter<Morvel::TextAdapter>("Stock");
  auto text = adapter->gameObject()->AddComponent<I18nText>();
  adapter->Target = text;
  adapter->IsColor = true;
  // Differs from the built-in pair and is set again before each write. Without the reset, a row
  // expecting no change could be judged against the colour of the row before it.
  const engine::Color untouched(0.1f, 0.2f, 0.3f, 1);
  for (const Case& c : cases) {
    adapter->ColorIds = c.colorIds;
    text->SetColor(untouched);
    adapter->SetValue(c.value);
    EXPECT_EQ(text->text(), c.value);
    EXPECT_EQ(Channels(text->color()), c.channels.empty() ? Channels(untouched) : c.channels)
        << c.value << " with " << c.colorIds.size() << " ids";
  }
  // The malformed values "5" and "a/5" are ordinary input: they skip the colouring without logging
  // an error.
  EXPECT_TRUE(errors.empty());
}

TEST_F(ValueAdaptersTest, TextAdapterLogsAFailureWithItsPathAndValue) {
  auto adapter = Adapter<Morvel::TextAdapter>("Orphan");
  adapter->BindTo = "shop.title";
  // Target was not assigned and the object has no text component, so this write fails. The failure
  // must stay inside SetValue and turn into one log line.
  adapter->SetValue("Sale");
  ASSERT_EQ(errors.size(), 1u);
  // The message names the object, the binding path and the value in that order, which is enough to
  // find the faulty binding from a log alone.
  EXPECT_EQ(errors[0], "TextAdapter Error:Target:Orphan (GameObject),BindTo:shop.title,Sale");
}

TEST_F(ValueAdaptersTest, GradientAdapterPicksDirectionAndPreset) {
  struct Case {
    const char* value;
    bool enabled;
    MyUtils::GradientType type;
    int preset;
  };
  using MyUtils::GradientType;
  // The first number picks the direction: 0 is horizontal, while 1 and 7 both give vertical. The
  // second is a one-based preset, so 2 selects index 1 and 6 selects index 5. Values that do not
  // name a preset, here x, 7 and -1, fall back to index 0, whereas 0 itself switches the effect
  // off.
  const Case cases[] = {
      {"0,2", true, GradientType::Horizontal, 1},
      {"1,x", true, GradientType::Vertical, 0},
      {"7,6", true, GradientType::Vertical, 5},
      {"0,7", true, GradientType::Horizontal, 0},
      {"0,-1", true, GradientType::Horizontal, 0},
      {"1,0", false, GradientType::Horizontal, 0},  // off: nothing else changes
  };
  auto image = Place("Title", canvas, 0, 0, 100, 40)->AddComponent<engine::Image>();
  auto gradient = image->gameObject()->AddComponent<MyUtils::MyGradient>();
  auto adapter = image->gameObject()->AddComponent<Morvel::GradientAdpater>();
  // The gradient was added before the adapter on the same object, so the adapter must have found
  // it without being told.
  ASSERT_EQ(adapter->Target, gradient);
  const auto& presets = MyUtils::GradientPresets::Presets();
  for (const Case& c : cases) {
    gradient->SetEnabled(!c.enabled);
    gradient->SetGradientType(GradientType::Horizontal);
    // Index 3 is the expected result of none of the enabled rows, so a preset that was not written
    // shows up. For the row that switches off, it is the value that must survive.
    gradient->SetEffectGradient(presets[3]);
    adapter->SetValue(c.value);
    EXPECT_EQ(gradient->enabled(), c.enabled) << c.value;
    EXPECT_EQ(gradient->gradientType(), c.type) << c.value;
    const engine::Gradient& expected = c.enabled ? presets[static_cast<size_t>(c.preset)] : presets[3];
    // Compares the colours at the start of the two gradients, not the gradients as wholes.
    EXPECT_EQ(gradient->effectGradient().Evaluate(0), expected.Evaluate(0)) << c.value;
  }
  gradient->SetEnabled(false);
  // An empty or missing value is ignored. Were it treated like an unreadable preset, it would fall
  // back to index 0 and enable the gradient.
  adapter->SetValue("");
  adapter->SetValue(std::nullopt);
  EXPECT_FALSE(gradient->enabled());
  // A value with no second part is not covered by the fallback and throws to the caller.
  EXPECT_THROW(adapter->SetValue("1"), std::out_of_range);
}

TEST_F(ValueAdaptersTest, PositionAdapterWritesTheSpaceItsKeysName) {
  using Keys = std::map<std::string, float>;
  auto adapter = Adapter<Morvel::PosAdapter>("Marker");
  // The static cast performs no check; it relies on the fixture placing objects under the canvas
  // with a RectTransform.
  auto rect = std::static_pointer_cast<engine::RectTransform>(adapter->transform());

  rect->SetAnchoredPosition({12, 34});
  // The "rect" key selects the anchored position. An axis missing from the map keeps its current
  // value, so x stays 12 while y becomes 50.
  adapter->SetValue(Keys{{"rect", 1}, {"y", 50}});
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{12, 50}));

  rect->SetLocalPosition({1, 2, 3});
  // The "rt" key selects the local position. From (1, 2, 3), x is written, y is kept and z is set
  // to 0, not kept.
  adapter->SetValue(Keys{{"rt", 1}, {"rect", 1}, {"x", 9}});  // "rt" wins over "rect"
  EXPECT_EQ(rect->localPosition(), (engine::Vector3{9, 2, 0}));

  auto plain = GameObject::Create("World")->AddComponent<Morvel::PosAdapter>();
  plain->transform()->SetPosition({5, 6, 7});
  // With neither key the world position is written, under the same rule: y stays 6 and z goes to
  // 0.
  plain->SetValue(Keys{{"x", -1}});
  EXPECT_EQ(plain->transform()->position(), (engine::Vector3{-1, 6, 0}));
  plain->SetValue(std::nullopt);
  EXPECT_EQ(plain->transform()->position(), (engine::Vector3{-1, 6, 0}));
  // This object has a plain Transform, which has no anchored position to write, so asking for one
  // throws instead of falling back to another space.
  EXPECT_THROW(plain->SetValue(Keys{{"rect", 1}}), engine::InvalidOperationException);
}

TEST_F(ValueAdaptersTest, TransformAdapterMovesThenScalesFlat) {
  using Keys = std::map<std::string, float>;
  auto adapter = GameObject::Create("Card")->AddComponent<Morvel::TransformAdapter>();
  auto t = adapter->transform();
  t->SetPosition({1, 2, 3});
  t->SetLocalScale({2, 2, 2});
  // Keys left out keep their axis, so x stays 1 and the y scale stays 2. The z of both position
  // and scale drops to 0 even though no key mentions it.
  adapter->SetValue(Keys{{"y", 8}, {"scaleX", 0.5f}});
  EXPECT_EQ(t->position(), (engine::Vector3{1, 8, 0}));
  EXPECT_EQ(t->localScale(), (engine::Vector3{0.5f, 2, 0}));
}

TEST_F(ValueAdaptersTest, ColorAdapterTakesFourChannelsOrLogs) {
  auto adapter = Adapter<Morvel::ColorAdapter>("Swatch");
  auto image = adapter->gameObject()->AddComponent<engine::Image>();
  adapter->Target = image;
  // The fifth number is ignored: four channels are enough, and more are not an error.
  adapter->SetValue(std::vector<int>{255, 0, 51, 255, 9});
  EXPECT_EQ(Channels(image->color()), (std::vector<int>{255, 0, 51, 255}));
  adapter->SetValue(std::vector<int>{1, 2, 3});
  adapter->SetValue(std::nullopt);
  EXPECT_EQ(Channels(image->color()), (std::vector<int>{255, 0, 51, 255}));
  // The list of three and the missing value each log one line and leave the colour of the first
  // write in place. The message carries the object's name but not the value.
  EXPECT_EQ(errors, (std::vector<std::string>{"ColorAdapter Error: Swatch", "ColorAdapter Error: Swatch"}));
}

TEST_F(ValueAdaptersTest, ComponentAdapterEnablesTheComponentsOfTheValue) {
  auto adapter = Adapter<Morvel::ComponentAdapter>("Switch");
  auto image = adapter->gameObject()->AddComponent<engine::Image>();
  auto button = adapter->gameObject()->AddComponent<engine::Button>();
  // An entry's component is enabled when the written value equals the entry's value and disabled
  // otherwise, so one write switches Image and Button in opposite directions. The object has no
  // Slider, and that entry must be skipped without an error.
  adapter->Components = {{"Image", "on"}, {"Button", "off"}, {"Slider", "on"}};
  adapter->SetValue("on");
  EXPECT_TRUE(image->enabled());
  EXPECT_FALSE(button->enabled());
  adapter->SetValue("off");
  EXPECT_FALSE(image->enabled());
  EXPECT_TRUE(button->enabled());
  // A missing value must not count as one that matches no entry, because that would disable the
  // button.
  adapter->SetValue(std::nullopt);
  EXPECT_TRUE(button->enabled());
  // A named component without an enabled switch is an error the binding module sees.
  adapter->Components = {{"RectTransform", "on"}};
  EXPECT_THROW(adapter->SetValue("on"), engine::InvalidOperationException);
}

TEST_F(ValueAdaptersTest, MaterialAdapterGoesBackToTheDefault) {
  auto adapter = Adapter<Morvel::MaterialAdapter>("Glow");
  auto image = adapter->gameObject()->AddComponent<engine::Image>();
  adapter->Target = image;
  // An unknown shader name is no failure for the caller: the image ends up with the default
  // material, as it does for the text "null".
  adapter->SetValue("NoSuchShader");
  EXPECT_EQ(image->material(), engine::Graphic::defaultGraphicMaterial());
  adapter->SetValue("null");
  EXPECT_EQ(image->material(), engine::Graphic::defaultGraphicMaterial());
}

TEST_F(ValueAdaptersTest, TabAndTextPassThroughAdapters) {
  auto pannel = Adapter<MyTabPannel>("Tabs");
  pannel->Btns = GameObject::CreateWithRectTransform("Btns", pannel->transform());
  pannel->Tabs = GameObject::CreateWithRectTransform("Pages", pannel->transform());
  for (int i = 0; i < 3; ++i) {
    GameObject::CreateWithRectTransform("b" + std::to_string(i), pannel->Btns->transform());
    GameObject::CreateWithRectTransform("p" + std::to_string(i), pannel->Tabs->transform());
  }
  auto tabs = pannel->gameObject()->AddComponent<Morvel::TabPannelAdapter>();
  // The number is a zero-based child index, unlike the one-based number IndexAdapter takes. No
  // target is assigned, so the adapter has to find the panel on its own object.
  tabs->SetValue(2);
  EXPECT_TRUE(pannel->Tabs->transform()->GetChild(2)->gameObject()->activeSelf());
  // The selected page is shown while the button at the same index is hidden, so the two groups
  // must keep their children in matching order.
  EXPECT_FALSE(pannel->Btns->transform()->GetChild(2)->gameObject()->activeSelf());

  auto echo = Adapter<Morvel::MyTextAdapter>("Echo");
  echo->SetValue("dropped: no callback yet");
  std::vector<std::string> reported;
  echo->SetOnValueChange([&](std::string v) { reported.push_back(std::move(v)); });
  echo->SetValue("12");
  echo->SetValue(std::nullopt);
  // The write made before the callback was set is not replayed, and a missing value is reported as
  // an empty string.
  EXPECT_EQ(reported, (std::vector<std::string>{"12", ""}));
}

TEST_F(ValueAdaptersTest, MaterialAdapterMakesAFreshMaterialOfACustomShader) {
  // The shader is registered under "Custom/Grey" but bound as "Grey": the adapter adds the prefix,
  // so view-models use the short name.
  engine::Shader::Add(
      std::make_shared<engine::Shader>("Custom/Grey", std::vector<engine::Shader::Property>{}));
  auto adapter = Adapter<Morvel::MaterialAdapter>("Portrait");
  auto image = adapter->gameObject()->AddComponent<engine::Image>();
  adapter->Target = image;
  adapter->SetValue("Grey");
  auto first = image->material();
  // Stops here if the shader was not found, since the later check for a different material would
  // mean nothing with the default one.
  ASSERT_NE(first, engine::Graphic::defaultGraphicMaterial());
  EXPECT_EQ(first->shader()->name(), "Custom/Grey");
  adapter->SetValue("Grey");
  EXPECT_NE(image->material(), first) << "a material of its own on every write";
  adapter->SetValue(std::nullopt);
  EXPECT_EQ(image->material(), engine::Graphic::defaultGraphicMaterial());
}

TEST_F(ValueAdaptersTest, AnimatorAdaptersPlayTriggerAndReplaceControllers) {
  auto stage = Place("Chest", canvas, 0, 0, 10, 10);
  auto animator = stage->AddComponent<engine::Animator>();
  using State = engine::RuntimeAnimatorController::State;
  animator->SetRuntimeAnimatorController(std::make_shared<engine::RuntimeAnimatorController>(
      "chest", std::vector<State>{{"idle", 1, true, 1, nullptr}, {"open", 1, false, 1, nullptr}}, "idle"));
  // These adapters are added after the animator and get no explicit target, so they rely on
  // finding it on their object.
  auto play = stage->AddComponent<Morvel::AnimationAdapter>();
  auto trigger = stage->AddComponent<Morvel::AnimationStateAdapter>();
  auto controller = stage->AddComponent<Morvel::AnimatorAdapter>();
  // Lets the animator run once so that it is in its starting state, idle, before the writes are
  // checked.
  Frame();

  // Neither an empty nor a missing name may disturb the state that is playing.
  play->SetValue("");
  play->SetValue(std::nullopt);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  play->SetValue("open");
  Frame();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("open"));

  trigger->SetValue("shake");
  // Consuming reports whether the trigger was set, so this shows that the adapter raised it.
  EXPECT_TRUE(animator->ConsumeTrigger("shake"));
  trigger->SetValue("");
  // An empty name must not raise a trigger with an empty name.
  EXPECT_FALSE(animator->ConsumeTrigger(""));

  // No package here: the controller does not load, and the animator is left with none.
  controller->SetValue("");
  // An empty name is ignored, so the controller assigned at the start still stands.
  EXPECT_NE(animator->runtimeAnimatorController(), nullptr);
  controller->SetValue("chest");
  EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
}

// Adapters authored in a scene document: built by type name with their fields, collected by role.
TEST_F(ValueAdaptersTest, AdaptersComeFromSceneDocuments) {
  // Sale refers to object 7, which appears after it in the document, so references have to be
  // resolved once the objects exist. The TextAdapter names no Target and must find the I18nText on
  // its own object.
  auto view = LoadView(R"({"objects": [
    {"name": "Shop", "rectTransform": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Stock", "rectTransform": {}, "components": [
        {"type": "I18nText", "fields": {"text": "#n# left"}},
        {"type": "Morvel.TextAdapter", "fields": {"BindTo": "stock", "IsColor": true, "ColorIds": [4, 9]}}]},
      {"name": "Sale", "rectTransform": {}, "components": [
        {"type": "Morvel.ActiveAdapter", "fields": {"BindTo": "sale", "Target": {"ref": 7},
                                                     "TargetValue": "2", "GreateThan": true}},
        {"type": "Morvel.ComponentAdapter", "fields": {"BindTo": "mode",
                                                        "Components": [{"name": "Image", "value": "a"}]}},
        {"type": "Image"}]},
      {"id": 7, "name": "Badge", "rectTransform": {}}]}
  ]})");
  auto text = Child(view, "Stock")->GetComponent<Morvel::TextAdapter>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->BindTo, "stock");
  EXPECT_TRUE(text->IsColor);
  EXPECT_EQ(text->ColorIds, (std::vector<int>{4, 9}));
  EXPECT_EQ(text->Target, Child(view, "Stock")->GetComponent<I18nText>());
  // Fills the authored template "#n# left", so a text loaded from a document serves as a template
  // just like one set in code.
  text->SetValue("3/5");
  EXPECT_EQ(text->Target->text(), "3/5 left");

  auto active = Child(view, "Sale")->GetComponent<Morvel::ActiveAdapter>();
  EXPECT_EQ(active->Target, Child(view, "Badge"));
  active->SetValue("1");
  EXPECT_FALSE(Child(view, "Badge")->activeSelf());
  auto component = Child(view, "Sale")->GetComponent<Morvel::ComponentAdapter>();
  ASSERT_EQ(component->Components.size(), 1u);
  EXPECT_EQ(component->Components[0].name, "Image");
  EXPECT_EQ(component->Components[0].value, "a");

  auto roles = Morvel::WexelAdapter::Collector::Collect(view);
  // The collector returns three groups. The text, active and component adapters all fall into the
  // first, which leaves the other two empty; the assertion guards the indexing that follows.
  ASSERT_EQ(roles.size(), 3u);
  EXPECT_EQ(roles[0].size(), 3u);
  EXPECT_TRUE(roles[1].empty());
  EXPECT_TRUE(roles[2].empty());

  // A copy of the view carries the authored fields too.
  auto copy = engine::Instantiate(view);
  auto copied = Child(copy, "Sale")->GetComponent<Morvel::ComponentAdapter>();
  ASSERT_EQ(copied->Components.size(), 1u);
  EXPECT_EQ(copied->Components[0].value, "a");
}

}  // namespace
