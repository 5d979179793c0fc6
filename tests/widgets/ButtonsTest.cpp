// The button, tab and pointer components on real scene objects, driven by synthetic pointer events
// and the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/AudioClip.h"
#include "engine/core/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UiFixture.h"
#include "widgets/BtnEvent.h"
#include "widgets/ButtonComponents.h"
#include "widgets/ButtonEventWithAudio.h"
#include "widgets/ImageAlphaClick.h"
#include "widgets/LookAtCameraYRotationOnly.h"
#include "widgets/MyButton.h"
#include "widgets/MyEvent.h"
#include "widgets/MyFitter.h"
#include "widgets/MyTabPannel.h"
#include "widgets/MyTabPannelNew.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class ButtonsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterButtonComponents();
    device = std::make_shared<engine::NullAudioDevice>();
    // Install hands back the device it replaces, which TearDown needs in order to restore it.
    previousDevice = engine::AudioDevice::Install(device);
    // The callback keeps only plain Log messages, so warnings and errors never show up in the
    // expected lists. It captures this, so it must be removed before the fixture dies.
    previousLog = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Log) logged.push_back(message);
        });
    canvas = MakeCanvas();
  }
  void TearDown() override {
    engine::Debug::SetLogCallback(previousLog);
    engine::AudioDevice::Install(previousDevice);
    engine::SceneManager::SetAssetResolver(nullptr);
    // The time scale is global; a test that stops early with the scale at 0 would otherwise freeze
    // game time for the tests after it.
    engine::Time::SetTimeScale(1);
    UiTest::TearDown();
  }

  std::shared_ptr<GameObject> Child(const std::string& name, const std::shared_ptr<GameObject>& parent) {
    return GameObject::CreateWithRectTransform(name, parent->transform());
  }

  // Each child's activeSelf, as "10" for active, inactive.
  static std::string Actives(const std::shared_ptr<GameObject>& parent) {
    std::string out;
    // The string follows child order, so character i belongs to tab or page i.
    for (int i = 0; i < parent->transform()->childCount(); ++i)
      out += parent->transform()->GetChild(i)->gameObject()->activeSelf() ? '1' : '0';
    return out;
  }

  // Sends the event straight to the target with no hit test, so objects without a canvas or
  // graphic can receive it.
  static void Pointer(const std::shared_ptr<GameObject>& target, engine::EventKind kind) {
    engine::PointerEventData data(nullptr);
    engine::ExecuteEvents::Execute(target, data, kind);
  }

  std::shared_ptr<engine::NullAudioDevice> device;
  std::shared_ptr<engine::AudioDevice> previousDevice;
  engine::Debug::Callback previousLog;
  // Filled by the log callback; tests clear it just before the steps they check.
  std::vector<std::string> logged;
  std::shared_ptr<engine::Canvas> canvas;
};

// --- tab panels ---

class TabPannelTest : public ButtonsTest {
 protected:
  // Builds three tabs and three pages with matching indices. No frame runs here, so a test can
  // still change the scene before the panel starts and hooks its buttons.
  void SetUp() override {
    ButtonsTest::SetUp();
    auto root = Child("Tabbed", canvas->gameObject());
    btns = Child("Btns", root);
    tabs = Child("Tabs", root);
    for (int i = 0; i < 3; ++i) {
      auto tab = Child("tab" + std::to_string(i), btns);
      // The button sits below the tab's own object, as views nest them.
      buttons.push_back(Child("hit", tab)->AddComponent<engine::Button>());
      Child("page" + std::to_string(i), tabs);
    }
    pannel = root->AddComponent<MyTabPannel>();
    // Both references are set before the first frame, when the panel looks for the buttons to
    // hook.
    pannel->Btns = btns;
    pannel->Tabs = tabs;
  }

  std::shared_ptr<GameObject> btns, tabs;
  std::vector<std::shared_ptr<engine::Button>> buttons;
  std::shared_ptr<MyTabPannel> pannel;
};

TEST_F(TabPannelTest, StartLeavesTheAuthoredStateUntilTheFirstTap) {
  Frame();
  EXPECT_EQ(Actives(btns), "111");
  EXPECT_EQ(Actives(tabs), "111");
  // Tab 0 counts as the previous tab although nothing has been selected yet, which is why the
  // first tap hides page 0.
  EXPECT_EQ(pannel->preShowTabId(), 0);
}

TEST_F(TabPannelTest, ShowTabHidesTheSelectedButtonAndShowsOnlyItsPage) {
  struct Case {
    const char* name;
    std::vector<int> shown;
    const char* buttons;
    const char* pages;
  };
  // The pages start all shown (authored state), so the first call only hides the previous one.
  const Case cases[] = {
      {"the tab already shown: its button ends hidden, its page shown", {0}, "011", "111"},
      {"another tab", {1}, "101", "011"},
      {"back to the first", {2, 0}, "011", "110"},
      {"the same tab twice", {2, 2}, "110", "011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left some buttons and pages hidden, so all of them are shown again.
    for (int i = 0; i < 3; ++i) {
      btns->transform()->GetChild(i)->gameObject()->SetActive(true);
      tabs->transform()->GetChild(i)->gameObject()->SetActive(true);
    }
    // A new panel per case starts again with tab 0 as the previous one. No frame runs in this
    // loop, so ShowTab is tested without the panel's start work.
    auto fresh = btns->transform()->parent()->gameObject()->AddComponent<MyTabPannel>();
    fresh->Btns = btns;
    fresh->Tabs = tabs;
    // Each call shows the previous button and hides its page, then hides the new button and shows
    // its page. For {2, 0}: after 2 the buttons read 110 and the pages 011; after 0 the buttons
    // read 011 and the pages 110.
    for (int tab : c.shown)
      fresh->ShowTab(tab);
    EXPECT_EQ(Actives(btns), c.buttons);
    EXPECT_EQ(Actives(tabs), c.pages);
    EXPECT_EQ(fresh->preShowTabId(), c.shown.back());
    GameObject::Destroy(fresh);
  }
}

TEST_F(TabPannelTest, ClickingATabButtonShowsItsTabAndInactiveButtonsGetNoListener) {
  // Tab 2's button is hidden when the panel starts: it is left without a listener.
  btns->transform()->GetChild(2)->GetChild(0)->gameObject()->SetActive(false);
  // The button has to be hidden before this frame, because listeners are attached at start and to
  // active buttons.
  Frame();
  EXPECT_EQ(buttons[0]->onClick().GetListenerCount(), 1);
  EXPECT_EQ(buttons[2]->onClick().GetListenerCount(), 0);
  // The button is a child of its tab object, yet the click must select the tab's index, 1. Tab 0's
  // page goes away; page 2 stays shown because it was never the previous tab.
  buttons[1]->onClick().Invoke();
  EXPECT_EQ(Actives(btns), "101");
  EXPECT_EQ(Actives(tabs), "011");
  EXPECT_EQ(pannel->preShowTabId(), 1);
}

TEST_F(TabPannelTest, AClickAfterThePanelIsGoneDoesNothing) {
  Frame();
  GameObject::Destroy(pannel);
  // Lets the destruction take effect. The buttons live under Btns, so they survive the panel and
  // can still be clicked.
  Frame();
  buttons[1]->onClick().Invoke();
  EXPECT_EQ(Actives(btns), "111");
}

// Here a tab is not hidden when selected; it swaps two children, "normal" at index 0 and
// "selected" at index 1. The code below relies on that order.
class TabPannelNewTest : public ButtonsTest {
 protected:
  void SetUp() override {
    ButtonsTest::SetUp();
    auto root = Child("Tabbed", canvas->gameObject());
    btns = Child("Btns", root);
    for (int i = 0; i < 3; ++i) {
      auto tab = Child("tab" + std::to_string(i), btns);
      Child("normal", tab);
      auto selected = Child("selected", tab);
      selected->SetActive(false);
      // Tab 2's button sits on its selected look, inactive at start; it is hooked up all the same.
      auto holder = i == 2 ? selected : tab;
      // Stored by tab index, whichever object holds the button.
      buttons.push_back(holder->AddComponent<engine::Button>());
    }
    pannel = root->AddComponent<MyTabPannelNew>();
    pannel->Btns = btns;
  }

  // Per tab, "N" when it shows its normal look only, "S" for its selected look only.
  std::string Looks() const {
    std::string out;
    for (int i = 0; i < btns->transform()->childCount(); ++i) {
      auto tab = btns->transform()->GetChild(i);
      bool normal = tab->GetChild(0)->gameObject()->activeSelf();
      bool selected = tab->GetChild(1)->gameObject()->activeSelf();
      // A tab showing both looks or neither gives '?', so a half-finished switch fails the
      // comparison.
      out += normal && !selected ? 'N' : selected && !normal ? 'S' : '?';
    }
    return out;
  }

  std::shared_ptr<GameObject> btns;
  std::vector<std::shared_ptr<engine::Button>> buttons;
  std::shared_ptr<MyTabPannelNew> pannel;
};

TEST_F(TabPannelNewTest, StartsWithTabZeroSelectedAndClicksMoveTheSelection) {
  EXPECT_EQ(Looks(), "NNN");
  // Unlike MyTabPannel, this panel selects tab 0 as it starts.
  Frame();
  EXPECT_EQ(Looks(), "SNN");
  for (auto& button : buttons)
    EXPECT_EQ(button->onClick().GetListenerCount(), 1);
  // Invoke reaches the listener although this button's object is inactive at this point.
  buttons[2]->onClick().Invoke();
  EXPECT_EQ(Looks(), "NNS");
  buttons[1]->onClick().Invoke();
  EXPECT_EQ(Looks(), "NSN");
  // Previous and new tab are the same here. The tab must end selected, so restoring the previous
  // tab may not undo the new selection.
  pannel->ShowTab(1);
  EXPECT_EQ(Looks(), "NSN");
  EXPECT_EQ(pannel->preShowTabId(), 1);
}

TEST_F(ButtonsTest, UnsetOrDestroyedReferencesAreHarmlessOrNamedErrors) {
  // After Destroy and a frame the object is dead, but the shared pointer is still non-null. A
  // plain null test would therefore take it for usable.
  auto gone = GameObject::Create("gone");
  GameObject::Destroy(gone);
  Frame();
  for (const auto& ref : {std::shared_ptr<GameObject>(), gone}) {
    SCOPED_TRACE(ref ? "destroyed" : "unset");
    auto go = GameObject::CreateWithRectTransform("holder");
    auto tabs = go->AddComponent<MyTabPannel>();
    tabs->Btns = ref;
    auto looks = go->AddComponent<MyTabPannelNew>();
    looks->Btns = ref;
    go->AddComponent<MyButton>()->Content = ref;
    go->AddComponent<MyFitter>()->Child = ref;
    // Starting with a missing reference must pass quietly; the exception is kept for a direct
    // ShowTab call.
    Frame();
    EXPECT_THROW(tabs->ShowTab(0), engine::InvalidOperationException);
    EXPECT_THROW(looks->ShowTab(0), engine::InvalidOperationException);
    // Down with no usable content must simply return, without throwing.
    go->GetComponent<MyButton>()->Down();
    // With no child to read, the fitter has copied nothing and does not count as finished.
    EXPECT_FALSE(go->GetComponent<MyFitter>()->done());
  }
}

// --- pressed content ---

TEST_F(ButtonsTest, MyButtonContentSinksTwoUnitsWhilePressed) {
  struct Case {
    const char* name;
    // Member function pointers let each case replay its own sequence of presses and releases on a
    // new button.
    std::vector<void (MyButton::*)()> calls;
    float y;
  };
  const Case cases[] = {
      {"down", {&MyButton::Down}, 8},
      {"down twice sinks 2 units, not 4", {&MyButton::Down, &MyButton::Down}, 8},
      {"down then up", {&MyButton::Down, &MyButton::Up}, 10},
      {"down then out", {&MyButton::Down, &MyButton::MoveOut}, 10},
      {"up alone stays at rest", {&MyButton::Up}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto go = GameObject::Create("button");
    auto content = GameObject::Create("content", go->transform());
    // The rest height is 10, so a press gives 10 - 2 = 8. A second Down still gives 8, so the sink
    // is measured from rest and not from the current height. The odd x and z values show that only
    // y moves.
    content->transform()->SetLocalPosition({3, 10, -1});
    auto button = go->AddComponent<MyButton>();
    button->Content = content;
    Frame();
    for (auto call : c.calls)
      ((*button).*call)();
    EXPECT_EQ(content->transform()->localPosition(), (Vector3{3, c.y, -1}));
  }
}

// --- long press ---

TEST_F(ButtonsTest, MyEventLogsALongPressOnceWhileHeld) {
  struct Case {
    const char* name;
    int framesHeld;  // quarter-second frames between down and up (exact in binary)
    // The expected texts mean pressed, long press and released, in that order.
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"released before the long-press time", 1, {"按下", "抬起"}},
      {"held exactly the long-press time is not yet long", 2, {"按下", "抬起"}},
      {"held longer, for many frames", 8, {"按下", "长按", "抬起"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto go = GameObject::Create("press");
    auto press = go->AddComponent<MyEvent>();
    // Ping is the hold time in seconds and must be exceeded, not just reached. Two frames give 2 ×
    // 0.25 = 0.5, which is not enough; the third gives 0.75 and logs the long press, and the
    // frames after it add nothing.
    press->Ping = 0.5f;
    Frame(0.25);
    // Drops anything logged while the component started, so the list holds this press alone.
    logged.clear();
    Pointer(go, engine::EventKind::PointerDown);
    for (int i = 0; i < c.framesHeld; ++i)
      Frame(0.25);
    Pointer(go, engine::EventKind::PointerUp);
    // One more second, twice the hold time, shows that the release ended the count and no late
    // long press follows.
    Frame(1);
    EXPECT_EQ(logged, c.log);
    // The object is removed, and a frame run, so that it cannot log into the next case.
    GameObject::Destroy(go);
    Frame(0.25);
  }
}

TEST_F(ButtonsTest, MyEventTimesOnScaledGameTimeAndCanBeCancelled) {
  auto go = GameObject::Create("press");
  auto press = go->AddComponent<MyEvent>();
  press->Ping = 0.5f;
  Frame();
  logged.clear();
  engine::Time::SetTimeScale(0);
  Pointer(go, engine::EventKind::PointerDown);
  // Five seconds of frame time, but at scale 0 the game clock does not move and the hold never
  // reaches 0.5.
  Frame(5);
  EXPECT_EQ(logged, (std::vector<std::string>{"按下"})) << "a paused game does not count a hold";
  engine::Time::SetTimeScale(1);
  // Cancels the hold begun by the pointer press. The five seconds that follow, now at normal
  // speed, must add no line.
  press->LongPress(false);
  Frame(5);
  EXPECT_EQ(logged, (std::vector<std::string>{"按下"}));
  // Starts a hold directly, so no second "pressed" line appears. After 0.25 seconds it is still
  // counting; after 0.75 it has passed 0.5, logs once and clears isStart.
  press->LongPress(true);
  Frame(0.25);
  EXPECT_TRUE(press->isStart());
  Frame(0.5);
  EXPECT_EQ(logged, (std::vector<std::string>{"按下", "长按"}));
  EXPECT_FALSE(press->isStart());
}

TEST_F(ButtonsTest, ATouchHeldOnTheWidgetIsALongPressAndItsReleaseAClick) {
  auto image = MakeImage("hold", canvas, 100, 100, 50, 50);
  auto press = image->gameObject()->AddComponent<MyEvent>();
  press->Ping = 0.5f;
  // Both components sit on one object, so a single touch must serve the press timer and the click
  // sound alike.
  auto sound = image->gameObject()->AddComponent<ButtonEventWithAudio>();
  sound->clickClip = engine::AudioClip::Create("tap", 800, 1, 8000);
  Frame(0.25);
  logged.clear();
  device->Clear();

  // This goes through simulated input and hit testing, unlike Pointer. The point (120, 120) lies
  // on the image, and the touch is handled in the next frame.
  engine::InputSimulator::TouchBegin(1, {120, 120});
  Frame(0.25);
  EXPECT_EQ(logged, (std::vector<std::string>{"按下"}));
  for (int i = 0; i < 4; ++i)
    Frame(0.25);
  EXPECT_EQ(logged, (std::vector<std::string>{"按下", "长按"})) << "reported while still held, once";
  engine::InputSimulator::TouchEnd(1, {120, 120});
  Frame(0.25);
  // The release is reported before the click, whose own log line is "11". A long press does not
  // suppress the click.
  EXPECT_EQ(logged, (std::vector<std::string>{"按下", "长按", "抬起", "11"}));
  EXPECT_EQ(device->started().size(), 1u);

  // The second touch starts from an empty log, so any line at all would mean the image had
  // reacted.
  logged.clear();
  engine::InputSimulator::TouchBegin(2, {300, 300});
  Frame(0.25);
  engine::InputSimulator::TouchEnd(2, {300, 300});
  Frame(0.25);
  EXPECT_TRUE(logged.empty()) << "a touch elsewhere reaches neither";
}

// --- click sounds ---

TEST_F(ButtonsTest, BtnEventHooksEveryActiveButtonToOneClickSound) {
  auto clip = engine::AudioClip::Create("click", 800, 1, 8000);
  std::vector<std::string> asked;
  // Records each request as path and type, which lets the test count the loads as well as check
  // them.
  engine::SceneManager::SetAssetResolver([&](const std::string& path, const std::string& type) {
    asked.push_back(path + ":" + type);
    return path == "Music/button/click" ? clip : nullptr;
  });
  auto first = MakeButton("first", canvas, 0, 0, 10, 10);
  auto hidden = MakeButton("hidden", canvas, 20, 0, 10, 10);
  // Hidden before the frame in which BtnEvent gathers its buttons, so it is passed over.
  hidden->gameObject()->SetActive(false);
  auto kept = GameObject::CreateWithRectTransform("kept")->AddComponent<engine::Button>();
  // The button leaves the loaded scene for the one kept across loads. The search must cover that
  // scene too, and lists it after the loaded scene.
  engine::SceneManager::DontDestroyOnLoad(kept->gameObject());
  auto events = GameObject::Create("sounds")->AddComponent<BtnEvent>();
  Frame();

  // One entry means the clip is loaded once and shared, not loaded per button.
  EXPECT_EQ(asked, (std::vector<std::string>{"Music/button/click:AudioClip"}));
  ASSERT_NE(events->audioSource(), nullptr);
  // The component was given no source, so it has to create one on its own object.
  EXPECT_EQ(events->audioSource()->gameObject(), events->gameObject());
  EXPECT_FALSE(events->audioSource()->playOnAwake());
  EXPECT_EQ(events->audioSource()->clip(), clip);
  EXPECT_EQ(events->buttons(), (std::vector<std::shared_ptr<engine::Button>>{first, kept}));
  EXPECT_EQ(hidden->onClick().GetListenerCount(), 0);

  auto later = MakeButton("later", canvas, 40, 0, 10, 10);
  Frame();
  EXPECT_EQ(later->onClick().GetListenerCount(), 0) << "buttons made after start stay silent";

  // Clears earlier records so the count covers just the two clicks below.
  device->Clear();
  first->onClick().Invoke();
  kept->onClick().Invoke();
  ASSERT_EQ(device->started().size(), 2u);
  EXPECT_EQ(device->started()[0].clipName, "click");
  EXPECT_FALSE(device->started()[0].oneShot) << "the one source restarts rather than overlapping";
  EXPECT_TRUE(events->audioSource()->isPlaying());

  GameObject::Destroy(events->gameObject());
  // After this frame the component and its source are gone while the buttons remain, so a click
  // must find nothing to play.
  Frame();
  device->Clear();
  first->onClick().Invoke();
  EXPECT_TRUE(device->started().empty());
}

TEST_F(ButtonsTest, ButtonEventWithAudioPlaysItsClipOverEarlierPlays) {
  auto clip = engine::AudioClip::Create("tap", 8000, 1, 8000);
  auto parent = GameObject::Create("row");
  // The object has no source of its own, which forces the component to put one on the parent,
  // "row".
  auto withoutSource = GameObject::Create("plain", parent->transform())->AddComponent<ButtonEventWithAudio>();
  withoutSource->clickClip = clip;
  // The opposite case: this object has its own source, which must be used, but no clip.
  auto own = GameObject::Create("own", parent->transform());
  auto ownSource = own->AddComponent<engine::AudioSource>();
  auto withSource = own->AddComponent<ButtonEventWithAudio>();
  Frame();

  ASSERT_NE(withoutSource->audioSource(), nullptr);
  EXPECT_EQ(withoutSource->audioSource()->gameObject(), parent) << "a missing source is added to the parent";
  EXPECT_FALSE(withoutSource->audioSource()->playOnAwake());
  EXPECT_EQ(withSource->audioSource(), ownSource);

  logged.clear();
  device->Clear();
  Pointer(withoutSource->gameObject(), engine::EventKind::PointerClick);
  // A second click with no frame in between. Both plays must be recorded as one-shots, so the
  // second does not cut off the first.
  Pointer(withoutSource->gameObject(), engine::EventKind::PointerClick);
  Pointer(own, engine::EventKind::PointerClick);
  // Three clicks give three log lines but two sounds: the line is written whether or not there is
  // a clip.
  EXPECT_EQ(logged, (std::vector<std::string>{"11", "11", "11"}));
  ASSERT_EQ(device->started().size(), 2u) << "the widget without a clip stays silent";
  EXPECT_TRUE(device->started()[0].oneShot);
  EXPECT_TRUE(device->started()[1].oneShot);
  EXPECT_EQ(device->started()[1].clipName, "tap");
}

// --- hit testing, sizes and facing ---

TEST_F(ButtonsTest, ImageAlphaClickSetsTheHitThreshold) {
  auto image = MakeImage("shape", canvas, 0, 0, 10, 10);
  image->gameObject()->AddComponent<ImageAlphaClick>();
  // The threshold is still 0 after AddComponent; it changes when the component starts in the next
  // frame.
  EXPECT_EQ(image->alphaHitTestMinimumThreshold(), 0);
  Frame();
  EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold(), 0.1f);
}

// The child's height alone decides when copying ends. A size of (40, 0) is copied but leaves the
// fitter running, while (60, 30) is copied and ends it, so the later (70, 45) is ignored.
TEST_F(ButtonsTest, MyFitterCopiesWhileTheHeightIsZeroThenStops) {
  auto holder = Place("holder", canvas, 0, 0, 10, 10);
  auto child = Place("child", holder->transform(), 0, 0, 0, 0);
  auto childRect = std::static_pointer_cast<engine::RectTransform>(child->transform());
  auto ownRect = std::static_pointer_cast<engine::RectTransform>(holder->transform());
  auto fitter = holder->AddComponent<MyFitter>();
  fitter->Child = child;

  childRect->SetSizeDelta({40, 0});
  Frame();
  EXPECT_EQ(ownRect->sizeDelta(), (engine::Vector2{40, 0}));
  EXPECT_FALSE(fitter->done());
  childRect->SetSizeDelta({50, 0});
  Frame();
  EXPECT_EQ(ownRect->sizeDelta(), (engine::Vector2{50, 0})) << "still copying while the height is 0";
  childRect->SetSizeDelta({60, 30});
  Frame();
  EXPECT_EQ(ownRect->sizeDelta(), (engine::Vector2{60, 30}));
  EXPECT_TRUE(fitter->done());
  childRect->SetSizeDelta({70, 45});
  Frame();
  EXPECT_EQ(ownRect->sizeDelta(), (engine::Vector2{60, 30})) << "a known size is copied once";
}

TEST_F(ButtonsTest, LookAtCameraTurnsAboutTheVerticalAxisOnly) {
  struct Case {
    const char* name;
    Vector3 camera;
    Vector3 forward;
  };
  // The diagonal camera is at x -3 and z 3. Divided by its length, √18, each part has size 3 /
  // 4.243 = 0.7071, which is √0.5.
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {"ahead and above", {0, 10, 5}, {0, 0, 1}},
      {"to the right and below", {7, -3, 0}, {1, 0, 0}},
      {"behind", {0, 2, -4}, {0, 0, -1}},
      {"diagonal left", {-3, 8, 3}, {-h, 0, h}},
  };
  auto camera = GameObject::Create("camera")->AddComponent<engine::Camera>();
  auto board = GameObject::Create("board");
  // The board is raised to y 1 and the cameras stand above or below it, so a height difference
  // that leaked into the turn would show. For (7, -3, 0) the height is dropped, leaving (7, 0, 0)
  // and forward (1, 0, 0).
  board->transform()->SetPosition({0, 1, 0});
  board->AddComponent<LookAtCameraYRotationOnly>()->cameraToLookAt = camera;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->transform()->SetPosition(c.camera);
    // One board serves all cases, so the facing has to follow the camera anew each frame, not just
    // at the start.
    Frame();
    Vector3 forward = board->transform()->forward();
    EXPECT_NEAR(forward.x, c.forward.x, 1e-5);
    EXPECT_NEAR(forward.y, c.forward.y, 1e-5);
    EXPECT_NEAR(forward.z, c.forward.z, 1e-5);
    // Forward alone would not reveal a roll about its own axis; up.y near 1 does.
    EXPECT_NEAR(board->transform()->up().y, 1, 1e-5) << "the board stays upright";
  }
}

}  // namespace
