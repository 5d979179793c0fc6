// The frame loop's engine side: one call runs one frame in the phase order of engine/README.md, on
// the main thread. Other folders plug their per-frame work into the hook phases (the event system
// into Input, canvas layout and mesh rebuilds into Layout, the immediate-mode GUI around OnGUI).
#pragma once

#include <functional>

namespace engine {

enum class FramePhase {
  Input,    // after the clock, before the main-thread queue: pointer and key events
  Late,     // right after LateUpdate, before layout: late-update tweens
  Layout,   // after LateUpdate: layout and mesh rebuild
  PreGUI,   // before OnGUI
  PostGUI,  // after OnGUI
  Render,   // after the GUI pass, before end-of-frame routines
};

class Engine {
 public:
  // Runs one frame: clock, input hooks, main-thread queue, Start for behaviours not yet started, then
  // Update, routines and invocations, LateUpdate, layout hooks, the GUI pass, render hooks,
  // end-of-frame routines, and finally a scene load requested during the frame.
  static void RunFrame();
  // True while RunFrame is running (scene loads requested now wait for the end of the frame).
  static bool InFrame();

  // Adds work to a hook phase; hooks of a phase run in registration order. Returns an id.
  static int AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(int id);

  // Replaces how the GUI pass calls OnGUI: between the PreGUI and PostGUI hooks, `pass` is called
  // once a frame with a function that runs every started behaviour's OnGUI, and may call it several
  // times (the immediate-mode GUI runs it once per GUI event). Without one, OnGUI runs once a frame.
  // Module wiring, not frame state: it stays across ResetForTests. An empty function removes it.
  static void SetGuiPass(std::function<void(const std::function<void()>& runOnGUI)> pass);

  // Delivers OnApplicationPause(paused) to every active behaviour (the platform's pause and resume).
  static void SetApplicationPaused(bool paused);
  static bool applicationPaused();
  // Delivers OnApplicationQuit to every active behaviour (the frame loop calls it once when quitting).
  static void NotifyQuit();

  // Destroys every object of every scene (OnDisable, OnDestroy), as the process ends.
  static void DestroyAll();
  // Destroys every object of every scene and forgets routines, invocations, hooks and the clock's
  // progress: a fresh process for the next test.
  static void ResetForTests();
};

}  // namespace engine
