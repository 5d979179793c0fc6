// The SDK's entry into the bridge: the registration tables (proxy maps with method aliases, the
// decoders and encoders of callbacks, errors and boxed values) and the creation of the bridge that
// yields the platform side's service manager. The transport to the platform side is made by the
// application (the JNI one on a phone and on the desktop, a loop-back one in tests) and handed in.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/Api.h"
#include "bridge/CrossContext.h"
#include "bridge/CrossFacadeFactory.h"
#include "bridge/ProxyTypeStorage.h"
#include "services/IServiceManager.h"

namespace Orlix::Adapter {

using ProxyMapList = std::vector<Trelvo::Cross::Export::ProxyMap>;

// One row of a registration table: an interface (its generic definition when generic), the proxy class
// that serves it, and the proxy class's GenProxyClass attribute (none for a class without one).
struct ProxyTableEntry {
  const Trelvo::Cross::TypeDesc* interfaceType;
  const Trelvo::Cross::ProxyClassDesc* proxyClass;
  std::optional<Orlix::Base::ExportHelper::GenProxyClass> attribute;
};
using ProxyTable = std::vector<ProxyTableEntry>;

struct ProxyInfoHelper {
  // One ProxyMap per row, in order, whose aliases are the platform-side names of the attribute's
  // interface methods; a row without the attribute throws.
  static ProxyMapList GetMethodsDic(const ProxyTable& table);
  // Platform-side name -> host name of the methods of an interface that carry a platform-side name.
  static Trelvo::Cross::Export::AliasTable NativeMethodAliases(const Trelvo::Cross::TypeDesc& apiType);
};

// The registrations, built once at first use and read-only afterwards.
struct AheadSetting {
  static const Trelvo::Cross::Impl::FromRemote& fromRemote();
  static const Trelvo::Cross::Impl::ToRemote& toRemote();
  static const ProxyTable& baseProxys();
  static const ProxyMapList& baseProxyTypes();
  // The 33 service proxies, the three async proxies and the service manager proxy.
  static const ProxyMapList& serviceMap();
};

class SDK {
 public:
  using IServiceManager = DiRaradidozo::OrlixSDK::Services::PresetObject::IServiceManager;

  // The service maps, then those base maps not already among them.
  static ProxyMapList allProxyMaps();
  // A new context over the given, newly made transport, set up with every registration; the root
  // object's proxy. The transport is never shared with another context.
  static std::shared_ptr<IServiceManager> GetServiceManagerNew(
      std::shared_ptr<Trelvo::Cross::Api::IRemotePlatform> transport);
  // A bridge over a given transport (the JNI one, a loop-back one, or a wrapper that records the
  // traffic), set up with every registration; its root object is the service manager.
  static std::shared_ptr<Trelvo::Cross::Export::ICrossFacade> CreateFacade(
      std::shared_ptr<Trelvo::Cross::Api::IRemotePlatform> transport);

 private:
  static std::shared_ptr<IServiceManager> Configured(
      const std::shared_ptr<Trelvo::Cross::Export::ICrossFacade>& facade);
  struct Tables;
  static const Tables& tables();
};

}  // namespace Orlix::Adapter
