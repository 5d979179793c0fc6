/*
 * Feeds simulated mouse, touch and key input to the event system and checks which objects receive
 * the resulting events. Input is set first and then Frame() runs, since that is when the event
 * system acts on it; the tests then read click counts, selection, button states or the list of
 * events a probe has recorded. Presses and releases take separate frames, which lets a test look
 * at the state in between. The submit and selection tests also call the event system's functions
 * directly, where the effect is expected without a frame.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;

namespace {
// Records the pointer and drag events its object receives.
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
 public:
  // One entry per call in order of arrival, so comparing the whole vector also catches repeated,
  // extra or misplaced events.
  std::vector<std::string> seen;
  void OnPointerDown(PointerEventData&) override { seen.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { seen.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { seen.push_back("click"); }
  void OnPointerEnter(PointerEventData&) override { seen.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { seen.push_back("exit"); }
  void OnBeginDrag(PointerEventData&) override { seen.push_back("begin"); }
  void OnDrag(PointerEventData&) override { seen.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { seen.push_back("end"); }
};
using Seen = std::vector<std::string>;
}  // namespace

// Gives the tests a mouse whose press and release each run a frame of their own, so the event
// system sees them as two separate steps.
class Pointer : public UiTest {
 protected:
  void Press(Vector2 at) {
    InputSimulator::MouseDown(0, at);
    Frame();
  }
  void Release(Vector2 at) {
    InputSimulator::MouseUp(0, at);
    Frame();
  }
};

TEST_F(Pointer, TapOnAButtonSelectsItAndClicksIt) {
  auto canvas = MakeCanvas();
  auto button = MakeButton("ok", canvas, 100, 100, 100, 40);
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });

  // This is the centre of the button. The press alone selects it and shows it pressed, while the
  // click counts only on release.
  Press({150, 120});
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), button->gameObject());
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  EXPECT_EQ(clicks, 0);
  Release({150, 120});
  EXPECT_EQ(clicks, 1);

  // Pressing empty screen deselects.
  Press({600, 500});
  // Checked before the release, because it is the press that clears the selection.
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
  Release({600, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, ReleasingElsewhereOrOnADisabledButtonDoesNotClick) {
  auto canvas = MakeCanvas();
  auto button = MakeButton("ok", canvas, 100, 100, 100, 40);
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });

  // A button that is not interactable ignores the whole gesture: it is neither clicked nor
  // selected.
  button->SetInteractable(false);
  Press({150, 120});
  Release({150, 120});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr) << "a disabled button is not selected";

  button->SetInteractable(true);
  Press({150, 120});
  // The button's top edge is at y = 140, so the release at 300 is well outside it. A click needs
  // press and release on the same object.
  Release({150, 300});
  EXPECT_EQ(clicks, 0);
}

TEST_F(Pointer, EventsBubbleToTheNearestHandlerAndEnterExitFollowThePointer) {
  auto canvas = MakeCanvas();
  auto card = MakeImage("card", canvas, 0, 0, 200, 200);
  auto probe = card->gameObject()->AddComponent<Probe>();
  MakeImage("label", card, 10, 10, 50, 20);  // no handler of its own

  // The point (20, 20) lies on the label, which spans 10 to 60 by 10 to 30, so what the probe
  // records has passed up from the label to the card. With no movement during the press, no drag
  // events appear.
  InputSimulator::MoveMouse({20, 20});
  Frame();
  Press({20, 20});
  Release({20, 20});
  InputSimulator::MoveMouse({500, 500});
  Frame();
  EXPECT_EQ(probe->seen, (Seen{"enter", "down", "up", "click", "exit"}));
}

TEST_F(Pointer, DraggingAListPastTheThresholdCancelsTheClickOfTheButtonInIt) {
  auto canvas = MakeCanvas();
  auto list = MakeImage("list", canvas, 0, 0, 300, 300)->gameObject()->AddComponent<Probe>();
  auto item = MakeButton("item", list, 50, 50, 100, 100);
  int clicks = 0;
  item->onClick().AddListener([&] { ++clicks; });

  Press({100, 100});
  InputSimulator::MoveMouse({104, 100});  // under the 10-pixel threshold
  Frame();
  // The press went to the button, which is nearer than the list and handles it, so the list has no
  // "down". Four pixels of movement are not yet a drag.
  EXPECT_EQ(list->seen, (Seen{"enter"}));
  // Now the pointer is 60 pixels from the press, past the threshold. The button does not handle
  // drags, so the list receives "begin" and the first "drag" in this one frame.
  InputSimulator::MoveMouse({100, 160});
  Frame();
  Release({100, 160});
  // The pointer stays inside the list, which spans 0 to 300 each way, so there is no "exit".
  EXPECT_EQ(list->seen, (Seen{"enter", "begin", "drag", "end"}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(Pointer, TouchesAreProcessedLikeTheMouse) {
  auto canvas = MakeCanvas();
  auto button = MakeButton("ok", canvas, 100, 100, 100, 40);
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  // Begin and end use the same finger number, 3, which ties them together as one tap.
  InputSimulator::TouchBegin(3, {120, 110});
  Frame();
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), button->gameObject());
  InputSimulator::TouchEnd(3, {120, 110});
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, SubmitPressesTheSelectedButton) {
  auto canvas = MakeCanvas();
  auto button = MakeButton("ok", canvas, 100, 100, 100, 40);
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });

  BaseEventData data(eventSystem.get());
  // Execute returns whether the object handled the event. The button counts submit as a click at
  // once, without a frame; the canvas has no handler and gives false.
  EXPECT_TRUE(ExecuteEvents::Execute(button->gameObject(), data, EventKind::Submit));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ExecuteEvents::Execute(canvas->gameObject(), data, EventKind::Submit));

  eventSystem->SetSelectedGameObject(button->gameObject());
  InputSimulator::TapKey(KeyCode::Return);
  Frame();
  EXPECT_EQ(clicks, 2);
  // A tapped key counts for one frame only, so a further frame must not submit again.
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(Pointer, SelectionChangesDeliverDeselectThenSelect) {
  auto canvas = MakeCanvas();
  auto a = MakeButton("a", canvas, 0, 0, 10, 10);
  auto b = MakeButton("b", canvas, 20, 0, 10, 10);
  eventSystem->SetSelectedGameObject(a->gameObject());
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Selected);
  // No frame runs in this test: each selection change updates both buttons before the call
  // returns.
  eventSystem->SetSelectedGameObject(b->gameObject());
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Normal);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
  // The event system still had b selected, so the getter must notice the destroyed object rather
  // than hand it out.
  GameObject::Destroy(b->gameObject());
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr) << "a destroyed selection reads as none";
}
