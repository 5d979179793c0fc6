// The event adapters on real widgets driven through the event system and the synthetic keyboard and
// pointer: what each reports, with which data, and what it drops; the animation adapters on a real
// animator; the host message relay; and the raw adapters a view binding makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/adapters/AnimationEventAdapter.h"
#include "binding/adapters/AnmationJump.h"
#include "binding/adapters/ButtonAdapter.h"
#include "binding/adapters/DropdownAdapter.h"
#include "binding/adapters/DropdownOptionsAdapter.h"
#include "binding/adapters/HostMessage.h"
#include "binding/adapters/InputEventAdapter.h"
#include "binding/adapters/InputFieldAdapter.h"
#include "binding/adapters/RawButtonAdapter.h"
#include "binding/adapters/RawDropdownAdapter.h"
#include "binding/adapters/RawInputFieldAdapter.h"
#include "binding/adapters/RawTextAdapter.h"
#include "binding/adapters/TiggerAdapter.h"
#include "binding/adapters/TouchMoveAdapter.h"
#include "binding/adapters/ViewBinding.h"
#include "engine/core/Errors.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/Animator.h"
#include "engine/media/RuntimeAnimatorController.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/binding/adapters/AdapterFixture.h"

namespace {

using engine::GameObject;
using engine::InputSimulator;
using Texts = std::vector<std::string>;
using Morvel::WexelAdapter::ViewBinding;

class EventAdaptersTest : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    canvas = MakeCanvas();
  }
  void TearDown() override {
    // The caller is shared by all relays and would outlive the test, along with the local
    // variables its lambda refers to.
    HostMessage::SetActivityCaller(nullptr);
    AdapterTest::TearDown();
  }
  // Press and release each get a frame of their own, so the event system sees two separate states
  // and can make a click of them.
  void Click(engine::Vector2 at) {
    InputSimulator::MouseDown(0, at);
    Frame();
    InputSimulator::MouseUp(0, at);
    Frame();
  }
  // A pointer event of finger `finger` at a screen point, as the event system hands it on.
  engine::PointerEventData Finger(int finger, engine::Vector2 at) {
    engine::PointerEventData data(eventSystem.get());
    data.pointerId = finger;
    data.position = at;
    return data;
  }
  // An input field over (x, y, 300, 40) with its label.
  std::shared_ptr<engine::InputField> Field(float x, float y) {
    auto box = MakeImage("field", canvas, x, y, 300, 40);
    auto field = box->gameObject()->AddComponent<engine::InputField>();
    auto label = Place("label", box, 0, 0, 300, 40)->AddComponent<engine::Text>();
    // The label covers the whole box. Taking no raycasts, it leaves the box as what a press hits.
    label->SetRaycastTarget(false);
    field->SetTextComponent(label);
    return field;
  }

  std::shared_ptr<engine::Canvas> canvas;
};

TEST_F(EventAdaptersTest, AClickOnATypingTextCompletesItAndReportsNothing) {
  auto button = MakeButton("next", canvas, 100, 100, 100, 40);
  auto text = Place("line", canvas, 0, 300, 400, 40)->AddComponent<I18nText>();
  // The typing has to last longer than the single frame below, or the first click would find a
  // finished text.
  text->TypeTime = 2;
  auto adapter = button->gameObject()->AddComponent<Morvel::ButtonAdapter>();
  adapter->data = {"next", "page"};
  // This link lets the button see that a text is still being typed and spend the click on
  // completing it.
  adapter->text = text;
  std::vector<Texts> reports;
  adapter->SetOnAction([&](Texts data) { reports.push_back(std::move(data)); });
  text->SetText("Once upon a time");
  Frame();
  // Both checks are ASSERTs because the rest of the test has a meaning only while the text is
  // unfinished.
  ASSERT_FALSE(text->typeEnd);
  ASSERT_NE(text->text(), "Once upon a time");

  // The point lies inside the button, which covers 100 to 200 across and 100 to 140 up.
  Click({150, 120});
  EXPECT_TRUE(text->typeEnd);
  EXPECT_EQ(text->text(), "Once upon a time");
  EXPECT_TRUE(reports.empty());
  // The same click again: the text is complete now, so the data is reported.
  Click({150, 120});
  EXPECT_EQ(reports, (std::vector<Texts>{{"next", "page"}}));
}

TEST_F(EventAdaptersTest, AListButtonReportsItsItemNumber) {
  auto button = MakeButton("buy", canvas, 0, 0, 100, 40);
  auto adapter = button->gameObject()->AddComponent<Morvel::ButtonAdapter>();
  adapter->BindTo = "onBuy";
  adapter->data = {"i", "buy", "ii"};
  // Replaces an entry that is exactly "i" with the item number. "ii" merely contains the letter
  // and stays as it is.
  adapter->UpdateBindTo("items[4]", 4);
  EXPECT_EQ(adapter->BindTo, "onBuy") << "the command path stays as authored";
  EXPECT_EQ(adapter->data, (Texts{"4", "buy", "ii"}));
  // The adapter begins to listen to its button when it starts, so a frame must pass before the
  // click.
  Frame();
  Texts reported;
  adapter->SetOnAction([&](Texts data) { reported = std::move(data); });
  button->onClick().Invoke();
  EXPECT_EQ(reported, (Texts{"4", "buy", "ii"}));
}

TEST_F(EventAdaptersTest, ListenersOutliveNoAdapter) {
  auto button = MakeButton("ok", canvas, 0, 0, 100, 40);
  auto adapter = button->gameObject()->AddComponent<Morvel::ButtonAdapter>();
  int reports = 0;
  adapter->SetOnAction([&](Texts) { ++reports; });
  Frame();
  button->onClick().Invoke();
  GameObject::Destroy(adapter);
  // The test's own pointer has to go too, otherwise the destroyed adapter would stay in memory and
  // a listener left on the button would go unnoticed.
  adapter.reset();
  // The button outlives the adapter, so a listener that was not removed would be called here and
  // raise the count.
  button->onClick().Invoke();
  EXPECT_EQ(reports, 1);

  // A raw adapter is not a component: it listens from construction, without a frame, and stops
  // when its last owner lets go. Its action takes no data.
  auto raw = std::make_shared<Morvel::RawButtonAdapter>(button, "onOk");
  raw->SetOnAction([&] { ++reports; });
  button->onClick().Invoke();
  raw.reset();
  button->onClick().Invoke();
  // One report came from the component before it was destroyed and one from the raw adapter before
  // it was released. The two clicks after those ends add nothing.
  EXPECT_EQ(reports, 2);
}

TEST_F(EventAdaptersTest, TypingReportsEveryEditAndASubmitForEach) {
  auto field = Field(100, 100);
  // Two adapters share one field: the first reports the text itself, the second just that
  // something was entered.
  auto value = field->gameObject()->AddComponent<Morvel::InputFieldAdapter>();
  auto submit = field->gameObject()->AddComponent<Morvel::InputEventAdapter>();
  Texts edits, actions;
  value->SetOnValueChange([&](std::string text) { edits.push_back(std::move(text)); });
  submit->SetOnAction([&](std::string action) { actions.push_back(std::move(action)); });
  // Typed characters go to the focused field, so it has to be clicked first.
  Click({150, 120});
  ASSERT_TRUE(field->isFocused());
  // All three characters arrive within one frame, yet each is reported as an edit with the text so
  // far.
  InputSimulator::TypeText("abc");
  Frame();
  EXPECT_EQ(edits, (Texts{"a", "ab", "abc"}));
  // The event adapter says "submit" for each edit, not once at the end of the input. No enter key
  // is pressed here.
  EXPECT_EQ(actions, (Texts{"submit", "submit", "submit"}));

  value->SetValue("Zed");
  EXPECT_EQ(field->text(), "Zed");
  // An absent value empties the field instead of leaving "Zed" in it.
  value->SetValue(std::nullopt);
  EXPECT_EQ(field->text(), "");
}

TEST_F(EventAdaptersTest, DropDownsShowReportAndTakeTheirOptions) {
  auto dropdown = MakeImage("sort", canvas, 0, 0, 200, 30)->gameObject()->AddComponent<engine::Dropdown>();
  auto options = dropdown->gameObject()->AddComponent<Morvel::DropdownOptionsAdapter>();
  auto index = dropdown->gameObject()->AddComponent<Morvel::DropdownAdapter>();
  dropdown->AddOptions(Texts{"stale"});
  // The new list replaces what the dropdown held, so "stale" is gone and the count is 3, not 4.
  // This works before the adapter's first frame.
  options->SetValue({"name", "price", "rarity"});
  ASSERT_EQ(dropdown->options().size(), 3u);
  EXPECT_EQ(dropdown->options()[2].text, "rarity");

  Frame();
  std::vector<int> reported;
  index->SetOnValueChange([&](int i) { reported.push_back(i); });
  // A choice written through the adapter changes the dropdown and is reported back like one made
  // by the player, which is why 2 comes first in the list of reports.
  index->SetValue(2);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->SetValue(1);  // the player's choice
  EXPECT_EQ(reported, (std::vector<int>{2, 1}));
}

TEST_F(EventAdaptersTest, PressesReportDownAndUpWithTheirData) {
  struct Case {
    bool setPos;
    Texts data;
    Texts down, up;
  };
  // The first entry of the data is a slot for the name of the event: "Down" or "Up" takes its
  // place, and the entries after it are passed on unchanged.
  const Case cases[] = {
      {false, {"", "slot", "3"}, {"Down", "slot", "3"}, {"Up", "slot", "3"}},
      {false, {""}, {"Down"}, {"Up"}},
      // With SetPos the press reports where it fell in the rectangle; the release keeps the data.
      {true, {""}, {"Down", "20", "15.5"}, {"Up"}},
  };
  for (const Case& c : cases) {
    auto pad = MakeImage("pad", canvas, 10, 10, 100, 40);
    auto adapter = pad->gameObject()->AddComponent<Morvel::TiggerAdapter>();
    adapter->SetPos = c.setPos;
    adapter->data = c.data;
    std::vector<Texts> reports;
    adapter->SetOnAction([&](Texts data) { reports.push_back(std::move(data)); });
    Frame();
    // The pad's corner is at (10, 10), so this press falls at (20, 15.5) within it, which is what
    // the SetPos case reports.
    InputSimulator::MouseDown(0, {30, 25.5f});
    Frame();
    InputSimulator::MouseUp(0, {30, 25.5f});
    Frame();
    EXPECT_EQ(reports, (std::vector<Texts>{c.down, c.up})) << "SetPos " << c.setPos << ", " << c.data.size();
    // The next case puts its pad in the same place, so the old one must go or it could take part
    // in the next press.
    GameObject::Destroy(pad->gameObject());
  }
}

TEST_F(EventAdaptersTest, ADragFollowsTheFirstFingerAndNamesTheBoxItEndsOver) {
  auto surface = MakeImage("board", canvas, 0, 0, 400, 400);
  auto adapter = surface->gameObject()->AddComponent<Morvel::TouchMoveAdapter>();
  auto box = MakeImage("slot7", canvas, 300, 300, 50, 50);
  // The tag is what makes an object count as a box: the drag's end looks for it among everything
  // hit at the release point.
  box->gameObject()->SetTag(Morvel::TouchMoveAdapter::BOX_TAG);
  MakeImage("cover", canvas, 300, 300, 50, 50);  // an untagged hit above the box
  std::vector<Texts> reports;
  adapter->SetOnAction([&](Texts data) { reports.push_back(std::move(data)); });
  Frame();

  // The handlers are called directly, with the two fingers interleaved, to show which events are
  // dropped.
  auto first = Finger(0, {10, 20});
  auto second = Finger(1, {50, 60});
  // The first finger to begin is tracked. Until it ends, the begin, drag and end of the other one
  // are ignored.
  adapter->OnBeginDrag(first);
  adapter->OnBeginDrag(second);
  second.position = {55, 65};
  adapter->OnDrag(second);
  first.position = {12.5f, 20};
  adapter->OnDrag(first);
  // An end from the untracked finger must not release the tracked one, or the end of the first
  // finger would be lost.
  adapter->OnEndDrag(second);
  first.position = {310, 320};
  // The point (310, 320) lies inside the box, which starts at (300, 300) and is 50 wide and high.
  // The board, the box and the cover are all hit there, and the tagged one gives its name.
  adapter->OnEndDrag(first);
  // A report holds the phase, x, y and the box's name, which stays empty except at an end over a
  // box. Whole numbers are written without a decimal part.
  EXPECT_EQ(reports,
            (std::vector<Texts>{
                {"begin", "10", "20", ""}, {"drag", "12.5", "20", ""}, {"end", "310", "320", "slot7"}}));
  EXPECT_EQ(adapter->trackedPointer(), Morvel::TouchMoveAdapter::NO_POINTER);
  EXPECT_EQ(logs.back(), "3") << "the number of hits under the release";

  // Now the other finger may drag; over no box the last entry stays empty.
  reports.clear();
  second.position = {5, 5};
  // The second finger was ignored earlier merely because another one was being tracked. It is
  // accepted now that none is.
  adapter->OnBeginDrag(second);
  adapter->OnEndDrag(second);
  EXPECT_EQ(reports, (std::vector<Texts>{{"begin", "5", "5", ""}, {"end", "5", "5", ""}}));
}

TEST_F(EventAdaptersTest, AnimationEventsAndJumpsOnARealAnimator) {
  auto stage = GameObject::Create("stage");
  auto animator = stage->AddComponent<engine::Animator>();
  auto clip = std::make_shared<engine::AnimationClip>("open");
  // Both events call the adapter's method and differ in their text, which is what gets reported.
  clip->AddEvent({0.5f, Morvel::AnimationEventAdapter::EVENT_METHOD, "opened"});
  clip->AddEvent({2.0f, Morvel::AnimationEventAdapter::EVENT_METHOD, "closed"});
  engine::RuntimeAnimatorController::State open{"open", 2, false, 1, clip};
  engine::RuntimeAnimatorController::State idle{"idle", 1, true, 1, nullptr};
  animator->SetRuntimeAnimatorController(std::make_shared<engine::RuntimeAnimatorController>(
      "chest", std::vector<engine::RuntimeAnimatorController::State>{idle, open}, "idle"));
  auto events = stage->AddComponent<Morvel::AnimationEventAdapter>();
  auto jump = stage->AddComponent<AnmationJump>();
  Texts reported;
  events->SetOnAction([&](std::string name) { reported.push_back(std::move(name)); });
  Frame();

  animator->Play("open", 0, 0);
  Frame(0.1);
  // A jump applies only to the state that is running, so naming another one must neither switch to
  // it nor move the current one forward.
  jump->jumpAnim("idle");  // not the running state
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("open"));
  EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);
  // Together with the frame before, the clip stands at about 0.6 seconds: past the event at 0.5
  // but short of the one at 2.0, so "opened" is reported alone.
  Frame(0.5);
  EXPECT_EQ(reported, (Texts{"opened"}));
  // The name now matches the running state, so playback moves to its end and the normalized time
  // reaches 1 at once, without another frame.
  jump->jumpAnim("open");
  EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);
}

TEST_F(EventAdaptersTest, HostMessagesRelayAnswersAndActivityCalls) {
  auto relay = GameObject::Create("Bridge")->AddComponent<HostMessage>();
  // Without an action the answer is discarded, not kept for later: "paid" is the only one the
  // action gets to see.
  relay->resp("dropped: no action yet");
  Texts answers;
  relay->setAction([&](const std::string& msg) { answers.push_back(msg); });
  relay->resp("paid");
  EXPECT_EQ(answers, (Texts{"paid"}));

  relay->callAndroid("openStore");  // no activity on this platform: logged, dropped
  std::vector<std::pair<std::string, std::string>> calls;
  // The caller is set on the class, so the relay made earlier uses it too.
  HostMessage::SetActivityCaller(
      [&](const std::string& method, const std::string& argument) { calls.emplace_back(method, argument); });
  relay->callAndroid("openStore");
  // The call has no argument of its own and passes an empty string. The attempt made before the
  // caller was set is not repeated.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{"openStore", ""}}));
}

TEST_F(EventAdaptersTest, ViewBindingMakesRawAdaptersOnce) {
  auto view = Place("login", canvas, 0, 0, 400, 400)->AddComponent<ViewBinding>();
  auto title = Place("title", canvas, 0, 0, 100, 20)->AddComponent<engine::Text>();
  auto server = MakeImage("server", canvas, 0, 50, 200, 30)->gameObject()->AddComponent<engine::Dropdown>();
  server->AddOptions(Texts{"north", "south"});
  auto field = Field(0, 100);
  auto ok = MakeButton("ok", canvas, 0, 200, 100, 40);

  // No bindings: no lists at all, and that answer is kept.
  EXPECT_EQ(view->GetAdapters().size(), 0u);
  // Comes too late: the first call has already fixed the answer for this component, so the new
  // binding yields no adapter.
  view->Bindings.push_back({Morvel::WexelAdapter::ComponentType::Text, title, "title", false});
  EXPECT_EQ(view->GetAdapters().size(), 0u);

  auto bound = GameObject::CreateWithRectTransform("bound", canvas->transform())->AddComponent<ViewBinding>();
  using Morvel::WexelAdapter::ComponentType;
  bound->Bindings = {{ComponentType::Text, title, "title", false},
                     {ComponentType::Dropdown, server, "server", true},
                     {ComponentType::InputField, field, "account", false}};
  // Held by reference so that the later check can compare addresses, which shows that the second
  // call returns the same lists and not equal copies.
  const auto& roles = bound->GetAdapters();
  ASSERT_EQ(roles.size(), 3u);
  // The first list has an adapter for every binding, in the order of the bindings. The second
  // repeats those that can also report a value, the dropdown and the input field.
  ASSERT_EQ(roles[0].size(), 3u);
  ASSERT_EQ(roles[1].size(), 2u);
  EXPECT_TRUE(roles[2].empty());
  auto text = std::dynamic_pointer_cast<Morvel::RawTextAdapter>(roles[0][0]);
  auto dropdown = std::dynamic_pointer_cast<Morvel::RawDropdownAdapter>(roles[0][1]);
  auto input = std::dynamic_pointer_cast<Morvel::RawInputFieldAdapter>(roles[0][2]);
  ASSERT_TRUE(text && dropdown && input);
  // The same object stands in both lists, so writing a value and installing a callback act on one
  // adapter.
  EXPECT_EQ(roles[1][0], roles[0][1]);
  EXPECT_EQ(roles[1][1], roles[0][2]);
  EXPECT_EQ(dropdown->BindTo, "server");
  EXPECT_EQ(dropdown->target, server);
  EXPECT_EQ(&bound->GetAdapters(), &roles) << "made once";

  text->SetValue("Welcome");
  EXPECT_EQ(title->text(), "Welcome");
  std::vector<int> picked;
  dropdown->SetOnValueChange([&](int i) { picked.push_back(i); });
  // Changes the widget itself, as a player's choice would, to show that the raw adapter is
  // listening to it.
  server->SetValue(1);
  EXPECT_EQ(picked, (std::vector<int>{1}));
  Texts typed;
  input->SetOnValueChange([&](std::string t) { typed.push_back(std::move(t)); });
  input->SetValue("ada");
  EXPECT_EQ(field->text(), "ada");
  // A text written through the adapter comes back through its own callback, as with the dropdown
  // component above.
  EXPECT_EQ(typed, (Texts{"ada"}));

  // A button has no raw adapter: the whole call fails, and nothing is kept.
  auto failing =
      GameObject::CreateWithRectTransform("failing", canvas->transform())->AddComponent<ViewBinding>();
  // The text binding comes first, so an adapter has already been made when the button fails. That
  // partial result must not be kept.
  failing->Bindings = {{ComponentType::Text, title, "title", false},
                       {ComponentType::Button, ok, "onOk", false}};
  try {
    failing->GetAdapters();
    ADD_FAILURE() << "a button binding must fail";
  } catch (const engine::InvalidOperationException& e) {
    // The message names the object and the kind of binding, so a wrong entry can be found in a
    // view with many of them.
    EXPECT_STREQ(e.what(), "no adatper for ok (Button)");
  }
  failing->Bindings.pop_back();
  // With the button removed the same component succeeds, which shows that the failed call was not
  // remembered as its answer.
  EXPECT_EQ(failing->GetAdapters().size(), 3u);
}

TEST_F(EventAdaptersTest, ViewBindingsComeFromSceneDocuments) {
  // The bindings refer to components by id, and those components appear later in the document,
  // below the children. The references can therefore be resolved only after the whole tree has
  // been read. The second binding leaves out MultiFields.
  auto view = LoadView(R"({"objects": [
    {"name": "Login", "rectTransform": {}, "components": [{"type": "Canvas"},
      {"type": "Morvel.WexelAdapter.ViewBinding", "fields": {"Bindings": [
        {"Type": 0, "Component": {"ref": 2}, "BindTo": "title", "MultiFields": false},
        {"Type": 0, "Component": {"ref": 3}, "BindTo": "hint"}]}}],
     "children": [
      {"name": "Title", "rectTransform": {}, "components": [{"id": 2, "type": "Text"}]},
      {"name": "Hint", "rectTransform": {}, "components": [{"id": 3, "type": "I18nText"}]}]}
  ]})");
  auto binding = view->GetComponent<ViewBinding>();
  ASSERT_NE(binding, nullptr);
  ASSERT_EQ(binding->Bindings.size(), 2u);
  // The reference must lead to the very component on the child, not to a copy of it.
  EXPECT_EQ(binding->Bindings[0].Component, Child(view, "Title")->GetComponent<engine::Text>());
  EXPECT_EQ(binding->Bindings[1].BindTo, "hint");
  const auto& roles = binding->GetAdapters();
  ASSERT_EQ(roles.size(), 3u);
  // Both bindings are of the text kind, and the localized text component is accepted there just
  // like the plain one.
  EXPECT_EQ(roles[0].size(), 2u);
}

}  // namespace
