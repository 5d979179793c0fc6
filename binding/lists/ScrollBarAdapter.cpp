// ScrollBarAdapter: the bar's size, shown at once or tweened forwards with a wrap.
#include "binding/lists/ScrollBarAdapter.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"

namespace {

// Sizes above full wrap over: a bar going down runs up through full first.
float Wrapped(float size) {
  // Exactly 1 is kept, so a full bar stays full, while 1.3 becomes 0.3.
  while (size > 1)
    size -= 1;
  return size;
}

}  // namespace

void ScrollBarAdapter::SetHandleActive(bool active) {
  if (auto handle = Target->handleRect()) handle->gameObject()->SetActive(active);
}

void ScrollBarAdapter::SetValue(float value) {
  if (engine::IsNull(Target)) return;
  SetHandleActive(true);
  auto play = Play.lock();
  // The tween needs an active Play object and an active adapter; otherwise the size is set at
  // once.
  if (!play || engine::IsNull(play) || !play->activeSelf() || !gameObject()->activeInHierarchy()) {
    Target->SetSize(value);
    EmptyCheck();
    return;
  }
  // Two running tweens would both write the size, so the old one ends first. The new one starts
  // from whatever size the bar has reached.
  if (tween_ && !tween_->isDone()) StopCoroutine(tween_);
  tween_.reset();
  const float from = Target->size();
  // Going from 0.8 to 0.2 runs up to 1.201, passing full and wrapping to 0.201. The extra 0.001
  // matters for a value of 0: a target of exactly 1 would not wrap and would end full, while 1.001
  // ends at 0.001, which EmptyCheck turns into 0.
  const float to = value < from ? value + 1.001f : value;
  tween_ = StartCoroutine(Run(from, to));
}

engine::Routine ScrollBarAdapter::Run(float from, float to) {
  co_await engine::WaitEndOfFrame{};
  double elapsed = 0;
  for (;;) {
    elapsed += engine::Time::deltaTime();
    // Tested before the division, so a Delay of 0 finishes on the first step and never divides by
    // zero.
    if (elapsed >= Delay) {
      Target->SetSize(Wrapped(to));
      break;
    }
    const float t = static_cast<float>(elapsed / Delay);
    Target->SetSize(Wrapped(from + (to - from) * t));
    co_await engine::WaitEndOfFrame{};
  }
  tween_.reset();
  EmptyCheck();
}

// A size below 0.01 counts as empty and hides the handle; SetValue shows it again before each new
// value.
void ScrollBarAdapter::EmptyCheck() {
  if (Target->size() < 0.01f) {
    Target->SetSize(0);
    SetHandleActive(false);
  }
}

void ScrollBarAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("Play", Play);
  fields("Delay", Delay);
}
