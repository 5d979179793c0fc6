// One bridge per test process over the real JVM and its desktop platform side, seen through a
// transport wrapper that records every "invoke" and release; frames are pumped by hand.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/Api.h"
#include "bridge/CrossFacadeFactory.h"
#include "engine/core/Log.h"
#include "services/IServiceManager.h"

namespace services_test {

using Trelvo::Cross::ValueString;
using Trelvo::Cross::Api::ArgStrings;

struct Call {
  int64_t id;
  std::string funcName;
  ArgStrings args;
  ValueString result;
};

class RecordingTransport : public Trelvo::Cross::Api::IRemotePlatform {
 public:
  explicit RecordingTransport(std::shared_ptr<Trelvo::Cross::Api::IRemotePlatform> inner)
      : inner(std::move(inner)) {}

  ValueString Invoke(int64_t objRef, const std::string& funcName, const ArgStrings& argStrings) override;
  void UnRef(int64_t objRef) override;
  void LocalPlatform(Trelvo::Cross::Api::ILocalPlatform* localPlatform) override {
    inner->LocalPlatform(localPlatform);
  }

  std::vector<Call> Calls();
  // The calls of one platform-side method name, in order.
  std::vector<Call> CallsOf(const std::string& funcName);
  std::vector<int64_t> Unrefs();
  void Clear();
  // Calls of these method names fail here, as a broken platform side would, without being sent.
  void FailOn(std::set<std::string> names);

 private:
  std::shared_ptr<Trelvo::Cross::Api::IRemotePlatform> inner;
  std::mutex mutex;
  std::vector<Call> calls;
  std::vector<int64_t> unrefs;
  std::set<std::string> failing;
};

// The process's bridge: created on first use (the JVM starts then), with its own data folder.
struct JvmBridge {
  std::shared_ptr<RecordingTransport> transport;
  std::shared_ptr<Trelvo::Cross::Export::ICrossFacade> facade;
  std::shared_ptr<DiRaradidozo::OrlixSDK::Services::PresetObject::IServiceManager> manager;
  std::string dataFolder;
  Trelvo::Cross::Impl::ICrossContext& Context() const;
};
JvmBridge& Bridge();
// The main thread and a fresh data folder of this test process (its path); Bridge() does this too.
const std::string& PrepareProcess();

// Sets the desktop platform side's settings (the defaults first, then these) and hands them over.
void ConfigureDesktop(const std::map<std::string, std::string>& settings = {});

// One frame's drain phase; PumpUntil runs frames until `done` or a generous frame budget is spent.
void Frame();
bool PumpUntil(const std::function<bool()>& done, int maxFrames = 2000);

// The reference id of a reference record's text.
int64_t RefOf(const ValueString& record);

// Every log line, in order.
struct LogRecorder {
  LogRecorder();
  ~LogRecorder();
  std::vector<std::string> lines;
  engine::Debug::Callback previous;
};

}  // namespace services_test
