#include "engine/core/MainThread.h"

#include <atomic>
#include <condition_variable>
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

// The waiter between frames. `pending` coalesces wakes: only the first since the last wait ended
// can reach the waiter, so a burst of posts costs one hand-off, and it reaches the waiter only when
// a wait is under way: a main thread that is busy finds `pending` set when its next wait begins and
// does not start it. A stream of results arriving while the frame runs costs no system call.
struct Idle {
  std::mutex mutex;  // guards `waiter` against Wake on other threads
  MainThread::IdleWaiter waiter;
  std::atomic<bool> pending{false};
  std::atomic<bool> waiting{false};  // the main thread is in WaitIdle
  // The fallback waiter.
  std::mutex cvMutex;
  std::condition_variable cv;
  bool woken = false;
};

Idle& TheIdle() {
  static Idle* idle = new Idle();
  return *idle;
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
  {
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(work));
  }
  Wake();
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

void MainThread::SetIdleWaiter(IdleWaiter waiter) {
  SHELL_ASSERT_MAIN_THREAD();
  Idle& idle = TheIdle();
  std::lock_guard lock(idle.mutex);
  // A wake no wait has seen yet stays in `pending`, so the next wait still ends at once.
  idle.waiter = std::move(waiter);
}

void MainThread::WaitIdle(std::chrono::steady_clock::time_point deadline) {
  SHELL_ASSERT_MAIN_THREAD();
  Idle& idle = TheIdle();
  std::function<void(std::chrono::steady_clock::time_point)> wait;
  {
    std::lock_guard lock(idle.mutex);
    wait = idle.waiter.wait;
  }
  // Announced before looking at `pending`, and Wake sets `pending` before looking at this: one of
  // the two always sees the other, so either this wait does not start or the waker reaches it.
  idle.waiting.store(true);
  if (!idle.pending.load()) {
    if (wait) {
      wait(deadline);
    } else {
      std::unique_lock lock(idle.cvMutex);
      idle.cv.wait_until(lock, deadline, [&] { return idle.woken; });
      idle.woken = false;
    }
  }
  idle.waiting.store(false);
  // Cleared once the wait is over, before the caller looks at what arrived: a wake from here on
  // ends the next wait, and one that came before is for work the caller is about to find (taking
  // the flag makes that work visible here). Cleared before waiting instead, a wake that came between
  // the caller's look and the wait would be dropped, and its work would wait for the deadline.
  idle.pending.exchange(false);
}

void MainThread::Wake() {
  Idle& idle = TheIdle();
  if (idle.pending.exchange(true)) return;
  // A main thread that is not waiting sees `pending` when its next wait begins: the waiter's wake
  // (a system call, and a thread woken) is only for one that is asleep.
  if (!idle.waiting.load()) return;
  {
    std::lock_guard lock(idle.mutex);
    if (idle.waiter.wake) {
      idle.waiter.wake();
      return;
    }
  }
  {
    std::lock_guard lock(idle.cvMutex);
    idle.woken = true;
  }
  idle.cv.notify_one();
}

int MainThread::Pending() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return static_cast<int>(q.items.size());
}

}  // namespace engine
