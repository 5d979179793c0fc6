/*
 * Checks how queued, simulated input becomes the state that code reads during a frame. Simulator
 * calls only add to a queue, and each Frame() turns what is waiting into pressed, held and
 * released states, touch phases and typed text. Presses and releases are reported for one frame,
 * while a held key stays held until its release. The order of simulator calls and frames is
 * therefore what each test is about.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/ui/Input.h"

using namespace engine;

class InputFrames : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Input is reached through static calls, so its state outlives a test. The last test here, for
    // one, ends with keys still held.
    Input::Reset();
  }
};

TEST_F(InputFrames, KeyDownLastsExactlyTheFrameAfterItWasQueued) {
  InputSimulator::KeyDown(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "queued input waits for the next frame";
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  InputSimulator::KeyUp(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

// One call covers two frames, so the release needs no call of its own.
TEST_F(InputFrames, TapIsDownInOneFrameAndUpInTheNext) {
  InputSimulator::TapKey(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

// Unlike a key tap, a separate press and release queued together land in the same frame, so a
// click shorter than a frame is not lost.
TEST_F(InputFrames, PressAndReleaseBeforeOneFrameAreBothSeenInIt) {
  InputSimulator::MouseDown(0, {10, 20});
  InputSimulator::MouseUp(0, {10, 20});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
}

// The 7 is the finger's id, while GetTouch takes an index from 0 to touchCount() - 1. The move
// from x = 5 to 9 gives a delta of 4. An ended touch is still listed in the frame that reports its
// end and is gone in the next, after which index 0 is out of range and throws.
TEST_F(InputFrames, TouchPhasesAdvanceAndTheFirstFingerDrivesThePrimaryButton) {
  InputSimulator::TouchBegin(7, {5, 5});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  InputSimulator::TouchMove(7, {9, 5});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(4, 0));
  InputSimulator::TouchEnd(7, {9, 5});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

// A window's text input sends a keystroke twice: as the key and as the text it typed (with shift and
// the keyboard layout applied). The key pressed untyped must leave the text to the text event alone.
TEST_F(InputFrames, AKeyPressedUntypedLeavesItsCharacterToTheTypedText) {
  InputSimulator::KeyDownUntyped(KeyCode::A);
  InputSimulator::TypeText("A");
  // Backspace shows up in the typed text as "\b", after the "A" queued before it, so a reader can
  // apply both in order.
  InputSimulator::KeyDown(KeyCode::Backspace);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_EQ(Input::inputString(), "A\b");
  // A is still held from the first frame, so it is released before being pressed again. With no
  // text event this time, the key supplies its own lower-case character.
  InputSimulator::KeyUp(KeyCode::A);
  InputSimulator::KeyDown(KeyCode::A);
  Frame();
  EXPECT_EQ(Input::inputString(), "a") << "a key pressed as before types its character";
}
