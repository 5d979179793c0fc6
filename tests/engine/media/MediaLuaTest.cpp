// Scripts drive video players, audio sources and animators through Host.Engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/AudioClip.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/Media_lua.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using namespace engine;

// Gives each test a Lua state with the core and media bindings, and runs scripts against objects
// the test has built in C++. Results come back as one line of text, so numbers are compared in the
// form Lua prints them.
class MediaLua : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testsupport::AddEngineCoreLua();
    // Added before the Vm is created, so that the new state has the media bindings.
    lua::Vm::AddRegistration(&RegisterMediaLua);
    vm = std::make_unique<lua::Vm>();
  }
  void TearDown() override {
    // Ends the Lua state, which has been given engine objects, before the engine itself is torn
    // down.
    vm.reset();
    EngineTest::TearDown();
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  std::unique_ptr<lua::Vm> vm;
};

// The engine operations view scripts call directly on media: the video player's controls and
// clock, its direct audio volume, playing and stopping a source, and the animator's state test.
TEST_F(MediaLua, ScriptsDriveVideoPlayersAudioSourcesAndAnimatorStates) {
  // The scripts ask for components by name, so the media types are registered before the first
  // lookup.
  RegisterMediaComponents();
  auto device = std::make_shared<NullAudioDevice>();
  AudioDevice::Install(device);
  auto stage = GameObject::Create("stage");
  auto player = stage->AddComponent<VideoPlayer>();
  auto source = stage->AddComponent<AudioSource>();
  source->SetClip(AudioClip::Create("beep", 44100, 1, 44100));
  auto animator = stage->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(std::make_shared<RuntimeAnimatorController>(
      "face", std::vector<RuntimeAnimatorController::State>{{"idle", 2.0, true}, {"jump", 0.5, false}},
      "idle"));
  lua_State* L = vm->State();
  lua::Stack<std::shared_ptr<GameObject>>::Push(L, stage);
  lua_setglobal(L, "stage");
  // 100 frames at 25 a second make a clip of 4 s.
  lua::Stack<std::shared_ptr<VideoClip>>::Push(L, std::make_shared<VideoClip>("intro", 100, 25.0));
  lua_setglobal(L, "intro");
  Frame();

  // The script's globals stay in the state for the checks below. GetComponent takes either a
  // type's name or the type itself from Host.Engine. Track 1 is given a volume of 7 to go past the
  // upper limit, and track 2 is left unset.
  vm->DoString(R"(
    video = stage:GetComponent("VideoPlayer")
    video.url = "file:///intro.mp4"
    video.clip = intro
    video:SetDirectAudioVolume(0, 0.25)
    video:SetDirectAudioVolume(1, 7)
    video:Play()
    sound = stage:GetComponent(Host.Engine.AudioSource)
    sound:Play()
  )");
  EXPECT_TRUE(source->isPlaying());
  // One second at 25 frames a second puts the player on frame 25 of 100.
  Frame(1.0);
  EXPECT_EQ(Eval("return video.url .. ' ' .. video.clip.name .. ' ' .. video.frame .. '/' .. video.frameCount"
                 " .. ' ' .. video.time .. ' ' .. tostring(video.isPlaying)"),
            "file:///intro.mp4 intro 25/100 1.0 true");
  EXPECT_EQ(Eval("return video:GetDirectAudioVolume(0) .. ' ' .. video:GetDirectAudioVolume(1) .. ' '"
                 " .. video:GetDirectAudioVolume(2)"),
            "0.25 1.0 1.0")
      << "volumes are clamped to [0, 1]; tracks never set are at full volume";
  // The paused state is read before Stop, so false comes from Pause alone. Stop then drops the
  // position, and the frame reads -1 until something plays again.
  EXPECT_EQ(Eval("video:Pause() local paused = video.isPlaying video:Stop()"
                 " return tostring(paused) .. ' ' .. video.frame"),
            "false -1");
  // A volume out of range is clamped, but a negative track number is an error that reaches the
  // caller.
  EXPECT_THROW(vm->DoString("video:SetDirectAudioVolume(-1, 0.5)"), lua::Error);
  vm->DoString("sound:Stop()");
  EXPECT_FALSE(source->isPlaying());

  // The state info is a snapshot: the one taken before Play still says idle afterwards, while a
  // new one says jump. Without an argument the first layer is meant, which has left idle, hence
  // the final false.
  EXPECT_EQ(Eval("local a = stage:GetComponent('Animator') local before = a:GetCurrentAnimatorStateInfo(0)"
                 " a:Play('jump')"
                 " return tostring(before:IsName('idle')) .. ' ' .. "
                 "tostring(a:GetCurrentAnimatorStateInfo(0):IsName('jump'))"
                 " .. ' ' .. tostring(a:GetCurrentAnimatorStateInfo():IsName('idle'))"),
            "true true false");
  // The device was installed by this test and not by the fixture, so the test removes it itself.
  AudioDevice::Install(nullptr);
}
