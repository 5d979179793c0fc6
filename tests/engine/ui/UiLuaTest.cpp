// Scripts drive buttons, the event system and input through Host.Engine.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/Media_lua.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using namespace engine;

class UiLua : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&RegisterUiLua);
    lua::Vm::AddRegistration(&RegisterMediaLua);
    vm = std::make_unique<lua::Vm>();
  }
  void TearDown() override {
    vm.reset();
    UiTest::TearDown();
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  std::unique_ptr<lua::Vm> vm;
};

TEST_F(UiLua, ScriptListenersAreAddedAndRemovedByFunction) {
  auto button = MakeButton("ok", MakeCanvas(), 0, 0, 100, 100);
  lua_State* L = vm->State();
  lua::Stack<std::shared_ptr<Button>>::Push(L, button);
  lua_setglobal(L, "button");
  vm->DoString(R"(
    clicks = 0
    function count() clicks = clicks + 1 end
    function other() clicks = clicks + 100 end
    button.onClick:AddListener(count)
    button.onClick:AddListener(other)
    button.onClick:RemoveListener(other)
  )");
  InputSimulator::MouseDown(0, {50, 50});
  Frame();
  EXPECT_EQ(Eval("return tostring(Host.Engine.Input.GetMouseButtonDown(0)) .. ' ' .. "
                 "Host.Engine.EventSystems.EventSystem.current.currentSelectedGameObject.name"),
            "true ok");
  InputSimulator::MouseUp(0, {50, 50});
  Frame();
  EXPECT_EQ(Eval("return clicks"), "1");
  EXPECT_EQ(Eval("button.onClick:RemoveAllListeners() return button.onClick:GetListenerCount()"), "0");
  EXPECT_EQ(Eval("return Host.Engine.KeyCode.Escape"), "27");
}

// The engine operations view scripts call directly on media: the video player's controls and
// clock, its direct audio volume, playing and stopping a source, and the animator's state test.
TEST_F(UiLua, ScriptsDriveVideoPlayersAudioSourcesAndAnimatorStates) {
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
  lua::Stack<std::shared_ptr<VideoClip>>::Push(L, std::make_shared<VideoClip>("intro", 100, 25.0));
  lua_setglobal(L, "intro");
  Frame();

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
  Frame(1.0);
  EXPECT_EQ(Eval("return video.url .. ' ' .. video.clip.name .. ' ' .. video.frame .. '/' .. video.frameCount"
                 " .. ' ' .. video.time .. ' ' .. tostring(video.isPlaying)"),
            "file:///intro.mp4 intro 25/100 1.0 true");
  EXPECT_EQ(Eval("return video:GetDirectAudioVolume(0) .. ' ' .. video:GetDirectAudioVolume(1) .. ' '"
                 " .. video:GetDirectAudioVolume(2)"),
            "0.25 1.0 1.0")
      << "volumes are clamped to [0, 1]; tracks never set are at full volume";
  EXPECT_EQ(Eval("video:Pause() local paused = video.isPlaying video:Stop()"
                 " return tostring(paused) .. ' ' .. video.frame"),
            "false -1");
  EXPECT_THROW(vm->DoString("video:SetDirectAudioVolume(-1, 0.5)"), lua::Error);
  vm->DoString("sound:Stop()");
  EXPECT_FALSE(source->isPlaying());

  EXPECT_EQ(Eval("local a = stage:GetComponent('Animator') local before = a:GetCurrentAnimatorStateInfo(0)"
                 " a:Play('jump')"
                 " return tostring(before:IsName('idle')) .. ' ' .. "
                 "tostring(a:GetCurrentAnimatorStateInfo(0):IsName('jump'))"
                 " .. ' ' .. tostring(a:GetCurrentAnimatorStateInfo():IsName('idle'))"),
            "true true false");
  AudioDevice::Install(nullptr);
}
