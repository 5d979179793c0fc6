// The shared half of every transport.
#include "bridge/ChannelRemotePlatform.h"

#include <stdexcept>

#include <fmt/format.h>

#include "bridge/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace Trelvo::Platform {

// Joins a platform channel to the host-side dispatcher. Construction registers a poll function
// with the main-thread runner, and each run drains the channel, handing calls (type 1) and
// releases (type 2) to the dispatcher in `local`. Outgoing calls run on the caller's own thread,
// while outgoing releases wait for the runner. The poll function holds the shared state and not
// this object, so a late run does not touch a destroyed instance.
ChannelRemotePlatform::ChannelRemotePlatform(std::shared_ptr<PlatformChannel> ch)
    : state(std::make_shared<State>()) {
  SHELL_ASSERT_MAIN_THREAD();
  state->channel = std::move(ch);
  state->runner = RunOnMainThread::Instance();
  poll = RunOnMainThread::MakeFunc([s = state] { return Poll(*s); });
  state->runner->Add(poll);
}

ChannelRemotePlatform::~ChannelRemotePlatform() {
  // Cleared before the poll function is removed: a poll still draining then finds no dispatcher,
  // logs its calls as failed and drops its releases.
  state->local.store(nullptr);
  state->runner->Remove(poll);
}

Cross::ValueString ChannelRemotePlatform::Invoke(int64_t objRef, const std::string& funcName,
                                                 const Cross::Api::ArgStrings& args) {
  try {
    Cross::ValueString first;
    if (!state->channel->InvokeFirst(objRef, funcName, args, first))
      throw std::out_of_range("Index was outside the bounds of the array.");
    return first;
  } catch (const std::exception& e) {
    // Only the id, the method and the error: argument strings may carry tokens.
    engine::Debug::Log(fmt::format("[TRELVO.CROSS] invoke {0}.{1} failed: {2}", objRef, funcName,
                                   Cross::DescribeException(e)));
    throw;
  }
}

void ChannelRemotePlatform::UnRef(int64_t objRef) {
  // Captures the channel and not this object, so a queued release still goes out after the
  // transport is destroyed.
  state->runner->Add(RunOnMainThread::MakeFunc([keep = state->channel, objRef] {
    try {
      keep->Unref(objRef);
    } catch (const std::exception& e) {
      engine::Debug::LogError(
          fmt::format("[TRELVO.CROSS] unref {0} failed: {1}", objRef, Cross::DescribeException(e)));
    }
    return true;
  }));
}

bool ChannelRemotePlatform::Poll(State& state) {
  while (std::unique_ptr<PlatformMessage> message = state.channel->Consume()) {
    // Loaded anew for each message, so a dispatcher set during a drain serves the next message.
    Cross::Api::ILocalPlatform* local = state.local.load();
    int32_t type = message->MessageType();
    if (type == 1) {
      int64_t ref = message->Ref();
      std::string funcName = message->FuncName();
      try {
        // Read inside the try, after the id and name, so a failure here is logged with the call it
        // belongs to and the drain goes on.
        Cross::Api::ArgStrings params = message->Params();
        if (!local) throw Cross::InvalidOperationException("the transport has no host-side dispatcher yet");
        local->Invoke(ref, funcName, params);
      } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("[TRELVO.CROSS] call {0}.{1} from the platform failed: {2}", ref,
                                            funcName, Cross::DescribeException(e)));
      }
    } else if (type == 2) {
      int64_t ref = message->Ref();
      if (local) local->UnRef(ref);
    }
  }
  return false;
}

}  // namespace Trelvo::Platform
