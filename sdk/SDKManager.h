// The game's single entry to the platform services. All operations are static so host code and
// scripts call them by name without an instance; asynchronous results reach the given success or
// error action once, on the main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/Api.h"
#include "engine/core/Behaviour.h"
#include "services/ServiceTypes.h"

class SDKManager : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "SDKManager";
  using UserInfo = DiRaradidozo::OrlixSDK::Services::UserInfo;
  using AdCreateResult = DiRaradidozo::OrlixSDK::Services::AdCreateResult;
  using CrossBool = Orlix::Base::Boxed::CrossBool;
  using CrossVoid = Orlix::Base::Boxed::CrossVoid;
  using Error = std::exception_ptr;
  using ErrorAction = std::function<void(Error)>;

  // The component, set when it is created in a scene (null in headless use).
  static SDKManager* Instance;

  ~SDKManager() override;
  std::string TypeName() const override { return TYPE_NAME; }
  void Awake() override;
  // Registers the component type by name for scenes.
  static void Register();
  // True once the SDK has been initialised; never false again.
  static bool init;

  using Transport = std::shared_ptr<Trelvo::Cross::Api::IRemotePlatform>;
  // How Init reaches the platform side. The application chooses the transport (the JNI one on a phone
  // and on the desktop) and hands in the function that makes it; Init calls it on the main thread
  // each time it obtains a service manager, so a run that never initialises the SDK never starts the
  // platform side. With none (the default, or null) Init fails before anything is made.
  //
  // `prepare` is what making the transport waits for that may run on another thread (starting the
  // JVM, loading the platform side's classes). PrepareTransport starts it on a worker thread (the
  // updater calls it as it starts, so it runs while the patch list downloads); Init then waits for it only if
  // it has not finished. It must be safe to run on any thread and to run before the transport is made; the
  // transport maker must not rely on it having succeeded (a failed preparation is done again there).
  static void UseTransport(std::function<Transport()> makeTransport, std::function<void()> prepare = {});
  // Starts the chosen transport's preparation on a worker thread, once per choice; nothing without one.
  // Main thread, once the settings are read (the preparation may read them).
  static void PrepareTransport();
  // Whether a preparation started by PrepareTransport is still running.
  static bool PreparationUnderWay();

  // Obtains the service manager over a new bridge on a newly made transport, then initialises the
  // SDK until it succeeds.
  static void Init(std::function<void()> onSuccess);
  static void InitSDK(std::function<void()> onSuccess);
  // Logs the failure line by line, then starts the initialisation again (at the next frame, so an
  // always-failing platform never holds up a frame or the stack).
  static void OnError(Error ex, std::function<void()> onSuccess);
  static void OnSuccess(CrossVoid obj);

  static void Login(const std::string& way, std::function<void(std::optional<UserInfo>)> onSuccess,
                    ErrorAction onError);
  // jsonStr holds the string members "type", "productId", "productName", "rid", "roleName", "serverId"
  // and "serverName"; a missing or non-string one throws before anything is sent.
  static void Pay(const std::string& jsonStr, const std::string& payLoad,
                  std::function<void(std::string)> onSuccess, ErrorAction onError);
  static void CheckUnconsumedOrder(const std::string& productId, const std::string& type,
                                   std::function<void(CrossBool)> onSuccess, ErrorAction onError);
  static void ConsumeOrder(const std::string& productId, const std::string& type,
                           std::function<void(std::string)> onSuccess, ErrorAction onError);

  static std::string GetDeviceType();
  static std::string GetKvDeviceId();
  static std::string GetDeviceOs();
  // The engine's system language name ("ChineseSimplified", "English", ...), asked of no service.
  static std::string GetDeviceLanguage();
  static std::string GetNetworkType();
  static std::string GetRetailId();

  static void DoMonitor(const std::string& trackName, const std::string& desc, const std::string& roleId,
                        const std::string& serverId, int regionId);
  static void DoAFMonitor(const std::string& trackName, const std::string& desc, const std::string& roleId,
                          const std::string& serverId, const std::string& price, const std::string& currency);
  static void ShowFAQ(const std::string& uid, const std::string& roleName, const std::string& roleId,
                      const std::string& serverId, const std::string& vip, const std::string& recharge,
                      const std::string& language, const std::string& title);

  static void BindAcount(const std::string& platform, std::function<void(CrossVoid)> onSuccess,
                         ErrorAction onError);
  // The bound platforms reach onSuccess as a JSON array of strings.
  static void GetBindList(std::function<void(std::string)> onSuccess, ErrorAction onError);

  // Only a result code of -1 means created; any other code is an error without details.
  static void CreateAd(const std::string& placementid, const std::string& type,
                       std::function<void(AdCreateResult)> onSuccess, ErrorAction onError);
  static void DestoryAd(const std::string& type, const std::string& refs);
  static bool GetAdStatus(const std::string& type, const std::string& refs);
  static void ShowAd(const std::string& type, const std::string& refs,
                     std::function<void(CrossVoid)> onSuccess, ErrorAction onError);

  static void DownloadObb(std::function<void(int32_t)> completeAction,
                          std::function<void(int64_t, int64_t)> progressAction);
  // True also when the check itself fails, so a device without the service goes on to the game.
  static bool IsObbExist(int type);
  static void Relaunch();

  // Where DoMonitor's "client_time" comes from; replaceable so checks need no wall clock.
  static void SetClientTimeSource(std::function<std::string()> source);
};
