// The JVM bridge of the service and SDK suites.
#include "services/ServicesJvmFixture.h"

#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "bridge/AndroidRemotePlatform.h"
#include "bridge/Errors.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "platform/desktop/DesktopPlatformSettings.h"
#include "services/OrlixSdk.h"

// The JVM handles SIGSEGV itself; the address sanitizer must leave that signal to it.
extern "C" const char* __asan_default_options() {
  // The sanitizer runtime finds this function by its name and C linkage at startup, so neither may
  // change. The last option turns leak checking off for the whole process.
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace services_test {

// The mutex is not recursive and is released before the inner call, so a nested or parallel call
// can enter meanwhile. A call is recorded once it returns, so nested calls appear before the outer
// one, and a call whose inner side throws is not recorded.
ValueString RecordingTransport::Invoke(int64_t objRef, const std::string& funcName,
                                       const ArgStrings& argStrings) {
  bool fail;
  {
    std::lock_guard lock(mutex);
    fail = failing.count(funcName) > 0;
  }
  if (fail) {
    std::lock_guard lock(mutex);
    // A forced failure is recorded with no result before the throw, so tests can still see that
    // the call was tried.
    calls.push_back({objRef, funcName, argStrings, std::nullopt});
    throw Trelvo::Cross::PlatformException("the platform side failed \"" + funcName + "\"");
  }
  ValueString result = inner->Invoke(objRef, funcName, argStrings);
  std::lock_guard lock(mutex);
  calls.push_back({objRef, funcName, argStrings, result});
  return result;
}

void RecordingTransport::UnRef(int64_t objRef) {
  {
    std::lock_guard lock(mutex);
    // Unlike calls, a release is recorded before it is forwarded.
    unrefs.push_back(objRef);
  }
  inner->UnRef(objRef);
}

std::vector<Call> RecordingTransport::Calls() {
  std::lock_guard lock(mutex);
  // The copy is made under the lock, so callers can walk it while other calls are being recorded.
  return calls;
}

std::vector<Call> RecordingTransport::CallsOf(const std::string& funcName) {
  std::lock_guard lock(mutex);
  std::vector<Call> out;
  for (const Call& c : calls) {
    if (c.funcName == funcName) out.push_back(c);
  }
  return out;
}

std::vector<int64_t> RecordingTransport::Unrefs() {
  std::lock_guard lock(mutex);
  return unrefs;
}

void RecordingTransport::Clear() {
  std::lock_guard lock(mutex);
  // Only the recordings are dropped; the names set by FailOn keep failing.
  calls.clear();
  unrefs.clear();
}

void RecordingTransport::FailOn(std::set<std::string> names) {
  std::lock_guard lock(mutex);
  // The new set replaces the old one, so passing an empty set ends the forced failures.
  failing = std::move(names);
}

Trelvo::Cross::Impl::ICrossContext& JvmBridge::Context() const {
  auto* delegate =
      dynamic_cast<Trelvo::Cross::Export::CrossFacadeFactory::DelegateCrossFacade*>(facade.get());
  return *delegate->Context();
}

const std::string& PrepareProcess() {
  // The static initializer runs once, on the thread that calls first, and that is the thread on
  // which Adopt runs.
  static const std::string folder = [] {
    engine::MainThread::Adopt();
    std::string f =
        (std::filesystem::temp_directory_path() / ("gameshell-services-" + std::to_string(getpid())))
            .string();
    // Process ids are reused, so a folder left by an earlier run may carry the same name and has
    // to go first.
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f);
    engine::Application::SetPersistentDataPath(f);
    return f;
  }();
  return folder;
}

JvmBridge& Bridge() {
  // The bridge is never deleted, so no destructor runs for it at exit. The steps inside depend on
  // each other: folder and settings first, then the transport, the facade over it, and the manager
  // from the facade.
  static JvmBridge* bridge = [] {
    auto* b = new JvmBridge();
    b->dataFolder = PrepareProcess();
    ConfigureDesktop();
    b->transport =
        std::make_shared<RecordingTransport>(std::make_shared<Trelvo::Platform::AndroidRemotePlatform>());
    b->facade = Orlix::Adapter::SDK::CreateFacade(b->transport);
    b->manager =
        b->facade->GetRemotePresetObject<DiRaradidozo::OrlixSDK::Services::PresetObject::IServiceManager>();
    return b;
  }();
  return *bridge;
}

void ConfigureDesktop(const std::map<std::string, std::string>& settings) {
  PrepareProcess();
  const std::map<std::string, std::string> defaults = {
      {"desktop.initFailures", "0"}, {"desktop.payOutcome", "success"}, {"desktop.obbExists", "true"},
      {"desktop.loginAnswers", "1"}, {"desktop.adCreateCode", "-1"},    {"desktop.gdprStatus", "1"}};
  // The defaults are written on each call, so an override of one of these six keys lasts only
  // until the next call. Other keys keep their value. Configure comes last so that it runs with
  // the final settings in place.
  for (const auto& [k, v] : defaults)
    engine::Settings::Set(k, v);
  for (const auto& [k, v] : settings)
    engine::Settings::Set(k, v);
  Trelvo::Platform::Desktop::Configure();
}

void Frame() {
  // The bridge's runner is a component: a whole engine frame drains it.
  engine::Engine::RunFrame();
}

bool PumpUntil(const std::function<bool()>& done, int maxFrames) {
  // The condition is tested before each frame, so one that already holds runs no frame, and once
  // more after the last.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

int64_t RefOf(const ValueString& record) {
  // An absent record gives the default reference, while text without "__ref" throws.
  if (!record) return Trelvo::Cross::Api::GlobalDefine::REF_DEFAULT;
  return nlohmann::json::parse(*record).at("__ref").get<int64_t>();
}

LogRecorder::LogRecorder() {
  // The callback holds this object's address, so the recorder must stay in place while installed.
  // Nested recorders have to end in reverse order for the right callback to be restored.
  previous = engine::Debug::SetLogCallback(
      [this](const std::string& message, const std::string&, engine::LogType) { lines.push_back(message); });
}

LogRecorder::~LogRecorder() {
  engine::Debug::SetLogCallback(previous);
}

}  // namespace services_test
