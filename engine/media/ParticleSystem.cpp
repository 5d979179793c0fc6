// ParticleSystem: emission by rate, lifetimes and the play/pause/stop states.
#include "engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Lifetimes compare with a little slack, so a particle of 1 s made at 0.1 s is gone at 1.1 s even
// though tenths do not add up exactly.
constexpr double SLACK = 1e-9;
}  // namespace

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  if (!isPlaying()) return;
  Simulate(Time::deltaTime() * simulationSpeed);
}

void ParticleSystem::Play() {
  if (!playing_ && !paused_) {
    time_ = 0;
    emitted_ = 0;
  }
  playing_ = true;
  paused_ = false;
  emitting_ = true;
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Stop(StopBehavior behavior) {
  emitting_ = false;
  paused_ = false;
  if (behavior == StopBehavior::StopEmittingAndClear) Clear();
  // It keeps running (isPlaying) while its last particles live out.
  playing_ = !particles_.empty();
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Spawn(count);
}

void ParticleSystem::Spawn(int count) {
  const int room = std::max(0, maxParticles - particleCount());
  for (int i = 0; i < std::min(count, room); ++i)
    particles_.push_back({0, startLifetime});
}

void ParticleSystem::Simulate(double seconds) {
  if (seconds <= 0) return;
  for (auto& p : particles_)
    p.age += seconds;
  std::erase_if(particles_, [](const Particle& p) { return p.age + SLACK >= p.lifetime; });

  if (emitting_) {
    double span = seconds;
    if (!loop) span = std::max(0.0, std::min(time_ + seconds, duration) - time_);
    emitted_ += rateOverTime * span;
    const double whole = std::floor(emitted_ + SLACK);
    emitted_ = std::max(0.0, emitted_ - whole);
    Spawn(static_cast<int>(whole));
  }
  time_ += seconds;
  if (loop) {
    if (duration > 0) time_ = std::fmod(time_, duration);
  } else if (time_ >= duration) {
    time_ = duration;
    emitting_ = false;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("duration", duration);
  fields("loop", loop);
  fields("playOnAwake", playOnAwake);
  fields("startLifetime", startLifetime);
  fields("startSpeed", startSpeed);
  fields("startSize", startSize);
  fields("startColor", startColor);
  fields("maxParticles", maxParticles);
  fields("simulationSpeed", simulationSpeed);
  fields("rateOverTime", rateOverTime);
}

}  // namespace engine
