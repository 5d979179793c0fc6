// A particle system without drawing: it emits particles at its rate over time while it plays, each
// living startLifetime seconds of game time, at most maxParticles at once. It advances in the
// every-frame phase by the frame's game time (times simulationSpeed), so tests drive it with the
// manual clock. A system that does not loop stops emitting after `duration` seconds and stops once
// its last particle has died.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSystem : public Behaviour {
 public:
  // What Stop does with the particles already alive.
  enum class StopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

  // Starts (or resumes after Pause) playing; a stopped system starts from time 0.
  void Play();
  // Freezes the particles and the system's time where they are.
  void Pause();
  // Ends emission; the particles alive live out their lifetime unless asked to clear.
  void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
  // Removes every particle at once.
  void Clear();
  // Adds `count` particles now (up to maxParticles), playing or not.
  void Emit(int count);
  // Advances by `seconds` of the system's own time, as a frame would.
  void Simulate(double seconds);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle of `duration`.
  double time() const { return time_; }

  // The main settings.
  double duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white();
  int maxParticles = 1000;
  float simulationSpeed = 1;
  // Emission.
  float rateOverTime = 10;

  void Transfer(Fields& fields) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Particle {
    double age = 0;
    double lifetime = 0;
  };
  void Spawn(int count);

  std::vector<Particle> particles_;
  double time_ = 0;
  double emitted_ = 0;  // fraction of a particle owed by the rate, carried between steps
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
};

}  // namespace engine
