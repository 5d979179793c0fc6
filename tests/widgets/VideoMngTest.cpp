/*
 * Checks when a video manager shows, stops and skips its player, and how it rounds time stamps.
 * The fixture hands it a manual clock and a ten-second clip. Game time, moved by frames, plays the
 * video, while the manual clock stands for wall time; tests move both together or the clock alone.
 * The completion callback only counts, and that count tells a test whether the manager stopped.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "widgets/VideoMng.h"

using namespace engine;

class VideoMngTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    epoch = std::make_shared<ManualClock>();
    epoch->Set(1'700'000'000.0);
    VideoMng::SetTimeSource(epoch);
    auto screen = GameObject::Create("screen");
    screen->SetActive(false);
    player = screen->AddComponent<VideoPlayer>();
    mng = GameObject::Create("mng")->AddComponent<VideoMng>();
    mng->video = player;
    mng->onComplete = [this] { ++completions; };
    mng->SetClip(std::make_shared<VideoClip>("intro", 250, 25.0));  // ten seconds
    Frame();
  }
  void TearDown() override {
    // The time source is static and would otherwise carry over into later tests.
    VideoMng::SetTimeSource(nullptr);
    EngineTest::TearDown();
  }
  // Game time and wall time pass together.
  void Pass(double seconds) {
    epoch->Advance(seconds);
    Frame(seconds);
  }
  std::shared_ptr<ManualClock> epoch;
  std::shared_ptr<VideoPlayer> player;
  std::shared_ptr<VideoMng> mng;
  int completions = 0;
};

TEST_F(VideoMngTest, PlayShowsThePlayerAndTheLastFrameStopsIt) {
  mng->Play();
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_TRUE(player->isPlaying());
  for (int i = 0; i < 98; ++i)
    Pass(0.1);  // 9.8 s: frame 245 of 250
  EXPECT_EQ(completions, 0);
  // Frame 249 begins at 9.96 s, which these steps pass on their way from 9.8 to 10.1 s.
  for (int i = 0; i < 3; ++i)
    Pass(0.1);  // frame 249 reached
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  Pass(1);
  EXPECT_EQ(completions, 1) << "the status timer ends with the stop";
}

TEST_F(VideoMngTest, SkipIsHonouredOnlyAfterSkipTime) {
  struct Case {
    float skipTime;
    double after;
    bool stops;
  };
  // Waiting exactly skipTime is enough, and a skipTime of 0 rules skipping out however long the
  // wait.
  const Case cases[] = {{3, 1, false}, {3, 4, true}, {3, 3, true}, {0, 4, false}, {0, 100, false}};
  for (const auto& c : cases) {
    completions = 0;
    mng->skipTime = c.skipTime;
    mng->Play();
    // No frame runs here, so the video can't reach its end and only Skip can raise the count.
    epoch->Advance(c.after);
    mng->Skip();
    EXPECT_EQ(completions, c.stops ? 1 : 0)
        << "skipTime " << c.skipTime << ", " << c.after << " s after Play";
    // Leaves the manager idle for the next case. Stop completes too, which is why the count is
    // cleared at the top of the loop.
    mng->Stop();
  }
}

TEST_F(VideoMngTest, StopOnAnIdleManagerStillCompletes) {
  mng->Stop();
  EXPECT_EQ(completions, 1);
}

TEST_F(VideoMngTest, TimeStampsRoundHalfToEven) {
  struct Case {
    double now;
    bool seconds;
    int64_t expected;
  };
  // With false the stamp is in milliseconds: 0.0025 s is 2.5 ms and goes to the even 2, while
  // 3.2506 s is 3250.6 ms and goes to 3251.
  const Case cases[] = {
      {1.5, true, 2},     {2.5, true, 2},     {2.4, true, 2},
      {0.0015, false, 2}, {0.0025, false, 2}, {3.2506, false, 3251},
  };
  for (const auto& c : cases) {
    epoch->Set(c.now);
    EXPECT_EQ(VideoMng::GetTimeStamp(c.seconds), c.expected) << c.now;
  }
}
