/*
 * Plays clips through a device that makes no sound but records what was started and stopped. The
 * source keeps its own position from the engine clock, so the tests step frames and compare the
 * source's state with the device's records. The device has to be installed before anything is
 * played.
 */
#include <gtest/gtest.h>

#include "engine/bundle/AudioClip.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"

using namespace engine;

class Audio : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device = std::make_shared<NullAudioDevice>();
    AudioDevice::Install(device);
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    // 44100 × 2 samples in one channel at 44100 a second.
    clip = AudioClip::Create("beep", 44100 * 2, 1, 44100);  // two seconds
    Frame();                                                // the clock starts with the first frame
  }
  void TearDown() override {
    // The engine is torn down while the device is still installed. Removing it afterwards keeps
    // one test's device from reaching the next.
    EngineTest::TearDown();
    AudioDevice::Install(nullptr);
  }
  std::shared_ptr<NullAudioDevice> device;
  std::shared_ptr<AudioSource> source;
  std::shared_ptr<AudioClip> clip;
};

TEST_F(Audio, NonLoopingSourceStopsAfterTheClipLength) {
  source->SetClip(clip);
  source->SetVolume(0.5f);
  source->Play();
  ASSERT_EQ(device->started().size(), 1u);
  EXPECT_EQ(device->started()[0].clipName, "beep");
  EXPECT_FLOAT_EQ(device->started()[0].volume, 0.5f);
  Frame(1.5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 1.5, 1e-9);
  // 1.5 + 0.6 = 2.1 s is past the clip's 2 s, so the source stops by itself.
  Frame(0.6);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(Audio, LoopingSourcePlaysOnUntilStopped) {
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  Frame(5);
  EXPECT_TRUE(source->isPlaying());
  // The position wraps at the clip's length: 5 s is two full rounds of 2 s and 1 s more.
  EXPECT_NEAR(source->time(), 1.0, 1e-9);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // Stopping must name the same sound to the device that starting it returned.
  EXPECT_EQ(device->stopped(), std::vector<int64_t>{device->started()[0].id});
}

TEST_F(Audio, PausedSourceHoldsItsPosition) {
  source->SetClip(clip);
  source->Play();
  Frame(0.5);
  source->Pause();
  // These 10 s do not count: after UnPause the position is still the 0.5 s from before.
  Frame(10);
  EXPECT_FALSE(source->isPlaying());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5, 1e-9);
}

TEST_F(Audio, OneShotsAndClipsAtAPointCarryTheirVolumeAndPlace) {
  source->SetVolume(0.8f);
  source->PlayOneShot(clip, 0.5f);
  AudioSource::PlayClipAtPoint(clip, {1, 2, 3}, 0.25f);
  AudioSource::PlayClipAtPoint(nullptr, {1, 2, 3}, 1);  // nothing to play
  ASSERT_EQ(device->started().size(), 2u);
  EXPECT_TRUE(device->started()[0].oneShot);
  // A one-shot multiplies its own volume by the source's: 0.8 × 0.5 = 0.4. The clip at a point
  // belongs to no source and keeps its 0.25.
  EXPECT_FLOAT_EQ(device->started()[0].volume, 0.4f);
  EXPECT_TRUE(device->started()[1].positioned);
  EXPECT_EQ(device->started()[1].position, Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(device->started()[1].volume, 0.25f);
  EXPECT_FALSE(source->isPlaying()) << "one-shots do not occupy the source";
}

TEST_F(Audio, PlayWithoutAClipPlaysNothing) {
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(device->started().empty());
}
