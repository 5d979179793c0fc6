// The game's holder of the service manager: every SDK manager operation takes a fresh service proxy
// from here.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "services/GenProxies.h"
#include "services/ServiceManagerProxy.h"

class SDK {
 public:
  using IServiceManager = DiRaradidozo::OrlixSDK::Services::PresetObject::IServiceManager;

  // The service manager; none until SDKManager::Init.
  static std::shared_ptr<IServiceManager> _base;

  static void SetServiceManager(std::shared_ptr<IServiceManager> serviceManager) {
    _base = std::move(serviceManager);
  }

  // A new proxy of service interface T for the variant `extra`.
  template <class T>
  static std::shared_ptr<T> GetService(const std::string& extra) {
    if (!_base) throw std::logic_error("SDK: no service manager yet; call SDKManager.Init first");
    return _base->GetService<T>(extra);
  }
};
