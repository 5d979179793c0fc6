// Exposes the audio and video components to scripts.
#include "widgets/Widgets_lua.h"

#include "engine/bundle/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "lua/Binding.h"
#include "widgets/AudioManager.h"
#include "widgets/MySound.h"
#include "widgets/VideoMng.h"

// Describes three component classes to the script machine, each with Behaviour as its base, mostly
// by handing member pointers to the binding. PlayAudio goes through a lambda instead, so that a
// script may leave out isLoop, which then counts as false.
void RegisterWidgetsLua(lua_State* L) {
  lua::Class<AudioManager>(L, "AudioManager")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &AudioManager::Instance)
      .StaticProperty("_Instence", &AudioManager::_Instence)
      .Method("PlayAudio", [](AudioManager& m, std::shared_ptr<engine::AudioSource> source,
                              std::shared_ptr<engine::AudioClip> clip, std::function<void()> callback,
                              std::optional<bool> isLoop) {
        m.PlayAudio(source, clip, callback, isLoop.value_or(false));
      });

  // GetClip reads both fields only while no clip is cached, so a script has to set them before its
  // first successful call.
  lua::Class<MySound>(L, "MySound")
      .Base<engine::Behaviour>()
      .Field("SoundPath", &MySound::SoundPath)
      .Field("fileAB", &MySound::fileAB)
      .Method("GetClip", &MySound::GetClip);

  // GetTimeStamp is static, so it is bound with Function and not Method. Stop calls whatever
  // onComplete holds at that moment.
  lua::Class<VideoMng>(L, "VideoMng")
      .Base<engine::Behaviour>()
      .Field("video", &VideoMng::video)
      .Field("onComplete", &VideoMng::onComplete)
      .Field("skipTime", &VideoMng::skipTime)
      .Method("SetClip", &VideoMng::SetClip)
      .Method("Play", &VideoMng::Play)
      .Method("Stop", &VideoMng::Stop)
      .Method("Skip", &VideoMng::Skip)
      .Function("GetTimeStamp", &VideoMng::GetTimeStamp);
}
