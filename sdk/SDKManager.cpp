// The SDK manager's operations: each takes a fresh proxy from SDK, calls it, and hands asynchronous
// results to the caller's actions through a one-chance awaiter.
#include "sdk/SDKManager.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "sdk/SDK.h"
#include "sdk/detail/SdkPayloads.h"
#include "services/AsyncErrors.h"
#include "services/OrlixSdk.h"

using namespace DiRaradidozo::OrlixSDK::Services;
using Orlix::Base::Api::Awaiter;

// Carries SDK operations to the platform as calls on service proxies, which Service fetches anew
// through SDK::_base. Init comes first: it makes the transport, stores the service manager and
// enters InitSDK, which OnError starts again after each reported failure. Operations with a later
// answer go through AwaitOnce, which wraps the caller's actions in an awaiter, while getters
// return their value directly. The transport maker, its preparation and the clock live in
// function-local statics that have no lock of their own.
std::shared_ptr<SDK::IServiceManager> SDK::_base;
SDKManager* SDKManager::Instance = nullptr;
bool SDKManager::init = false;

namespace {
std::function<SDKManager::Transport()>& TransportMaker() {
  // Built on first use, so it is ready even if another source file's static initialiser calls
  // UseTransport.
  static std::function<SDKManager::Transport()> maker;
  return maker;
}

// The transport's preparation: what it runs, and the run under way (or finished) on a worker thread.
struct Preparation {
  // Emptied when the run starts, which is what limits it to one run per choice.
  std::function<void()> prepare;
  // Valid from the start of a run until AwaitPreparation collects it, so an invalid future means
  // either not started or already collected.
  std::future<void> running;
};

Preparation& ThePreparation() {
  static Preparation preparation;
  return preparation;
}

// Waits for a preparation under way. Its failure is not reported here: the transport maker meets
// the same failure when it makes the transport, and reports it on the main thread as before.
void AwaitPreparation() {
  Preparation& p = ThePreparation();
  if (!p.running.valid()) return;
  try {
    // Blocks until the worker ends, rethrows its exception if it had one, and leaves the future
    // invalid either way. That lets PrepareTransport start a run for a later choice.
    p.running.get();
  } catch (...) {
  }
}

std::function<std::string()>& ClientTimeSource() {
  static std::function<std::string()> source = [] { return sdk::detail::ClientTimeNow(); };
  return source;
}

// A service proxy for the variant `extra`; a platform that answers none is an error here rather than a
// crash at the first call.
template <class T>
std::shared_ptr<T> Service(const std::string& extra) {
  std::shared_ptr<T> service = SDK::GetService<T>(extra);
  if (!service) {
    throw std::runtime_error(
        fmt::format("SDKManager: the platform has no {} for variant \"{}\"", T::SERVICE_NAME, extra));
  }
  return service;
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer needs std::free as its deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  // The returned string copies the characters before the demangled buffer is freed. If demangling
  // fails, the raw type name is used.
  return status == 0 && name ? name.get() : type.name();
}

// The lines OnError writes for a failed initialisation, in their order: the platform's codes when the
// error came from the platform side, then message, stack trace, source and full text of any error.
std::vector<std::string> ErrorLogLines(const std::exception_ptr& ex) {
  std::vector<std::string> lines;
  std::string message, typeName = "unknown error";
  try {
    // A null pointer skips the rethrow and keeps the starting values, so the last line becomes
    // "ToString:unknown error: " with an empty message.
    if (ex) std::rethrow_exception(ex);
  } catch (const Orlix::Base::NativeEx& e) {
    lines.push_back(fmt::format("code:{}", e.Code));
    lines.push_back("msg:" + e.Msg);
    lines.push_back(fmt::format("sdkCode:{}", e.SdkCode));
    message = e.what();
    typeName = "Orlix.Base.NativeEx";
  } catch (const std::exception& e) {
    message = e.what();
    typeName = TypeName(typeid(e));
  } catch (...) {
  }
  // Errors from the platform side were never thrown on this side: they have no host stack or source.
  lines.push_back("Message:" + message);
  lines.push_back("StackTrace:");
  lines.push_back("Source:");
  lines.push_back("ToString:" + typeName + ": " + message);
  return lines;
}

// Subscribes a one-chance awaiter that calls the given actions when they are present.
template <class T>
void AwaitOnce(const Awaitable<T>& awaitable, std::function<void(T)> onSuccess,
               SDKManager::ErrorAction onError) {
  // This throws straight to the caller of the operation; onError hears only of failures that
  // arrive through the awaiter.
  if (!awaitable) throw std::runtime_error("the platform answered no awaitable");
  awaitable->Await(Awaiter::Create<T>(
      [onSuccess = std::move(onSuccess)](T value) {
        if (onSuccess) onSuccess(std::move(value));
      },
      [onError = std::move(onError)](std::exception_ptr e) {
        if (onError) onError(e);
      },
      Awaiter::AwaiterFlags::OneChance));
}
}  // namespace

SDKManager::~SDKManager() {
  // If a newer component has already taken over Instance, destroying the older one must not clear
  // it.
  if (Instance == this) Instance = nullptr;
}

void SDKManager::Awake() {
  Instance = this;
}

void SDKManager::Register() {
  engine::ComponentRegistry::Register<SDKManager>(TYPE_NAME);
}

void SDKManager::SetClientTimeSource(std::function<std::string()> source) {
  // A null source brings back the default clock, so the stored function is never empty and
  // DoMonitor can call it unchecked.
  ClientTimeSource() = source ? std::move(source) : [] { return sdk::detail::ClientTimeNow(); };
}

void SDKManager::UseTransport(std::function<Transport()> makeTransport, std::function<void()> prepare) {
  // A preparation of the previous choice may still run: it finishes before the choice changes.
  AwaitPreparation();
  TransportMaker() = std::move(makeTransport);
  // Replaces a preparation that was never started as well. The wait above has left the future
  // invalid, so PrepareTransport can run the new one.
  ThePreparation().prepare = std::move(prepare);
}

void SDKManager::PrepareTransport() {
  SHELL_ASSERT_MAIN_THREAD();
  Preparation& p = ThePreparation();
  if (!p.prepare || p.running.valid()) return;
  // std::launch::async is needed: under the default policy the work might be deferred until get(),
  // wait_for would never report ready, and PreparationUnderWay would stay true. The exchange
  // empties prepare, so another call does nothing even after Init has collected the run.
  p.running = std::async(std::launch::async, std::exchange(p.prepare, {}));
}

bool SDKManager::PreparationUnderWay() {
  const Preparation& p = ThePreparation();
  // A wait of zero seconds only polls. The validity test comes first because wait_for needs a
  // future with a state.
  return p.running.valid() && p.running.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void SDKManager::Init(std::function<void()> onSuccess) {
  if (!TransportMaker()) {
    throw std::logic_error(
        "SDKManager.Init: no transport to the platform side; the application chooses one with "
        "SDKManager::UseTransport at start-up");
  }
  // Only a preparation that has not finished yet costs the main thread any time here.
  AwaitPreparation();
  // The first pair of parentheses fetches the stored function and the second calls it. If making
  // the transport throws, the assignment is not reached and an earlier service manager stays in
  // use. A repeated Init replaces the manager, and later operations take their proxies from the
  // new one.
  SDK::SetServiceManager(Orlix::Adapter::SDK::GetServiceManagerNew(TransportMaker()()));
  InitSDK(std::move(onSuccess));
}

void SDKManager::InitSDK(std::function<void()> onSuccess) {
  // A missing service or awaitable throws out of InitSDK here and does not pass through OnError,
  // so it starts no retry.
  auto awaitable = Service<IPackageService>("")->InitializeSDK();
  // Both actions keep their own copy of onSuccess, since a failure has to pass it on to the next
  // attempt.
  AwaitOnce<CrossVoid>(
      awaitable,
      [onSuccess](CrossVoid) {
        // Set before the callback, so code run by onSuccess already sees the SDK as initialised.
        init = true;
        if (onSuccess) onSuccess();
      },
      [onSuccess](std::exception_ptr e) { OnError(e, onSuccess); });
}

void SDKManager::OnError(Error ex, std::function<void()> onSuccess) {
  for (const std::string& line : ErrorLogLines(ex))
    engine::Debug::Log(line);
  // There is no limit on the number of attempts. The callback moves into the posted action, and
  // InitSDK gets a copy of it each time.
  engine::MainThread::Post([onSuccess = std::move(onSuccess)] { InitSDK(onSuccess); });
}

void SDKManager::OnSuccess(CrossVoid) {
  engine::Debug::Log("1111111");
}

void SDKManager::Login(const std::string& way, std::function<void(std::optional<UserInfo>)> onSuccess,
                       ErrorAction onError) {
  AwaitOnce<std::optional<UserInfo>>(Service<ILoginService>(way)->Login(), std::move(onSuccess),
                                     std::move(onError));
}

void SDKManager::Pay(const std::string& jsonStr, const std::string& payLoad,
                     std::function<void(std::string)> onSuccess, ErrorAction onError) {
  // Parsing comes first, so a bad request throws before a proxy is fetched. The parsed type then
  // selects the variant of the pay service.
  sdk::detail::PayRequest request = sdk::detail::ParsePayRequest(jsonStr);
  auto awaitable = Service<IPayService>(request.type)->Pay(request.product, request.role, payLoad);
  AwaitOnce<std::string>(awaitable, std::move(onSuccess), std::move(onError));
}

void SDKManager::CheckUnconsumedOrder(const std::string& productId, const std::string& type,
                                      std::function<void(CrossBool)> onSuccess, ErrorAction onError) {
  AwaitOnce<CrossBool>(Service<IPayService>(type)->CheckUnconsumedOrder(productId), std::move(onSuccess),
                       std::move(onError));
}

void SDKManager::ConsumeOrder(const std::string& productId, const std::string& type,
                              std::function<void(std::string)> onSuccess, ErrorAction onError) {
  AwaitOnce<std::string>(Service<IPayService>(type)->ConsumeOrder(productId), std::move(onSuccess),
                         std::move(onError));
}

std::string SDKManager::GetDeviceType() {
  // The getters answer within the call and have no error action, so a missing service or a call
  // before Init throws to the caller.
  return Service<IDeviceService>("")->GetDeviceType();
}
std::string SDKManager::GetKvDeviceId() {
  return Service<IDeviceService>("")->GetKvDeviceId();
}
std::string SDKManager::GetDeviceOs() {
  return Service<IDeviceService>("")->GetDeviceOs();
}
std::string SDKManager::GetDeviceLanguage() {
  return engine::Application::systemLanguage();
}
std::string SDKManager::GetNetworkType() {
  return Service<IDeviceService>("")->GetNetworkType();
}
std::string SDKManager::GetRetailId() {
  return Service<IPackageService>("")->GetRetailId();
}

void SDKManager::DoMonitor(const std::string& trackName, const std::string& desc, const std::string&,
                           const std::string&, int regionId) {
  // The device id and the app key are each fetched by a service call of their own. If either
  // throws, no event is sent.
  const std::string deviceId = GetKvDeviceId();
  const std::string appKey = Service<IPackageService>("")->GetAppKey();
  JObject data =
      sdk::detail::BuildMonitorData(trackName, desc, deviceId, appKey, regionId, ClientTimeSource()());
  Service<IMonitorService>("korvane")->DoMonitor("kv_extension", "", data);
}

void SDKManager::DoAFMonitor(const std::string& trackName, const std::string& desc, const std::string& roleId,
                             const std::string& serverId, const std::string& price,
                             const std::string& currency) {
  AnyDict customData = sdk::detail::BuildAppsFlyerData(trackName, desc, roleId, serverId, price, currency);
  Service<IAppsFlyer>("")->Track("af_purchase", customData);
}

void SDKManager::ShowFAQ(const std::string& uid, const std::string& roleName, const std::string& roleId,
                         const std::string& serverId, const std::string& vip, const std::string& recharge,
                         const std::string& language, const std::string& title) {
  FAQInfo info;
  info.Uid = uid;
  info.RoleName = roleName;
  info.RoleId = roleId;
  info.ServerId = serverId;
  info.Vip = vip;
  info.Recharge = recharge;
  info.Language = language;
  info.Title = title;
  info.StaffFlag = "1";
  Service<IFAQService>("")->ShowFAQ(info);
}

void SDKManager::BindAcount(const std::string& platform, std::function<void(CrossVoid)> onSuccess,
                            ErrorAction onError) {
  AwaitOnce<CrossVoid>(Service<IAccountService>("")->Bind(platform), std::move(onSuccess),
                       std::move(onError));
}

void SDKManager::GetBindList(std::function<void(std::string)> onSuccess, ErrorAction onError) {
  AwaitOnce<StringList>(
      Service<IAccountService>("")->GetBindingList(),
      [onSuccess = std::move(onSuccess)](StringList list) {
        // The list is turned into JSON text for the caller: two entries a and b give ["a","b"],
        // and an empty list gives [].
        if (onSuccess) onSuccess(nlohmann::json(list).dump());
      },
      std::move(onError));
}

void SDKManager::CreateAd(const std::string& placementid, const std::string& type,
                          std::function<void(AdCreateResult)> onSuccess, ErrorAction onError) {
  // onError is copied into the success action and passed again as the error action, because either
  // path may need it. Moving it in the last argument could empty it before the lambda copies it,
  // as the order of argument evaluation is not fixed.
  AwaitOnce<std::optional<AdCreateResult>>(
      Service<IAdManagerService>(type)->Create(placementid),
      [onSuccess = std::move(onSuccess), onError](std::optional<AdCreateResult> result) {
        // No record at all is no advertisement either.
        if (result && result->code == -1) {
          if (onSuccess) onSuccess(std::move(*result));
        } else if (onError) {
          onError(std::make_exception_ptr(std::runtime_error("the advertisement was not created")));
        }
      },
      onError);
}

void SDKManager::DestoryAd(const std::string& type, const std::string& refs) {
  Service<IAdManagerService>(type)->Destroy(refs);
}

bool SDKManager::GetAdStatus(const std::string& type, const std::string& refs) {
  return Service<IAdManagerService>(type)->GetStatus(refs);
}

void SDKManager::ShowAd(const std::string& type, const std::string& refs,
                        std::function<void(CrossVoid)> onSuccess, ErrorAction onError) {
  AwaitOnce<CrossVoid>(Service<IAdManagerService>(type)->Show(refs), std::move(onSuccess),
                       std::move(onError));
}

void SDKManager::DownloadObb(std::function<void(int32_t)> completeAction,
                             std::function<void(int64_t, int64_t)> progressAction) {
  // The actions go directly to the service without an awaiter, so there is no error action here; a
  // missing service throws to the caller.
  Service<IObbService>("")->DownloadObb(completeAction, progressAction);
}

bool SDKManager::IsObbExist(int type) {
  try {
    return Service<IObbService>("")->IsObbExist(type);
  } catch (...) {
    // The catch also covers the throws from Service itself, so a call before Init or on a platform
    // without this service logs the line and answers true as well.
    engine::Debug::Logf("IsObbExist: the check failed ({}); going on as if the expansion file were present",
                        engine::DescribeException(std::current_exception()));
    return true;
  }
}

void SDKManager::Relaunch() {
  Service<IDeviceService>("")->RelaunchApplication();
}
