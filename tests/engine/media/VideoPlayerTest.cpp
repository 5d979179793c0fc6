/*
 * Plays a four-second clip (100 frames at 25 a second) by stepping the clock by hand, and checks
 * that the frame shown is the time times the rate, or -1 before Play and after Stop. Each test
 * runs one frame before Play, so only the steps after it move the clip. The fixture counts
 * end-of-clip callbacks in `ends`.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"

using namespace engine;

class Video : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    player = GameObject::Create("screen")->AddComponent<VideoPlayer>();
    player->SetClip(std::make_shared<VideoClip>("intro", 100, 25.0));  // four seconds
    player->loopPointReached = [this](VideoPlayer&) { ++ends; };
  }
  std::shared_ptr<VideoPlayer> player;
  int ends = 0;
};

TEST_F(Video, FrameAndTimeFollowTheClock) {
  EXPECT_EQ(player->frame(), -1);
  Frame();
  player->Play();
  EXPECT_EQ(player->frame(), 0);
  Frame(1.0);
  EXPECT_NEAR(player->time(), 1.0, 1e-9);
  EXPECT_EQ(player->frame(), 25);
  EXPECT_EQ(player->frameCount(), 100u);
}

TEST_F(Video, PauseHoldsAndStopRewinds) {
  Frame();
  player->Play();
  Frame(2.0);
  player->Pause();
  Frame(1.0);
  EXPECT_TRUE(player->isPaused());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 50);
  player->Play();
  // The paused second adds nothing: 2.0 + 0.4 s at 25 a second is frame 60.
  Frame(0.4);
  EXPECT_EQ(player->frame(), 60);
  player->Stop();
  EXPECT_EQ(player->frame(), -1);
  EXPECT_EQ(player->time(), 0);
}

TEST_F(Video, EndOfAClipStopsOnTheLastFrameOnce) {
  Frame();
  player->Play();
  Frame(3.9);
  EXPECT_EQ(ends, 0);
  // This reaches 4.4 s, past the end, so the frame is held at 99, the last of 100.
  Frame(0.5);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 99);
  Frame(1.0);
  EXPECT_EQ(ends, 1);
}

TEST_F(Video, LoopingClipWrapsAndReportsEachEnd) {
  player->SetLooping(true);
  Frame();
  player->Play();
  // 4.5 s is one whole pass plus 0.5 s; the remainder is kept, not dropped.
  Frame(4.5);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 0.5, 1e-9);
}
