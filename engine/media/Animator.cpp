// Animator: the current state and its normalized time against the game clock.
#include "engine/media/Animator.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

const RuntimeAnimatorController::State* RuntimeAnimatorController::Find(const std::string& name) const {
  const std::string& wanted = name.empty() ? defaultState_ : name;
  for (const auto& s : states_) {
    if (s.name == wanted) return &s;
  }
  if (wanted.empty() && !states_.empty()) return &states_.front();
  return nullptr;
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller) {
  controller_ = std::move(controller);
  state_.clear();
  if (!IsNull(controller_)) {
    if (const auto* s = controller_->Find("")) Play(s->name);
  }
}

double Animator::Elapsed() const {
  return elapsedBefore_ + (Time::time() - speedChangedAt_) * speed_;
}

void Animator::SetSpeed(float speed) {
  elapsedBefore_ = Elapsed();
  speedChangedAt_ = Time::time();
  speed_ = speed;
}

void Animator::Play(const std::string& stateName, int layer, double normalizedTime) {
  (void)layer;
  if (IsNull(controller_) || !controller_->Find(stateName)) {
    Debug::LogWarning(fmt::format("Animator on \"{}\" has no state \"{}\"", name(), stateName));
    return;
  }
  state_ = controller_->Find(stateName)->name;
  baseNormalized_ = normalizedTime;
  elapsedBefore_ = 0;
  speedChangedAt_ = Time::time();
}

bool Animator::hasState(const std::string& stateName) const {
  return !IsNull(controller_) && controller_->Find(stateName) != nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  (void)layer;
  AnimatorStateInfo info;
  if (state_.empty() || IsNull(controller_)) return info;
  const auto* s = controller_->Find(state_);
  if (!s) return info;
  info.name = s->name;
  info.shortNameHash = StringToHash(s->name);
  info.length = s->length;
  info.loop = s->loop;
  double t = s->length > 0 ? baseNormalized_ + Elapsed() / s->length : 1.0;
  info.normalizedTime = s->loop ? t : (t < 1.0 ? t : 1.0);
  return info;
}

bool Animator::ConsumeTrigger(const std::string& name) {
  return triggers_.erase(name) > 0;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

int Animator::StringToHash(const std::string& name) {
  // FNV-1a: stable across runs, which is all scripts need of it.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::OnEnable() {
  if (state_.empty() && !IsNull(controller_)) {
    if (const auto* s = controller_->Find("")) Play(s->name);
  }
}

void Animator::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("speed", speed_);
}

}  // namespace engine
