// The worker thread is created on first use and intentionally never joined: it sleeps on its queue,
// and tearing it down during static destruction would race with requests still in flight.
#include "engine/bundle/detail/BundleWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine::detail {
namespace {

class Worker {
 public:
  Worker() : thread_([this] { Loop(); }) { thread_.detach(); }
  void Push(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
};

}  // namespace

void BundleWorker::Run(std::function<void()> job) {
  static Worker* worker = new Worker();
  worker->Push(std::move(job));
}

}  // namespace engine::detail
