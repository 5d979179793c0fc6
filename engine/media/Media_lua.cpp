// Exposes audio clips and sources, the animator, video clips and video players to scripts.
#include "engine/media/Media_lua.h"

#include "engine/bundle/AudioClip.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "lua/Binding.h"

namespace engine {

namespace {
// The range is checked before narrowing to 16 bits, where 65536 would otherwise wrap to track 0
// and -1 to track 65535.
uint16_t AudioTrack(int track) {
  if (track < 0 || track > 0xFFFF) throw lua::ArgError("audio track index must be from 0 to 65535");
  return static_cast<uint16_t>(track);
}
}  // namespace

// Pointers to members don't carry C++ default arguments, so several calls below go through lambdas
// that take std::optional and fill the defaults in again. Those values repeat the ones in the
// headers and must be changed together with them.
void RegisterMediaLua(lua_State* L) {
  lua::Class<RuntimeAnimatorController>(L, "Engine.RuntimeAnimatorController")
      .Base<Object>()
      .Property("animationClips", &RuntimeAnimatorController::animationClips);
  // The name and full path aren't exposed as fields; scripts identify a state through IsName or by
  // comparing the two hashes with StringToHash.
  lua::Class<AnimatorStateInfo>(L, "Engine.AnimatorStateInfo")
      .Field("shortNameHash", &AnimatorStateInfo::shortNameHash)
      .Field("fullPathHash", &AnimatorStateInfo::fullPathHash)
      .Field("speed", &AnimatorStateInfo::speed)
      .Field("length", &AnimatorStateInfo::length)
      .Field("normalizedTime", &AnimatorStateInfo::normalizedTime)
      .Field("loop", &AnimatorStateInfo::loop)
      .Method("IsName", &AnimatorStateInfo::IsName);
  // Play with only a state name becomes layer -1 and time 0, which searches for the first layer
  // that has the state. Play("Run", 1) starts that state on layer 1 from its beginning.
  lua::Class<Animator>(L, "Engine.Animator")
      .Base<Behaviour>()
      .Property("runtimeAnimatorController", &Animator::runtimeAnimatorController,
                &Animator::SetRuntimeAnimatorController)
      .Property("speed", &Animator::speed, &Animator::SetSpeed)
      .Method("Play", [](Animator& a, std::string state, std::optional<int> layer,
                         std::optional<double> t) { a.Play(state, layer.value_or(-1), t.value_or(0)); })
      .Method("GetCurrentAnimatorStateInfo",
              [](const Animator& a, std::optional<int> layer) {
                // An omitted layer means layer 0 here, unlike the -1 of Play, since an info
                // describes the state of one particular layer.
                return a.GetCurrentAnimatorStateInfo(layer.value_or(0));
              })
      .Method("GetNextAnimatorStateInfo",
              [](const Animator& a, std::optional<int> layer) {
                return a.GetNextAnimatorStateInfo(layer.value_or(0));
              })
      .Method("IsInTransition", &Animator::IsInTransition)
      // HasState(layer, name) or HasState(layer, hash).
      .Method("HasState",
              [](const Animator& a, std::optional<int> layer, lua::Value state) {
                lua_State* S = state.State();
                // Without a Lua state there is no stack to push the value on, so the answer is
                // false.
                if (!S) return false;
                // The value is pushed to the top of the stack, where index -1 reads it in the
                // lines below; the single lua_pop balances this push.
                state.Push(S);
                // This tests how the number is represented, not whether it could be converted: the
                // string "12" counts as a name, and so does the float 12.0, whose text is "12.0".
                const bool isHash = lua_isinteger(S, -1) != 0;
                // The result only matters when isHash holds. Lua integers are usually 64 bits
                // wide, so the value is narrowed to the int that StringToHash returns.
                const auto hash = static_cast<int>(lua_tointeger(S, -1));
                // lua_tostring turns a number into a string in place, which here touches only the
                // pushed copy. It returns null for values such as tables, booleans or nil, and
                // these become an empty name.
                const char* text = isHash ? nullptr : lua_tostring(S, -1);
                // The text is copied before the pop, because Lua guarantees the pointer only while
                // the string is still on the stack.
                const std::string name = text ? text : "";
                lua_pop(S, 1);
                return isHash ? a.HasState(layer.value_or(0), hash) : a.hasState(name);
              })
      .Property("layerCount", &Animator::layerCount)
      .Method("GetLayerName", &Animator::GetLayerName)
      .Method("GetLayerIndex", &Animator::GetLayerIndex)
      .Method("GetLayerWeight", &Animator::GetLayerWeight)
      .Method("SetLayerWeight", &Animator::SetLayerWeight)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger)
      .Method("SetBool", &Animator::SetBool)
      .Method("GetBool", &Animator::GetBool)
      .Method("SetInteger", &Animator::SetInteger)
      .Method("GetInteger", &Animator::GetInteger)
      .Method("SetFloat", &Animator::SetFloat)
      .Method("GetFloat", &Animator::GetFloat)
      .Function("StringToHash", &Animator::StringToHash);

  // The position and the playing state are registered with a getter alone, as both are computed
  // from the clock; scripts change them through Play, Stop, Pause and UnPause.
  lua::Class<AudioSource>(L, "Engine.AudioSource")
      .Base<Behaviour>()
      .Property("clip", &AudioSource::clip, &AudioSource::SetClip)
      .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
      .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
      .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
      .Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Property("time", &AudioSource::time)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("PlayOneShot", [](AudioSource& s, std::shared_ptr<AudioClip> clip,
                                std::optional<float> scale) { s.PlayOneShot(clip, scale.value_or(1.0f)); })
      .Function("PlayClipAtPoint",
                [](std::shared_ptr<AudioClip> clip, Vector3 position, std::optional<float> volume) {
                  // Registered with Function because it is static and has no source to act on, so
                  // the clip is its first argument.
                  AudioSource::PlayClipAtPoint(clip, position, volume.value_or(1.0f));
                });

  // Each property has only a getter, so these bindings give scripts no way to change a clip.
  lua::Class<VideoClip>(L, "Engine.Video.VideoClip")
      .Base<Object>()
      .Property("frameCount", &VideoClip::frameCount)
      .Property("frameRate", &VideoClip::frameRate)
      .Property("length", &VideoClip::length)
      .Property("width", &VideoClip::width)
      .Property("height", &VideoClip::height);

  // Time, frame and the playback flags have getters only, while clip, url, looping, playOnAwake
  // and speed can be set as well. Both volume calls pass the track through AudioTrack first.
  lua::Class<VideoPlayer>(L, "Engine.Video.VideoPlayer")
      .Base<Behaviour>()
      .Property("clip", &VideoPlayer::clip, &VideoPlayer::SetClip)
      .Property(
          "url", [](const VideoPlayer& v) { return v.url(); }, &VideoPlayer::SetUrl)
      .Property("isLooping", &VideoPlayer::isLooping, &VideoPlayer::SetLooping)
      .Property("playOnAwake", &VideoPlayer::playOnAwake, &VideoPlayer::SetPlayOnAwake)
      .Property("playbackSpeed", &VideoPlayer::playbackSpeed, &VideoPlayer::SetPlaybackSpeed)
      .Property("isPlaying", &VideoPlayer::isPlaying)
      .Property("isPaused", &VideoPlayer::isPaused)
      .Property("isPrepared", &VideoPlayer::isPrepared)
      .Property("time", &VideoPlayer::time)
      .Property("frame", &VideoPlayer::frame)
      .Property("frameCount", &VideoPlayer::frameCount)
      .Property("frameRate", &VideoPlayer::frameRate)
      .Property("length", &VideoPlayer::length)
      .Method("Play", &VideoPlayer::Play)
      .Method("Pause", &VideoPlayer::Pause)
      .Method("Stop", &VideoPlayer::Stop)
      .Method("GetDirectAudioVolume",
              [](const VideoPlayer& v, int track) { return v.GetDirectAudioVolume(AudioTrack(track)); })
      .Method("SetDirectAudioVolume", [](VideoPlayer& v, int track, float volume) {
        // A track outside 0 to 65535 throws while the arguments are being evaluated, so the player
        // isn't called and its volumes stay as they were.
        v.SetDirectAudioVolume(AudioTrack(track), volume);
      });
}

}  // namespace engine
