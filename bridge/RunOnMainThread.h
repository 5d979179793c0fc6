// The bridge's main-thread runner: functions registered here run once per frame, on the main thread,
// until they return true. The transport's poll function lives here for the life of the process, and
// every proxy release is a one-shot function queued here from whatever thread dropped the proxy.
//
// One lock belongs to the class (not to an instance) and is re-entrant: it is held for the whole
// per-frame drain and by every Add and Remove, so adds and removes from other threads wait for the
// drain to end, while those made from inside the drain (on the main thread) go through the add and
// remove lists and take effect when the drain ends.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/MonoSingleton.h"

namespace Trelvo::Platform {

class RunOnMainThread : public MonoSingleton<RunOnMainThread> {
 public:
  static constexpr const char* SIMPLE_NAME = "RunOnMainThread";

  // A registered function; registrations are compared by identity.
  using UpdateFunc = std::shared_ptr<const std::function<bool()>>;
  static UpdateFunc MakeFunc(std::function<bool()> f) {
    return std::make_shared<const std::function<bool()>>(std::move(f));
  }

  // The runner (created on first use, on the main thread; its scene object survives scene loads).
  using MonoSingleton<RunOnMainThread>::Instance;

  void Add(UpdateFunc f);
  void Remove(const UpdateFunc& f);
  // One frame's drain. A function that throws ends the drain: the error leaves here after the lists
  // are brought up to date, and the functions not reached run in the next frame.
  void Update() override;
  // Takes up the process's list, bringing along functions added to this component before it first
  // activated.
  void Awake() override;

  // For checks: how many functions are registered (pending additions included).
  size_t Count() const;

  std::string TypeName() const override { return SIMPLE_NAME; }

 private:
  static std::recursive_mutex& Lock();

  // The registered functions. The runner of the process keeps them in process-wide storage, so that
  // a replacement component (after its scene object was destroyed) goes on with the same functions.
  struct State {
    bool _isConsuming = false;
    std::vector<UpdateFunc> _updateFuncList;
    std::vector<UpdateFunc> _addList;
    std::vector<UpdateFunc> _removeList;
  };
  static std::shared_ptr<State> ProcessState();
  std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace Trelvo::Platform
