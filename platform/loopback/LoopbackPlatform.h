// An in-process platform side for tests that need no JVM: its own reference table with the root
// object at -1 (answering "findService"), a queue of platform messages to host objects, and a record
// of every operation the host called. Thread-safe: proxy calls may come from any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/ChannelRemotePlatform.h"

namespace Trelvo::Platform::Loopback {

class LoopbackChannel;

// A platform-side object: answers a platform-side method name with value strings.
class LoopbackObject {
 public:
  virtual ~LoopbackObject() = default;
  virtual Cross::ValueString Call(LoopbackChannel& side, const std::string& funcName,
                                  const Cross::Api::ArgStrings& args) = 0;
};

// An object whose methods are a table of handlers; an unknown name throws as the platform would.
class TableObject : public LoopbackObject {
 public:
  using Handler = std::function<Cross::ValueString(LoopbackChannel&, const Cross::Api::ArgStrings&)>;
  TableObject& On(std::string name, Handler h) {
    handlers[std::move(name)] = std::move(h);
    return *this;
  }
  Cross::ValueString Call(LoopbackChannel& side, const std::string& funcName,
                          const Cross::Api::ArgStrings& args) override;

 private:
  std::map<std::string, Handler> handlers;
};

struct QueuedMessage {
  int32_t messageType = 0;
  int64_t ref = 0;
  std::string funcName;
  Cross::Api::ArgStrings params;
};

struct InvokeRecord {
  int64_t id;
  std::string funcName;
  Cross::Api::ArgStrings args;
};

class LoopbackChannel : public PlatformChannel, public std::enable_shared_from_this<LoopbackChannel> {
 public:
  LoopbackChannel();

  // Platform side: enter an object and get its reference record {"__ref":n,"__type":"remotePlatform"}.
  std::string Ref(std::shared_ptr<LoopbackObject> object);
  // Platform side: the service "findService" gives for a name.
  void AddService(const std::string& name, std::shared_ptr<LoopbackObject> service);
  // Platform side: queue a message for the host (any thread).
  void Post(QueuedMessage message);
  void CallHost(int64_t hostRef, std::string funcName, Cross::Api::ArgStrings params) {
    Post({1, hostRef, std::move(funcName), std::move(params)});
  }
  void ReleaseHost(int64_t hostRef) { Post({2, hostRef, {}, {}}); }

  // What the host did, for checks.
  size_t ObjectCount() const;
  std::vector<int64_t> Unrefs() const;
  std::vector<InvokeRecord> Invocations() const;
  int ConsumeCalls() const;
  size_t Pending() const;

  // PlatformChannel
  Cross::Api::ArgStrings Invoke(int64_t id, const std::string& funcName,
                                const Cross::Api::ArgStrings& args) override;
  std::unique_ptr<PlatformMessage> Consume() override;
  void Unref(int64_t id) override;

  // Keep a record of every "invoke" (off for benchmarks).
  bool recordInvocations = true;

 private:
  mutable std::mutex mutex;
  int64_t nextId = 0;
  std::unordered_map<int64_t, std::shared_ptr<LoopbackObject>> objects;
  std::map<std::string, std::shared_ptr<LoopbackObject>> services;
  std::deque<QueuedMessage> queue;
  std::vector<int64_t> unrefs;
  std::vector<InvokeRecord> invocations;
  int consumeCalls = 0;
};

// A transport over a loop-back platform side (registers its poll with the runner; main thread).
std::shared_ptr<ChannelRemotePlatform> CreateTransport(std::shared_ptr<LoopbackChannel> channel);

}  // namespace Trelvo::Platform::Loopback
