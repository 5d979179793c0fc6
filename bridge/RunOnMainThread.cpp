// The main-thread runner's drain and its add and remove lists.
#include "bridge/RunOnMainThread.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/MainThread.h"

namespace Trelvo::Platform {
namespace {

void RemoveFirst(std::vector<RunOnMainThread::UpdateFunc>& list, const RunOnMainThread::UpdateFunc& f) {
  auto it = std::find(list.begin(), list.end(), f);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Scenes may place the runner by its type name.
[[maybe_unused]] static const bool REGISTERED = [] {
  engine::ComponentRegistry::Register<RunOnMainThread>(RunOnMainThread::SIMPLE_NAME);
  return true;
}();

std::recursive_mutex& RunOnMainThread::Lock() {
  static auto* lock = new std::recursive_mutex();
  return *lock;
}

std::shared_ptr<RunOnMainThread::State> RunOnMainThread::ProcessState() {
  static auto* shared = new std::shared_ptr<State>(std::make_shared<State>());
  return *shared;
}

void RunOnMainThread::Awake() {
  std::shared_ptr<State> own = state;
  MonoSingleton<RunOnMainThread>::Awake();
  std::lock_guard guard(Lock());
  std::shared_ptr<State> process = ProcessState();
  if (own == process) return;
  // Functions added to this component before it was first active were meant for the process's
  // runner: they join its list, whether this component now becomes the runner or steps aside.
  for (auto& f : own->_updateFuncList)
    process->_updateFuncList.push_back(std::move(f));
  own->_updateFuncList.clear();
  state = process;
}

void RunOnMainThread::Add(UpdateFunc f) {
  std::lock_guard guard(Lock());
  (state->_isConsuming ? state->_addList : state->_updateFuncList).push_back(std::move(f));
}

void RunOnMainThread::Remove(const UpdateFunc& f) {
  std::lock_guard guard(Lock());
  if (state->_isConsuming) {
    state->_removeList.push_back(f);
  } else {
    RemoveFirst(state->_updateFuncList, f);
  }
}

void RunOnMainThread::Update() {
  SHELL_ASSERT_MAIN_THREAD();
  std::lock_guard guard(Lock());
  State& s = *state;
  // A runner that stepped aside (deactivated, then brought back after a replacement took over) shares
  // the process's list: only the current runner drains it, once per frame.
  if (state == ProcessState() && _instance.lock().get() != this) return;
  // A nested drain (from inside a registered function) would run functions twice in one frame.
  if (s._isConsuming) return;
  s._isConsuming = true;
  std::vector<UpdateFunc> finished;
  auto settle = [&] {
    for (const auto& f : finished)
      RemoveFirst(s._updateFuncList, f);
    for (auto& f : s._addList)
      s._updateFuncList.push_back(std::move(f));
    s._addList.clear();
    for (const auto& f : s._removeList)
      RemoveFirst(s._updateFuncList, f);
    s._removeList.clear();
    s._isConsuming = false;
  };
  try {
    // While consuming, the list itself changes only in settle(): adds and removes go to their lists.
    for (size_t i = 0; i < s._updateFuncList.size(); ++i) {
      const UpdateFunc& f = s._updateFuncList[i];
      if ((*f)()) finished.push_back(f);
    }
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

size_t RunOnMainThread::Count() const {
  std::lock_guard guard(Lock());
  return state->_updateFuncList.size() + state->_addList.size();
}

}  // namespace Trelvo::Platform
