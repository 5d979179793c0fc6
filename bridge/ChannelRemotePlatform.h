// What every transport to the platform side shares: the three operations of the platform side
// ("invoke", "consume", "unref") behind one small interface, the failure handling of "invoke", the
// release queued for the main thread, and the poll function that drains the platform side's
// messages every frame and hands them to the host-side dispatcher.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/Api.h"
#include "bridge/RunOnMainThread.h"

namespace Trelvo::Platform {

// One pending platform message; its fields are read by name, one at a time, so that a failure to
// read "params" can be told apart from a failure to read the others.
class PlatformMessage {
 public:
  virtual ~PlatformMessage() = default;
  virtual int32_t MessageType() = 0;
  virtual int64_t Ref() = 0;
  virtual std::string FuncName() = 0;
  virtual Cross::Api::ArgStrings Params() = 0;
};

// The platform side's operations as a transport reaches them.
class PlatformChannel {
 public:
  virtual ~PlatformChannel() = default;
  // The whole result array of "invoke" (may be empty; elements may be null). Any thread.
  virtual Cross::Api::ArgStrings Invoke(int64_t id, const std::string& funcName,
                                        const Cross::Api::ArgStrings& args) = 0;
  // Only the result's first element, into `first` (what a proxy call reads); false when the result
  // has none. A transport that can read one element without copying the whole array overrides it.
  virtual bool InvokeFirst(int64_t id, const std::string& funcName, const Cross::Api::ArgStrings& args,
                           Cross::ValueString& first) {
    Cross::Api::ArgStrings all = Invoke(id, funcName, args);
    if (all.empty()) return false;
    first = std::move(all[0]);
    return true;
  }
  // The next pending message, or none. Main thread.
  virtual std::unique_ptr<PlatformMessage> Consume() = 0;
  // Main thread.
  virtual void Unref(int64_t id) = 0;
};

class ChannelRemotePlatform : public Cross::Api::IRemotePlatform {
 public:
  // Registers the poll function with the runner; main thread (the runner's first use creates it).
  explicit ChannelRemotePlatform(std::shared_ptr<PlatformChannel> channel);
  // The client never drops its transport; a test that does also takes its poll function away.
  ~ChannelRemotePlatform() override;

  // Synchronous on the calling thread. A failure is logged at information level and thrown on.
  Cross::ValueString Invoke(int64_t objRef, const std::string& funcName,
                            const Cross::Api::ArgStrings& args) override;
  // Any thread: queues a one-shot "unref" for the next drain.
  void UnRef(int64_t objRef) override;
  void LocalPlatform(Cross::Api::ILocalPlatform* localPlatform) override {
    state->local.store(localPlatform);
  }

  PlatformChannel& Channel() { return *state->channel; }

 private:
  struct State {
    std::shared_ptr<PlatformChannel> channel;
    // Taken on the main thread at construction: releases from other threads queue through it.
    std::shared_ptr<RunOnMainThread> runner;
    std::atomic<Cross::Api::ILocalPlatform*> local{nullptr};
  };
  // One frame: "consume" until it returns none. Always false: it stays registered for good.
  static bool Poll(State& state);

  std::shared_ptr<State> state;
  RunOnMainThread::UpdateFunc poll;
};

}  // namespace Trelvo::Platform
