// The main-thread runner's drain and its add and remove lists.
#include "bridge/RunOnMainThread.h"

#include <algorithm>

#include "bridge/detail/RunnerHost.h"
#include "engine/core/MainThread.h"

namespace Trelvo::Platform {
namespace {

void RemoveFirst(std::vector<RunOnMainThread::UpdateFunc>& list, const RunOnMainThread::UpdateFunc& f) {
  auto it = std::find(list.begin(), list.end(), f);
  if (it != list.end()) list.erase(it);
}

}  // namespace

std::recursive_mutex& RunOnMainThread::Lock() {
  static auto* lock = new std::recursive_mutex();
  return *lock;
}

RunOnMainThread& RunOnMainThread::Instance() { return detail::RunnerHost::Instance(); }

void RunOnMainThread::Add(UpdateFunc f) {
  std::lock_guard guard(Lock());
  (_isConsuming ? _addList : _updateFuncList).push_back(std::move(f));
}

void RunOnMainThread::Remove(const UpdateFunc& f) {
  std::lock_guard guard(Lock());
  if (_isConsuming) {
    _removeList.push_back(f);
  } else {
    RemoveFirst(_updateFuncList, f);
  }
}

void RunOnMainThread::Update() {
  SHELL_ASSERT_MAIN_THREAD();
  std::lock_guard guard(Lock());
  // A nested drain (from inside a registered function) would run functions twice in one frame.
  if (_isConsuming) return;
  _isConsuming = true;
  std::vector<UpdateFunc> finished;
  auto settle = [&] {
    for (const auto& f : finished) RemoveFirst(_updateFuncList, f);
    for (auto& f : _addList) _updateFuncList.push_back(std::move(f));
    _addList.clear();
    for (const auto& f : _removeList) RemoveFirst(_updateFuncList, f);
    _removeList.clear();
    _isConsuming = false;
  };
  try {
    // While consuming, the list itself changes only in settle(): adds and removes go to their lists.
    for (size_t i = 0; i < _updateFuncList.size(); ++i) {
      const UpdateFunc& f = _updateFuncList[i];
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
  return _updateFuncList.size() + _addList.size();
}

}  // namespace Trelvo::Platform
