// An operation that finishes on a later frame (bundle opening, scene loading, web requests).
// Work may happen on another thread, but isDone/progress/completion are observed on the main thread.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  // 0 to 1; 1 once done.
  float progress() const { return done_ ? 1.0f : progress_; }
  // Runs `callback` on the main thread when the operation completes (at once if it already has).
  void OnCompleted(std::function<void()> callback) {
    if (done_) {
      callback();
    } else {
      completed_.push_back(std::move(callback));
    }
  }

 protected:
  void SetProgress(float p) { progress_ = p; }
  // Main thread only: marks the operation done and runs the completion callbacks once.
  void Complete() {
    if (done_) return;
    done_ = true;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& c : callbacks)
      c();
  }

 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void()>> completed_;
};

}  // namespace engine
