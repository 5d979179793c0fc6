/*
 * Checks how sounds are played and when their callbacks arrive, by stepping engine time with Frame
 * instead of waiting. Clips are made in memory with a known length, so each step can be placed
 * just before or after a clip's end. The last test instead reads a clip from a temporary package
 * through the component that holds its path.
 */
#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "engine/bundle/AudioClip.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/media/AudioSource.h"
#include "widgets/AudioManager.h"
#include "widgets/MySound.h"

using namespace engine;

using AudioManagerTest = EngineTest;

TEST_F(AudioManagerTest, InstanceIsMadeOnceAndRemadeAfterDestruction) {
  // This accessor only looks: it gives null until Instance has made the object.
  EXPECT_EQ(AudioManager::_Instence(), nullptr);
  auto first = AudioManager::Instance();
  EXPECT_EQ(first->gameObject()->name(), "AudioManager");
  EXPECT_EQ(AudioManager::Instance(), first);
  GameObject::Destroy(first->gameObject());
  auto second = AudioManager::Instance();
  EXPECT_NE(second, first);
  EXPECT_FALSE(IsNull(second));
}

TEST_F(AudioManagerTest, LoopingClipCallsBackAfterOneLengthAndPlaysOn) {
  Frame();
  auto source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  // 16000 samples on one channel at 8000 per second last 2 seconds. The first step stops at 1.5,
  // before the end, and the second reaches 2.1, just past it.
  auto clip = AudioClip::Create("theme", 2 * 8000, 1, 8000);
  int calls = 0;
  AudioManager::Instance()->PlayAudio(
      source, clip, [&] { ++calls; }, true);
  EXPECT_EQ(source->clip(), clip);
  EXPECT_TRUE(source->loop());
  Frame(1.5);
  EXPECT_EQ(calls, 0);
  Frame(0.6);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(source->isPlaying());
  Frame(5);
  EXPECT_EQ(calls, 1) << "the callback comes once, not once per loop";
}

TEST_F(AudioManagerTest, CallbackComesEvenWhenTheSoundWasStopped) {
  Frame();
  auto source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  int calls = 0;
  AudioManager::Instance()->PlayAudio(
      source, AudioClip::Create("tick", 8000, 1, 8000), [&] { ++calls; }, false);
  // The callback follows the clip's length of 1 second, not the state of the source, so it still
  // arrives by 1.1 after the stop.
  source->Stop();
  Frame(1.1);
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(AudioManager::Instance()->PlayAudio(source, nullptr, nullptr, false), std::invalid_argument);
}

TEST_F(AudioManagerTest, MySoundLoadsItsClipOnceAndKeepsIt) {
  TempPackage package("mysound");
  package.WriteBundle("music/button.ab", {{"click", {AssetType::Audio, TempPackage::Wav(0.25)}}});
  auto sound = GameObject::Create("btn")->AddComponent<MySound>();
  // The folder part names the bundle in lower case, music/button.ab, and the file name without its
  // extension names the asset, click.
  sound->SoundPath = "Music/button/click.wav";
  auto clip = sound->GetClip();
  ASSERT_FALSE(IsNull(clip));
  EXPECT_FLOAT_EQ(clip->length(), 0.25f);
  EXPECT_EQ(sound->GetClip(), clip);

  auto missing = GameObject::Create("other")->AddComponent<MySound>();
  // The bundle exists but holds no such asset, which gives a null clip and no exception.
  missing->SoundPath = "Music/button/none.wav";
  EXPECT_EQ(missing->GetClip(), nullptr);
}
