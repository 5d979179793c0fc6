// The loop-back platform side behind the shared test bridges, and what every side shares.
#include "bridge/BridgeFixtures.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "platform/loopback/LoopbackPlatform.h"

namespace bridge_test {

using namespace Trelvo::Cross;
using Trelvo::Platform::Loopback::LoopbackChannel;
using Trelvo::Platform::Loopback::TableObject;

// Keeps whatever callback was installed before, so recorders nest: the newest one gets the lines
// while it lives, and its destructor puts the older one back. The lambda holds this, so a recorder
// must stay at its address, and nested ones must end in reverse order.
LogRecorder::LogRecorder() {
  previous = engine::Debug::SetLogCallback(
      [this](const std::string& m, const std::string&, engine::LogType t) { lines.emplace_back(t, m); });
}
LogRecorder::~LogRecorder() {
  engine::Debug::SetLogCallback(previous);
}
// Level and text must match on the same line; an empty part matches the first line of that level.
bool LogRecorder::Has(engine::LogType type, const std::string& part) const {
  for (const auto& [t, m] : lines)
    if (t == type && m.find(part) != std::string::npos) return true;
  return false;
}

std::vector<Export::ProxyMap> TestProxyMaps() {
  auto maps = Orlix::Base::ExportHelper::AsyncProxyMaps();
  maps.emplace_back(&TypeOf<std::shared_ptr<ITestService>>(), &ProxyClassOf<TestServiceProxy>(),
                    std::nullopt);
  return maps;
}

// Derived constructors call this once their transport can be made. Context() and HostTable() read
// what it sets, so neither may be used earlier. The unchecked cast relies on the factory handing
// out a DelegateCrossFacade.
void TestSide::Build(std::shared_ptr<Api::IRemotePlatform> transport) {
  facade = Export::CrossFacadeFactory().Create(std::move(transport));
  context = std::static_pointer_cast<Export::CrossFacadeFactory::DelegateCrossFacade>(facade)->Context();
  facade->BaseSettings(TestProxyMaps(), nullptr, nullptr);
}

Impl::DefaultReferenceManager& TestSide::HostTable() const {
  return *static_cast<Impl::DefaultReferenceManager*>(context->ReferenceManager());
}

// Takes two steps: the preset root object arrives as a proxy, and its reference id is then the
// target of "findService". The result is null if the answer is no TestServiceProxy.
std::shared_ptr<TestServiceProxy> TestSide::Service() {
  auto root = facade->GetRemotePresetObject<ITestService>();
  auto* rootProxy = dynamic_cast<TestServiceProxy*>(root.get());
  // "findService" answers with a reference record; read it as the service's interface.
  auto raw = Impl::NativeInvocationHandler::Invoke<std::shared_ptr<ITestService>, std::string, std::string>(
      &Context(), rootProxy->_ref, "findService", "TestService", "");
  return std::dynamic_pointer_cast<TestServiceProxy>(raw);
}

// Adopts the calling thread as the main thread first, so a test can drive frames from whichever
// thread the runner gave it.
void TestSide::Frame() {
  if (!engine::MainThread::IsCurrent()) engine::MainThread::Adopt();
  engine::Engine::RunFrame();
}

namespace {

// Turns text into a JSON value string, escaping inner quotes; dump throws on invalid UTF-8.
std::string Quote(const std::optional<std::string>& s) {
  return s ? nlohmann::json(*s).dump() : "null";
}

class LoopbackTestSide : public TestSide {
 public:
  LoopbackTestSide() {
    auto service = std::make_shared<TableObject>();
    using A = const ArgStrings&;
    // Handlers see raw value strings. Echo hands its argument back unparsed, an absent one
    // included, so a difference after a round trip comes from the bridge and not from here.
    service->On("echo", [](LoopbackChannel&, A a) { return a.at(0); })
        .On("count", [](LoopbackChannel&, A a) -> ValueString { return std::to_string(a.size()); })
        .On("join",
            [](LoopbackChannel&, A a) -> ValueString {
              std::string out;
              // Joins the arguments still encoded: "a", 5, "c" gives "a"|5|"c" with the quotes
              // kept. An absent argument shows as ~, which sets it apart from the text null.
              for (size_t i = 0; i < a.size(); ++i)
                out += (i ? "|" : "") + a[i].value_or("~");
              return Quote(out);
            })
        .On("utf16Length",
            [](LoopbackChannel&, A a) -> ValueString {
              auto s = nlohmann::json::parse(*a.at(0)).get<std::string>();
              // Counts UTF-16 units from UTF-8 bytes: a continuation byte adds 0, the lead byte of
              // a four-byte sequence adds 2 for its surrogate pair, any other byte adds 1. F0 9F
              // 98 80 therefore gives 2.
              size_t units = 0;
              for (unsigned char c : s)
                units += (c & 0xC0) != 0x80 ? ((c & 0xF8) == 0xF0 ? 2 : 1) : 0;
              return std::to_string(units);
            })
        .On("nothing", [](LoopbackChannel&, A) -> ValueString { return std::nullopt; })
        .On("fail",
            [](LoopbackChannel&, A a) -> ValueString {
              throw std::runtime_error("platform failed: " +
                                       nlohmann::json::parse(*a.at(0)).get<std::string>());
            })
        .On("awaitable", [](LoopbackChannel& side, A a) -> ValueString {
          // The value stays encoded, so it can be passed on to onSuccess as it is; only the repeat
          // count is parsed.
          std::string value = *a.at(0);
          int times = std::stoi(*a.at(1));
          auto awaitable = std::make_shared<TableObject>();
          awaitable->On("await", [value, times](LoopbackChannel& s, A args) -> ValueString {
            int64_t awaiter = nlohmann::json::parse(*args.at(0)).at("__ref").get<int64_t>();
            auto handle = std::make_shared<TableObject>();
            // Shared by both handlers below, so that isCanceled sees what cancel stored after this
            // call has returned.
            auto canceled = std::make_shared<std::atomic<bool>>(false);
            handle
                ->On("cancel",
                     [canceled](LoopbackChannel&, A) -> ValueString {
                       canceled->store(true);
                       return std::nullopt;
                     })
                .On("isCanceled", [canceled](LoopbackChannel&, A) -> ValueString {
                  return canceled->load() ? "true" : "false";
                });
            // The handle goes out before any result, and the release comes last because the calls
            // before it still name this awaiter id.
            s.CallHost(awaiter, "onSubscribe", {s.Ref(handle)});
            for (int i = 0; i < times; ++i)
              s.CallHost(awaiter, "onSuccess", {value});
            s.ReleaseHost(awaiter);
            return std::nullopt;
          });
          return side.Ref(awaitable);
        });
    channel->AddService("TestService", service);
    Build(Trelvo::Platform::Loopback::CreateTransport(channel));
  }
  std::string Name() const override { return "loopback"; }
  void Post(int32_t type, int64_t ref, const std::string& funcName, const ArgStrings& params) override {
    channel->Post({type, ref, funcName, params});
  }
  int ConsumeCalls() override { return channel->ConsumeCalls(); }
  std::vector<int64_t> Unrefs() override {
    // The channel's list is never cut here; unrefBase marks where the last ClearUnrefs stood. With
    // 5 entries at that moment and 6 now, only the sixth is returned.
    auto all = channel->Unrefs();
    return std::vector<int64_t>(all.begin() + static_cast<long>(unrefBase), all.end());
  }
  void ClearUnrefs() override { unrefBase = channel->Unrefs().size(); }
  size_t ObjectCount() override { return channel->ObjectCount(); }
  void RecordUnrefs(bool) override {}
  void RecordCalls(bool on) override { channel->recordInvocations = on; }

  // Member initializers run before the constructor body, which already registers the service on
  // this channel.
  std::shared_ptr<LoopbackChannel> channel = std::make_shared<LoopbackChannel>();
  size_t unrefBase = 0;
};

}  // namespace

TestSide& LoopbackSide() {
  if (!engine::MainThread::IsCurrent()) engine::MainThread::Adopt();
  // Never deleted, so no bridge is torn down during static destruction at exit.
  static auto* side = new LoopbackTestSide();
  return *side;
}

}  // namespace bridge_test
