// HostMessage: answers in, activity calls out.
#include "binding/adapters/HostMessage.h"

#include "engine/core/Log.h"

namespace {

// Relays messages both ways: each object keeps its own action for answers, while the activity
// caller is one static shared by the whole process. Being local to the function, it is built on
// first use, so SetActivityCaller works even during static initialisation.
HostMessage::ActivityCaller& Caller() {
  static HostMessage::ActivityCaller caller;
  return caller;
}

}  // namespace

void HostMessage::resp(const std::string& msg) {
  if (onAction) onAction(msg);
}

void HostMessage::callAndroid(const std::string& name) {
  if (!Caller()) {
    engine::Debug::LogWarningf("HostMessage.callAndroid({}): no Android activity on this platform", name);
    return;
  }
  Caller()(name, std::string());
}

void HostMessage::SetActivityCaller(ActivityCaller caller) {
  Caller() = std::move(caller);
}
