// The loop-back platform side.
#include "platform/loopback/LoopbackPlatform.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Trelvo::Platform::Loopback {
namespace {

// Plays the platform side inside the process, with tables from ids to objects and from names to
// services. A host call enters through Invoke, which finds the object by id and runs it; the
// root's "findService" handler enters the named service under a new id and answers a record
// carrying that id for later Invoke and Unref calls. Messages travel the other way, from Post to
// Consume, first in, first out. One mutex guards the tables, the queue and the records.
class Message : public PlatformMessage {
 public:
  explicit Message(QueuedMessage m) : m(std::move(m)) {}
  int32_t MessageType() override { return m.messageType; }
  int64_t Ref() override { return m.ref; }
  std::string FuncName() override { return m.funcName; }
  Cross::Api::ArgStrings Params() override { return m.params; }

 private:
  QueuedMessage m;
};

}  // namespace

Cross::ValueString TableObject::Call(LoopbackChannel& side, const std::string& funcName,
                                     const Cross::Api::ArgStrings& args) {
  auto it = handlers.find(funcName);
  if (it == handlers.end()) throw std::runtime_error("no platform method \"" + funcName + "\"");
  return it->second(side, args);
}

LoopbackChannel::LoopbackChannel() {
  auto root = std::make_shared<TableObject>();
  root->On("findService",
           [](LoopbackChannel& side, const Cross::Api::ArgStrings& args) -> Cross::ValueString {
             // Arguments arrive as JSON text, so "pay" comes with its quotes. An absent value is
             // parsed as null and get<std::string> throws; an empty list already throws in at(0).
             std::string name = nlohmann::json::parse(args.at(0).value_or("null")).get<std::string>();
             std::shared_ptr<LoopbackObject> service;
             {
               // The guard ends with this block because Ref locks the same mutex, which is not
               // recursive.
               std::lock_guard guard(side.mutex);
               auto it = side.services.find(name);
               if (it == side.services.end()) return std::nullopt;
               service = it->second;
             }
             return side.Ref(service);
           });
  objects[-1] = root;
}

std::string LoopbackChannel::Ref(std::shared_ptr<LoopbackObject> object) {
  std::lock_guard guard(mutex);
  // Ids count up from 0 and so never meet the root's -1. Finding one service twice makes two
  // entries, say 0 and 1, each needing its own Unref.
  int64_t id = nextId++;
  objects[id] = std::move(object);
  return R"({"__ref":)" + std::to_string(id) + R"(,"__type":"remotePlatform"})";
}

void LoopbackChannel::AddService(const std::string& name, std::shared_ptr<LoopbackObject> service) {
  std::lock_guard guard(mutex);
  services[name] = std::move(service);
}

void LoopbackChannel::Post(QueuedMessage message) {
  std::lock_guard guard(mutex);
  queue.push_back(std::move(message));
}

size_t LoopbackChannel::ObjectCount() const {
  std::lock_guard guard(mutex);
  return objects.size();
}
std::vector<int64_t> LoopbackChannel::Unrefs() const {
  std::lock_guard guard(mutex);
  return unrefs;
}
std::vector<InvokeRecord> LoopbackChannel::Invocations() const {
  std::lock_guard guard(mutex);
  return invocations;
}
int LoopbackChannel::ConsumeCalls() const {
  std::lock_guard guard(mutex);
  return consumeCalls;
}
size_t LoopbackChannel::Pending() const {
  std::lock_guard guard(mutex);
  return queue.size();
}

Cross::Api::ArgStrings LoopbackChannel::Invoke(int64_t id, const std::string& funcName,
                                               const Cross::Api::ArgStrings& args) {
  std::shared_ptr<LoopbackObject> target;
  {
    std::lock_guard guard(mutex);
    if (recordInvocations) invocations.push_back({id, funcName, args});
    auto it = objects.find(id);
    if (it == objects.end()) throw std::runtime_error("platform object " + std::to_string(id) + " not found");
    // This copy keeps the object alive if another thread releases the id during the call.
    target = it->second;
  }
  // Outside the lock: the object may call back into this side (enter objects, queue messages).
  return {target->Call(*this, funcName, args)};
}

std::unique_ptr<PlatformMessage> LoopbackChannel::Consume() {
  std::lock_guard guard(mutex);
  ++consumeCalls;
  if (queue.empty()) return nullptr;
  auto m = std::make_unique<Message>(std::move(queue.front()));
  queue.pop_front();
  return m;
}

void LoopbackChannel::Unref(int64_t id) {
  // Declared before the guard, so it is destroyed after the mutex is unlocked; the object's
  // destructor may then use this channel without deadlock.
  std::shared_ptr<LoopbackObject> released;
  std::lock_guard guard(mutex);
  // Recorded before the checks, so releases of the root and of unknown ids count too.
  unrefs.push_back(id);
  // The root object lives as long as the platform side, whatever proxies of it come and go.
  if (id == -1) return;
  auto it = objects.find(id);
  if (it == objects.end()) return;
  released = std::move(it->second);
  objects.erase(it);
}

std::shared_ptr<ChannelRemotePlatform> CreateTransport(std::shared_ptr<LoopbackChannel> channel) {
  return std::make_shared<ChannelRemotePlatform>(std::move(channel));
}

}  // namespace Trelvo::Platform::Loopback
