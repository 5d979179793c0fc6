#include "engine/core/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/detail/World.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
};

struct Pollers {
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> items;
};

Pollers& ThePollers() {
  static Pollers* p = new Pollers();
  return *p;
}

Queue& TheQueue() {
  static Queue* q = new Queue();
  return *q;
}

std::atomic<std::thread::id>& MainId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}

}  // namespace

void MainThread::Adopt() {
  MainId().store(std::this_thread::get_id());
}

bool MainThread::IsCurrent() {
  return MainId().load() == std::this_thread::get_id();
}

void MainThread::Post(std::function<void()> work) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.items.push_back(std::move(work));
}

int MainThread::Drain() {
  SHELL_ASSERT_MAIN_THREAD();
  std::vector<std::function<void()>> batch;
  {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    batch.swap(q.items);
  }
  // One failing task must not cost the rest of the batch (often other subsystems' results) nor the
  // frame: it is logged and the drain goes on.
  for (auto& work : batch)
    detail::Guard("main-thread task", work);
  return static_cast<int>(batch.size());
}

int MainThread::AddPoller(std::function<void()> poll) {
  SHELL_ASSERT_MAIN_THREAD();
  Pollers& p = ThePollers();
  int id = p.nextId++;
  p.items.emplace_back(id, std::move(poll));
  return id;
}

void MainThread::RemovePoller(int id) {
  SHELL_ASSERT_MAIN_THREAD();
  auto& items = ThePollers().items;
  std::erase_if(items, [id](auto& entry) { return entry.first == id; });
}

void MainThread::PollAndDrain() {
  SHELL_ASSERT_MAIN_THREAD();
  // A poller may remove itself or add others while it runs: iterate over a snapshot.
  auto snapshot = ThePollers().items;
  for (auto& [id, poll] : snapshot)
    detail::Guard("main-thread poller", poll);
  Drain();
}

int MainThread::Pending() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return static_cast<int>(q.items.size());
}

}  // namespace engine
