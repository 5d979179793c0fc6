// The proxy of the platform side's service manager (id -1): "findService" by service name, a new
// proxy for every call.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "bridge/Proxy.h"
#include "bridge/ProxyTypeStorage.h"
#include "services/IServiceManager.h"

namespace Orlix::Services::PresetObject {

// A type that has no service name.
class KeyNotFoundException : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class ServiceManagerProxy final : public Trelvo::Cross::Impl::BaseNativeProxy,
                                  public DiRaradidozo::OrlixSDK::Services::PresetObject::IServiceManager {
 public:
  using Interface = DiRaradidozo::OrlixSDK::Services::PresetObject::IServiceManager;
  using IServiceManager::GetService;

  ServiceManagerProxy() = default;

  // Service interface -> service name, from every interface that carries a NativeAlias; built at
  // first use and kept for the process.
  static const std::map<const Trelvo::Cross::TypeDesc*, std::string>& ApiNameMappings();
  // The service name of `type`; KeyNotFoundException "type:{0} not found!" for a type without one.
  static std::string Type2ApiName(const Trelvo::Cross::TypeDesc& type);

  Trelvo::Cross::Value GetService(const Trelvo::Cross::TypeDesc& type, const std::string& extra) override;

  static Orlix::Base::ExportHelper::GenProxyClass GenProxyClassAttribute();
};

}  // namespace Orlix::Services::PresetObject
