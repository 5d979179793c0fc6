// The service manager proxy: names come from the service table, calls go through the proxy's context.
#include "services/ServiceManagerProxy.h"

#include <fmt/format.h>

#include "services/ServiceInterfaces.h"

namespace Orlix::Services::PresetObject {

// Turns a requested service interface into a call on the platform side and its answer into a typed
// value. A table built from the service list gives each interface's type descriptor a service
// name. GetService looks the name up, sends it with the extra text through the context's remote
// platform, and converts the reply with the same type descriptor it was asked for.
const std::map<const Trelvo::Cross::TypeDesc*, std::string>& ServiceManagerProxy::ApiNameMappings() {
  static const std::map<const Trelvo::Cross::TypeDesc*, std::string> mappings = [] {
    std::map<const Trelvo::Cross::TypeDesc*, std::string> m;
    DiRaradidozo::OrlixSDK::Services::ForEachServiceInterface([&]<class I>() {
      m.emplace(&Trelvo::Cross::TypeOf<std::shared_ptr<I>>(),
                DiRaradidozo::OrlixSDK::Services::NativeAliasOf<I>().Alias());
    });
    return m;
  }();
  return mappings;
}

std::string ServiceManagerProxy::Type2ApiName(const Trelvo::Cross::TypeDesc& type) {
  const auto& mappings = ApiNameMappings();
  // Keys compare by address, not by type name, so the caller must pass the very object TypeOf
  // returns.
  auto it = mappings.find(&type);
  if (it == mappings.end()) throw KeyNotFoundException(fmt::format("type:{0} not found!", type.name));
  return it->second;
}

Trelvo::Cross::Value ServiceManagerProxy::GetService(const Trelvo::Cross::TypeDesc& type,
                                                     const std::string& extra) {
  // The name is looked up first, so an interface without one fails before anything is sent.
  const std::string apiName = Type2ApiName(type);
  if (!_crossContext) {
    throw Trelvo::Cross::InvalidOperationException("the service manager proxy is not bound to a context");
  }
  Trelvo::Cross::Impl::IConverter* converter = _crossContext->Converter();
  // Name first, extra second: the order is the argument order of the remote call.
  Trelvo::Cross::Api::ArgStrings strings{converter->ValueToStringOf<std::string>(apiName),
                                         converter->ValueToStringOf<std::string>(extra)};
  Trelvo::Cross::ValueString result = _crossContext->RemotePlatform()->Invoke(_ref, "findService", strings);
  return converter->StringToValue(&type, result);
}

Orlix::Base::ExportHelper::GenProxyClass ServiceManagerProxy::GenProxyClassAttribute() {
  return {&Trelvo::Cross::TypeOf<std::shared_ptr<Interface>>(),
          &Trelvo::Cross::ProxyClassOf<ServiceManagerProxy>(), false};
}

}  // namespace Orlix::Services::PresetObject
