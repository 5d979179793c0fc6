// Toggles: clicks flip them and show or hide their check mark; in a group one at a time is on, and
// the last one on stays on unless the group allows switching off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "engine/core/Errors.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace engine;

namespace {

// The toggles a test makes share one canvas, which also carries the group in the group tests, and
// one log, so the order of events between toggles can be checked.
class ToggleTest : public ControlsTest {
 protected:
  // A 40x40 toggle at (x, 100) with a check-mark image inside it; events are written to `log` as
  // "name:on" or "name:off".
  std::shared_ptr<Toggle> MakeToggle(const std::string& name, float x) {
    // At 40 pixels square, the centre is (x + 20, 120), which is where the tests click: 120 for a
    // toggle at 100, 220 for one at 200.
    auto background = MakeImage(name, canvas, x, 100, 40, 40);
    auto check = Stretch(name + " check", background)->AddComponent<Image>();
    auto toggle = background->gameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(check);
    // The name is captured by copy because the listener runs after this call has returned; the log
    // is reached through the fixture.
    toggle->onValueChanged().AddListener(
        [this, name](bool on) { log.push_back(name + (on ? ":on" : ":off")); });
    return toggle;
  }
  static std::vector<bool> States(const std::vector<std::shared_ptr<Toggle>>& toggles) {
    std::vector<bool> out;
    for (auto& t : toggles)
      out.push_back(t->isOn());
    return out;
  }

  void SetUp() override {
    // The base fixture is set up before the canvas is made.
    ControlsTest::SetUp();
    canvas = MakeCanvas();
  }

  std::shared_ptr<Canvas> canvas;
  std::vector<std::string> log;
};

TEST_F(ToggleTest, AClickFlipsItAndItsCheckMarkIsDrawnOnlyWhileOn) {
  auto toggle = MakeToggle("sound", 100);
  auto check = toggle->graphic();
  Frame();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(check->mesh().vertices.empty());

  Click({120, 120});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(check->mesh().vertices.size(), 4u);
  Click({120, 120});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(check->mesh().vertices.empty());

  // The log compared at the end still holds just the two clicks above, so neither the click on the
  // disabled toggle nor the quiet set may raise an event. The quiet set must still enable the
  // check mark.
  toggle->SetInteractable(false);
  Click({120, 120});
  EXPECT_FALSE(toggle->isOn());
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(check->enabled());
  EXPECT_EQ(log, (std::vector<std::string>{"sound:on", "sound:off"}));
}

TEST_F(ToggleTest, InAGroupOneIsOnAtATime) {
  auto group = canvas->gameObject()->AddComponent<ToggleGroup>();
  std::vector<std::shared_ptr<Toggle>> tabs = {MakeToggle("a", 100), MakeToggle("b", 200),
                                               MakeToggle("c", 300)};
  for (auto& t : tabs)
    t->SetGroup(group);
  // No toggle has been switched on so far; the group picks its first one during this frame.
  Frame();
  EXPECT_EQ(States(tabs), (std::vector<bool>{true, false, false}))
      << "a group that may not be all off starts one";

  struct Step {
    float x;  // click on the toggle at this x
    std::vector<bool> states;
    std::vector<std::string> events;
  };
  // Each step starts from the state the one before it left. The event order matters as well: the
  // toggle that loses its place reports off before the clicked one reports on.
  const Step steps[] = {
      {220, {false, true, false}, {"a:off", "b:on"}},
      {320, {false, false, true}, {"b:off", "c:on"}},
      {320, {false, false, true}, {}},  // the last one on stays on
  };
  // Drops whatever was logged while the group settled, so that the first step sees its own events
  // only.
  log.clear();
  for (const Step& s : steps) {
    Click({s.x, 120});
    EXPECT_EQ(States(tabs), s.states) << "after a click at " << s.x;
    EXPECT_EQ(log, s.events) << "after a click at " << s.x;
    log.clear();
  }
  EXPECT_EQ(group->GetFirstActiveToggle(), tabs[2]);

  group->SetAllowSwitchOff(true);
  // The same click on the same toggle did nothing in the last step above; only the group's setting
  // has changed.
  Click({320, 120});
  EXPECT_EQ(States(tabs), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(group->AnyTogglesOn());

  // Values set from code obey the group as clicks do: switching b on turns a off.
  tabs[0]->SetIsOn(true);
  tabs[1]->SetIsOn(true);
  EXPECT_EQ(States(tabs), (std::vector<bool>{false, true, false}));
  group->SetAllTogglesOff();
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, AGroupKeepsOneOfSeveralOnAndForgetsTogglesThatLeave) {
  auto group = canvas->gameObject()->AddComponent<ToggleGroup>();
  std::vector<std::shared_ptr<Toggle>> tabs = {MakeToggle("a", 100), MakeToggle("b", 200),
                                               MakeToggle("c", 300)};
  // Both are switched on before they belong to a group, so nothing turns either off yet. In the
  // loop below b joins while on, then c joins while on and b gives way.
  tabs[1]->SetIsOn(true);
  tabs[2]->SetIsOn(true);
  for (auto& t : tabs)
    t->SetGroup(group);
  EXPECT_EQ(States(tabs), (std::vector<bool>{false, false, true}))
      << "the last to join on turns the others off";

  // Deactivating c takes it out of the group but leaves its own value on. The members left, a and
  // b, are both off, so EnsureValidState switches on a, and the states read on, off, on with c no
  // longer counted.
  tabs[2]->gameObject()->SetActive(false);
  EXPECT_EQ(group->Toggles().size(), 2u);
  EXPECT_FALSE(group->AnyTogglesOn()) << "an inactive toggle is not a member";
  group->EnsureValidState();
  EXPECT_EQ(States(tabs), (std::vector<bool>{true, false, true}));
  // The member list is read with no frame in between, so a destroyed toggle has to leave the group
  // at once.
  GameObject::Destroy(tabs[0]->gameObject());
  EXPECT_EQ(group->Toggles(), (std::vector<std::shared_ptr<Toggle>>{tabs[1]}));
  // c is still inactive and so not a member, and a group refuses a notification from a toggle it
  // does not hold.
  EXPECT_THROW(group->NotifyToggleOn(tabs[2]), InvalidOperationException);
}

}  // namespace
