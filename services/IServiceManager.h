// The platform side's root object as the game sees it: finds a service by its interface.
#pragma once

#include <memory>
#include <string>

#include "bridge/TypeDesc.h"

namespace DiRaradidozo::OrlixSDK::Services::PresetObject {

class IServiceManager {
 public:
  virtual ~IServiceManager() = default;

  // A new proxy of service interface T; `extra` selects a variant of the service on the platform side.
  template <class T>
  std::shared_ptr<T> GetService(const std::string& extra) {
    return Trelvo::Cross::FromValue<std::shared_ptr<T>>(
        GetService(Trelvo::Cross::TypeOf<std::shared_ptr<T>>(), extra));
  }

  // The same for an interface known by its descriptor; the value holds a std::shared_ptr of it.
  virtual Trelvo::Cross::Value GetService(const Trelvo::Cross::TypeDesc& type, const std::string& extra) = 0;
};

}  // namespace DiRaradidozo::OrlixSDK::Services::PresetObject

namespace Trelvo::Cross {
template <>
struct InterfaceTraits<::DiRaradidozo::OrlixSDK::Services::PresetObject::IServiceManager> {
  static std::string Name() { return "DiRaradidozo.OrlixSDK.Services.PresetObject.IServiceManager"; }
};
}  // namespace Trelvo::Cross
