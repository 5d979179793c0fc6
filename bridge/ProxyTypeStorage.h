// The proxy type table: interface type (generic definition for generic interfaces) to its proxy class
// and the aliases from platform-side method names to host method names. Filled once by BaseSettings,
// only read afterwards (from any thread).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/CrossContext.h"
#include "bridge/Proxy.h"

namespace Trelvo::Cross::Export {

using AliasTable = std::map<std::string, std::string, std::less<>>;

// One registration: the interface (its generic definition for a generic one), the proxy class (the
// open class for a generic one) and the platform name -> host name aliases.
struct ProxyMap {
  ProxyMap(const TypeDesc* iType, const ProxyClassDesc* cType, std::optional<AliasTable> methodAliasDic)
      : ApiType(iType), ImplType(cType), MethodsDic(std::move(methodAliasDic)) {}
  const TypeDesc* ApiType;
  const ProxyClassDesc* ImplType;
  std::optional<AliasTable> MethodsDic;
};

struct ProxyTypeData {
  // Creates a new, unbound proxy for the (closed) interface type asked for.
  using ProxyGetter = std::function<ProxyInstance(const TypeDesc& type)>;

  ProxyTypeData(ProxyGetter getter, const TypeDesc* interfaceType, const ProxyClassDesc* classType)
      : InterfaceType(interfaceType), Getter(std::move(getter)), ClassType(classType) {}
  ProxyTypeData(ProxyGetter getter, const TypeDesc* interfaceType, const ProxyClassDesc* classType,
                std::optional<AliasTable> alias)
      : InterfaceType(interfaceType),
        Getter(std::move(getter)),
        ClassType(classType),
        MethodAliasDict(std::move(alias)) {}

  const TypeDesc* InterfaceType;
  ProxyGetter Getter;
  const ProxyClassDesc* ClassType;
  std::optional<AliasTable> MethodAliasDict;
};

class IProxyTypeStorage {
 public:
  virtual ~IProxyTypeStorage() = default;
  virtual void Put(const TypeDesc* iType, const ProxyClassDesc* cType,
                   std::optional<AliasTable> methodAliasDict) = 0;
  // The entry for type (by its generic definition when generic), or none.
  virtual const ProxyTypeData* GetProxyTypeData(const TypeDesc& type) const = 0;
};

class ProxyTypeStorage : public IProxyTypeStorage, public Impl::IAttachCrossContext {
 public:
  void Put(const TypeDesc* iType, const ProxyClassDesc* cType,
           std::optional<AliasTable> methodAliasDict) override;
  const ProxyTypeData* GetProxyTypeData(const TypeDesc& type) const override;
  std::function<void()> OnProvide(Impl::ICrossContext& context) override;

  // A new, unbound proxy of a non-generic interface (nothing in the client calls these).
  Value Get(const TypeDesc& type) const;
  template <class T>
  std::shared_ptr<T> Get() const {
    return FromValue<std::shared_ptr<T>>(Get(TypeOf<std::shared_ptr<T>>()));
  }
  template <class T>
  void Get(std::shared_ptr<T>& out) const {
    out = Get<T>();
  }

  std::unordered_map<const TypeDesc*, ProxyTypeData> Dict;
};

struct ProxyTypeStorageExtension {
  // The proxy class for type: the entry's class, or for a generic type its generic definition's open
  // class closed over type's arguments; none when there is no entry.
  static const ProxyClassDesc* GetType(const IProxyTypeStorage& storage, const TypeDesc& type);
};

}  // namespace Trelvo::Cross::Export

// Marking attributes, as declarations the registration code can carry beside the types they mark.
namespace Orlix::Base::ExportHelper {
// On an interface: it is served by platform-side objects.
struct NativeProxyAttribute {};
// On an interface method: its platform-side name.
struct NativeProxyMethodAttribute {
  std::string_view Alias;
};
// On a generated proxy class: the interface it implements and itself.
struct GenProxyClass {
  GenProxyClass(const Trelvo::Cross::TypeDesc* iType, const Trelvo::Cross::ProxyClassDesc* cType, bool)
      : ApiType(iType), ImplType(cType) {}
  const Trelvo::Cross::TypeDesc* ApiType;
  const Trelvo::Cross::ProxyClassDesc* ImplType;
};
}  // namespace Orlix::Base::ExportHelper

namespace Trelvo::Cross::Export {
// Declared for parameters and results that travel by reference; nothing reads them.
struct ParamReferenceAttribute {};
struct ReturnReferenceAttribute {};
}  // namespace Trelvo::Cross::Export
