// The proxy type table and the closing of generic proxy classes.
#include "bridge/ProxyTypeStorage.h"

#include <fmt/format.h>

#include "bridge/Errors.h"

namespace Trelvo::Cross::Export {

void ProxyTypeStorage::Put(const TypeDesc* iType, const ProxyClassDesc* cType,
                           std::optional<AliasTable> methodAliasDict) {
  // The getter keeps the bare cType pointer, so the descriptor must live as long as the table
  // entry.
  auto getter = [cType](const TypeDesc& type) -> ProxyInstance {
    const ProxyClassDesc* cls = cType;
    // An open class is closed anew for each request, from the type asked for; a type that cannot
    // close it leaves cls null and ends in the exception below.
    if (cType->isOpenGeneric) cls = type.closeProxy ? type.closeProxy(*cType) : nullptr;
    if (!cls || !cls->create)
      throw InvalidOperationException(
          fmt::format("no proxy class {0} closed over {1}", cType->name, type.name));
    return cls->create();
  };
  // Registering an interface again replaces its getter, class and aliases together.
  Dict.insert_or_assign(iType, ProxyTypeData(std::move(getter), iType, cType, std::move(methodAliasDict)));
}

const ProxyTypeData* ProxyTypeStorage::GetProxyTypeData(const TypeDesc& type) const {
  // Put stores iType as given while the lookup goes through UsefulType, so a generic interface
  // must be registered under its generic definition to be found.
  auto it = Dict.find(&type.UsefulType());
  return it == Dict.end() ? nullptr : &it->second;
}

std::function<void()> ProxyTypeStorage::OnProvide(Impl::ICrossContext& context) {
  context.Storage(this);
  return [] {};
}

Value ProxyTypeStorage::Get(const TypeDesc& type) const {
  const ProxyTypeData* data = GetProxyTypeData(type);
  if (!data) return Value();
  return data->Getter(type).asInterface;
}

const ProxyClassDesc* ProxyTypeStorageExtension::GetType(const IProxyTypeStorage& storage,
                                                         const TypeDesc& type) {
  const ProxyTypeData* data = storage.GetProxyTypeData(type);
  if (!data) return nullptr;
  if (!type.IsGeneric()) return data->ClassType;
  // A class that is already closed serves the generic interface whatever its type arguments are.
  if (!data->ClassType->isOpenGeneric) return data->ClassType;
  return type.closeProxy ? type.closeProxy(*data->ClassType) : nullptr;
}

}  // namespace Trelvo::Cross::Export
