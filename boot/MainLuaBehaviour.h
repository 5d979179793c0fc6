// Runs one view script in an environment of its own: hands it `self` and the injected scene objects,
// forwards start, every frame, pause, the back key and destruction to the functions it defines, plays
// the interface's click sound, and lets the script press the on-screen return button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "boot/MyInjection.h"
#include "boot/RepeatedErrorLog.h"
#include "engine/core/Behaviour.h"
#include "lua/Value.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class MainLuaBehaviour : public engine::Behaviour {
 public:
  // The default click sound, loaded from its own directory's bundle.
  static constexpr const char* CLICK_SOUND = "Music/other/prompt_click.mp3";
  // Where the screens put their return button, in pixels from the bottom-left corner.
  static constexpr float RETURN_PROBE_X = 34;
  static constexpr float RETURN_PROBE_Y = 51;

  // The view's script name (also its chunk name).
  std::string luaView;
  // Objects handed to the script, in order.
  std::vector<MyInjection> injections;

  // The script's functions, each empty when the script does not define it.
  lua::Value luaStart;
  lua::Value luaUpdate;
  lua::Value luaOnDestroy;
  lua::Value luaPause;
  lua::Value luaHandleEscape;
  lua::Value scriptEnv;
  std::shared_ptr<engine::AudioClip> clip;
  std::shared_ptr<engine::AudioSource> audiosource;

  // Submits the return button under the probe point, when the object there shows the sprite
  // "btn_return" or "close_normal". Scripts call it, typically from handleEscape.
  void HandleEscape();

  // Registers the component type "MainLuaBehaviour".
  static void RegisterType();

  std::string TypeName() const override { return "MainLuaBehaviour"; }
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
  void Transfer(engine::Fields& fields) override;

 private:
  void BuildEnvironment();
  void PlayClickSound();
  // Calls a per-frame entry point of the script; its error is logged here (repeats as a count) and
  // does not reach the engine, so the next frame calls it again.
  template <typename... A>
  void CallEachFrame(const lua::Value& fn, const char* name, A&&... args);

  RepeatedErrorLog errors_;
};
