// Registration tables of the SDK and the creation of its bridge. The service rows come from the service
// table; the callback wrappers cover every shape the service interfaces use.
#include "services/OrlixSdk.h"

#include <fmt/format.h>

#include <map>
#include <stdexcept>

#include "bridge/CrossFacadeFactory.h"
#include "bridge/RefObject.h"
#include "services/AsyncErrors.h"
#include "services/AsyncProxies.h"
#include "services/GenProxies.h"
#include "services/PresetWrappers.h"
#include "services/ServiceInterfaces.h"
#include "services/ServiceManagerProxy.h"

namespace Orlix::Adapter {
namespace {
using namespace Trelvo::Cross;
using Export::AliasTable;
using Export::ProxyMap;
namespace Svc = DiRaradidozo::OrlixSDK::Services;
namespace Gen = DiRaradidozo::Adapter::Gen;
namespace Preset = Orlix::Adapter::Preset;

// The tables below key on the address of this descriptor, not on its name, so each call has to
// yield the same object for lookups to match. The same holds for the awaiter definition.
const TypeDesc& AwaitableDefinition() {
  return MakeGenericDefinition("Orlix.Base.Api.IAwaitable`1", TypeKind::Interface);
}
const TypeDesc& AwaiterDefinition() {
  return MakeGenericDefinition("Orlix.Base.Api.IAwaiter`1", TypeKind::Interface);
}
const ProxyClassDesc& OpenAwaitableProxy() {
  return OpenProxyClassOf<Gen::GenClass_IAwaitable_1>();
}
const ProxyClassDesc& OpenAwaiterProxy() {
  return OpenProxyClassOf<Gen::GenClass_IAwaiter_1>();
}

// Alias tables by interface (generic definition for the generic ones), from the methods that carry a
// platform-side name.
const std::map<const TypeDesc*, AliasTable>& AliasTables() {
  // Built on the first call and shared from then on. Keys are descriptor addresses, so a lookup
  // needs the very descriptor used here: the shared_ptr type for a plain interface, the open
  // definition for a generic one.
  static const std::map<const TypeDesc*, AliasTable> tables = [] {
    std::map<const TypeDesc*, AliasTable> t;
    // Each pair runs from the platform-side name to the host name, the reverse of the order in
    // which ServiceMethod declares them.
    Svc::ForEachServiceInterface([&]<class I>() {
      AliasTable& a = t[&TypeOf<std::shared_ptr<I>>()];
      for (const Svc::ServiceMethod& m : Svc::ServiceMethods<I>::methods)
        a.emplace(m.alias, m.name);
    });
    t[&AwaitableDefinition()] = {{"await", "Await"}};
    t[&AwaiterDefinition()] = {
        {"onError", "OnError"}, {"onSubscribe", "OnSubscribe"}, {"onSuccess", "OnSuccess"}};
    t[&TypeOf<std::shared_ptr<Orlix::Base::Api::IDisposable>>()] = {{"cancel", "Cancel"},
                                                                    {"isCanceled", "IsCanceled"}};
    // The service manager's one method carries no platform-side name of its own.
    t[&TypeOf<std::shared_ptr<Svc::PresetObject::IServiceManager>>()] = {};
    return t;
  }();
  return tables;
}

// P has to declare Interface and GenProxyClassAttribute(). The row is filed under the shared_ptr
// type of the interface, the same key AliasTables uses, which is how its aliases are found later.
template <class P>
ProxyTableEntry Row() {
  return {&TypeOf<std::shared_ptr<typename P::Interface>>(), &ProxyClassOf<P>(), P::GenProxyClassAttribute()};
}

// The awaitable and awaiter rows name open generic definitions, so one row covers every result
// type. The disposable is not generic and is filed under its closed shared_ptr type. Each call
// builds a fresh table.
ProxyTable AsyncRows() {
  const ProxyClassDesc& disposable = ProxyClassOf<Gen::GenClass_IDisposable>();
  const TypeDesc& disposableType = TypeOf<std::shared_ptr<Orlix::Base::Api::IDisposable>>();
  return {
      {&AwaitableDefinition(), &OpenAwaitableProxy(),
       Orlix::Base::ExportHelper::GenProxyClass(&AwaitableDefinition(), &OpenAwaitableProxy(), true)},
      {&AwaiterDefinition(), &OpenAwaiterProxy(),
       Orlix::Base::ExportHelper::GenProxyClass(&AwaiterDefinition(), &OpenAwaiterProxy(), false)},
      {&disposableType, &disposable,
       Orlix::Base::ExportHelper::GenProxyClass(&disposableType, &disposable, false)},
  };
}

// Every class of the adapter module that carries GenProxyClass, in declaration order.
ProxyTable AdapterModuleRows() {
  ProxyTable rows;
// Only the service heading is given a meaning here, so the table yields one row per interface and
// nothing for its methods.
#define SHELL_SERVICE(I, NAME) rows.push_back(Row<Gen::GenClass_##I>());
#include "services/detail/ServiceTable.inc"
  // The async rows are also served by baseProxys(), so their interfaces are registered from both
  // lists; allProxyMaps() relies on the service rows coming first.
  for (const ProxyTableEntry& row : AsyncRows())
    rows.push_back(row);
  rows.push_back(Row<Orlix::Services::PresetObject::ServiceManagerProxy>());
  return rows;
}

// ---- callback shapes --------------------------------------------------------------------------------

// How one closed callback type crosses: sent as a host wrapper, received as a platform wrapper.
struct Shape {
  // Empty for a shape that is only received, so it has to be tested before the call.
  std::function<std::string(const Value&, Api::IReferenceManager&)> send;
  // Set for every shape; the decoders call it without a test.
  std::function<Value(const std::string&, Impl::ICrossContext&)> receive;
};

// Fills a P from the JSON record the platform side sent and ties it to the context its calls will
// go through. It has to be made by make_shared, because GetAction and GetFunc call
// shared_from_this.
template <class P>
std::shared_ptr<P> ReadPlatformWrapper(const std::string& text, Impl::ICrossContext& context) {
  auto wrapper = std::make_shared<P>();
  wrapper->ReadRecord(Json::parse(text));
  wrapper->CrossContext(context.shared_from_this());
  return wrapper;
}

template <class... A>
Shape ActionShape() {
  return {[](const Value& value, Api::IReferenceManager& references) {
            // The value arrives const, so a copy of it is handed to FromValue.
            auto action = FromValue<std::function<void(A...)>>(Value(value));
            int64_t id;
            // The plain action is entered under its wrapper interface, an action with arguments
            // under its wrapper class closed over them. The type given to Ref has to have an
            // InterfaceTraits that lists "call", or the platform side could not run it.
            if constexpr (sizeof...(A) == 0) {
              std::shared_ptr<Preset::IEngineAction<>> wrapper =
                  std::make_shared<Preset::EngineAction<>>(action);
              id = references.Ref(&TypeOf<std::shared_ptr<Preset::IEngineAction<>>>(), Value(wrapper));
            } else {
              auto wrapper = std::make_shared<Preset::EngineAction<A...>>(action);
              id = references.Ref(&TypeOf<std::shared_ptr<Preset::EngineAction<A...>>>(), Value(wrapper));
            }
            // Only the reference id crosses; the wrapper and the host action stay on this side.
            return Bean::RefObject::Engine(id).ToJson();
          },
          [](const std::string& text, Impl::ICrossContext& context) {
            // The wrapper pointer here is a temporary, but the returned delegate captures its own
            // shared_ptr to it, so the wrapper lives as long as the delegate does.
            return Value(ReadPlatformWrapper<Preset::ProxyAction<A...>>(text, context)->GetAction());
          }};
}

template <class R, class... A>
Shape FuncShape() {
  // No send half: a host function has no wrapper class here, only platform-side functions are
  // wrapped.
  return {nullptr, [](const std::string& text, Impl::ICrossContext& context) {
            return Value(ReadPlatformWrapper<Preset::ProxyFunc<R, A...>>(text, context)->GetFunc());
          }};
}

// Every callback shape of the service interfaces, by its closed type.
const std::map<const TypeDesc*, Shape>& Shapes() {
  static const std::map<const TypeDesc*, Shape> shapes = [] {
    std::map<const TypeDesc*, Shape> s;
    s[&TypeOf<Svc::Action>()] = ActionShape<>();
    s[&TypeOf<Svc::ActionInt>()] = ActionShape<int32_t>();
    s[&TypeOf<Svc::ActionBool>()] = ActionShape<bool>();
    s[&TypeOf<Svc::ActionLongLong>()] = ActionShape<int64_t, int64_t>();
    s[&TypeOf<Svc::ActionBoolString>()] = ActionShape<bool, std::string>();
    s[&TypeOf<Svc::ActionCrossBool>()] = ActionShape<Orlix::Base::Boxed::CrossBool>();
    s[&TypeOf<Svc::ActionNotify>()] = ActionShape<std::string, std::string, Svc::JObject>();
    // The argument is itself a callback. When the platform side runs such an action, the function
    // it passes is decoded through the ProgressFunc shape below, so both entries are needed.
    s[&TypeOf<Svc::ActionProgressFunc>()] = ActionShape<Svc::ProgressFunc>();
    s[&TypeOf<Svc::ProgressFunc>()] = FuncShape<Svc::DownloadProgress>();
    return s;
  }();
  return shapes;
}

// Finds the shape by the address of the closed type. The coders are registered per generic
// definition, which accepts more types than are listed: an action taking a single std::string
// matches the one-argument definition, yet has no shape and ends in the exception.
const Shape& ShapeOf(const TypeDesc& type) {
  auto it = Shapes().find(&type);
  if (it == Shapes().end()) {
    throw InvalidCastException(
        fmt::format("no callback wrapper for {}; the wrapped shapes are the callbacks of "
                    "the service interfaces",
                    type.name));
  }
  return it->second;
}

Impl::DecoderTable MakeDecoders(Impl::ICrossContext& context) {
  // The decoders keep a plain pointer and do not extend the context's life, so the table must not
  // be used after the context is gone.
  Impl::ICrossContext* ctx = &context;
  auto receive = [ctx](const TypeDesc& type, const std::string& text) {
    return ShapeOf(type).receive(text, *ctx);
  };
  Impl::DecoderTable t;
  t.emplace_back(&TypeOf<Svc::Action>(), receive);
  // The plain action is not generic and is registered by its own type above, so this loop starts
  // at one argument.
  for (size_t n = 1; n <= 4; ++n)
    t.emplace_back(&GenericDefinitions::Action(n), receive);
  for (size_t n = 0; n <= 4; ++n)
    t.emplace_back(&GenericDefinitions::Func(n), receive);
  // The error text becomes an exception object that is handed on as a value; nothing is thrown
  // here.
  t.emplace_back(&TypeOf<std::exception_ptr>(), [](const TypeDesc&, const std::string& text) {
    return Value(std::make_exception_ptr(Orlix::Base::NativeEx::CreateNativeEx(text)));
  });
  // Only the exact text "true" is yes; anything else, "True" included, is no.
  t.emplace_back(&TypeOf<Orlix::Base::Boxed::CrossBool>(), [](const TypeDesc&, const std::string& text) {
    return Value(Orlix::Base::Boxed::CrossBool(text == "true"));
  });
  // A void answer carries nothing to read, so its text is ignored and an empty value is returned.
  t.emplace_back(&TypeOf<Orlix::Base::Boxed::CrossVoid>(),
                 [](const TypeDesc&, const std::string&) { return Value(); });
  return t;
}

// As with the decoders, the table holds a plain pointer, here to the reference manager, which has
// to outlive it.
Impl::EncoderTable MakeEncoders(Api::IReferenceManager& references) {
  Api::IReferenceManager* refs = &references;
  auto send = [refs](const TypeDesc& type, const Value& value) {
    const Shape& shape = ShapeOf(type);
    // Calling an empty std::function would throw a bad_function_call that names no type. Function
    // definitions are not registered below, so this guards against a row added for a shape without
    // a send half.
    if (!shape.send) throw InvalidOperationException(fmt::format("a host {} is never sent", type.name));
    return shape.send(value, *refs);
  };
  Impl::EncoderTable t;
  t.emplace_back(&TypeOf<Svc::Action>(), send);
  for (size_t n = 1; n <= 4; ++n)
    t.emplace_back(&GenericDefinitions::Action(n), send);
  return t;
}

}  // namespace

ProxyMapList ProxyInfoHelper::GetMethodsDic(const ProxyTable& table) {
  ProxyMapList maps;
  for (const ProxyTableEntry& row : table) {
    if (!row.attribute) {
      throw InvalidOperationException(
          fmt::format("proxy class {} carries no GenProxyClass",
                      row.proxyClass ? row.proxyClass->name : std::string("(none)")));
    }
    // The map is filed under the row's interface type but its aliases are looked up by the
    // attribute's ApiType, so both have to name the same interface.
    maps.emplace_back(row.interfaceType, row.proxyClass, NativeMethodAliases(*row.attribute->ApiType));
  }
  return maps;
}

AliasTable ProxyInfoHelper::NativeMethodAliases(const TypeDesc& apiType) {
  auto it = AliasTables().find(&apiType);
  // An interface without an entry gets an empty table instead of an error, so a forgotten entry
  // does not show up here.
  return it == AliasTables().end() ? AliasTable{} : it->second;
}

const Impl::FromRemote& AheadSetting::fromRemote() {
  // The stored function holds no context; it builds a new decoder table for the one it is given,
  // so several bridges can share it.
  static const Impl::FromRemote f = [](Impl::ICrossContext& context) { return MakeDecoders(context); };
  return f;
}

const Impl::ToRemote& AheadSetting::toRemote() {
  static const Impl::ToRemote f = [](Api::IReferenceManager& references) { return MakeEncoders(references); };
  return f;
}

const ProxyTable& AheadSetting::baseProxys() {
  static const ProxyTable table = AsyncRows();
  return table;
}

const ProxyMapList& AheadSetting::baseProxyTypes() {
  static const ProxyMapList maps = ProxyInfoHelper::GetMethodsDic(baseProxys());
  return maps;
}

const ProxyMapList& AheadSetting::serviceMap() {
  static const ProxyMapList maps = ProxyInfoHelper::GetMethodsDic(AdapterModuleRows());
  return maps;
}

// Binds references to the function-local tables, so creating it builds whichever do not exist yet.
// A row without its attribute therefore throws at the first use of the SDK.
struct SDK::Tables {
  const ProxyMapList& _serviceMap = AheadSetting::serviceMap();
  const ProxyMapList& _baseProxyTypes = AheadSetting::baseProxyTypes();
  const Impl::FromRemote& _fromRemote = AheadSetting::fromRemote();
  const Impl::ToRemote& _toRemote = AheadSetting::toRemote();
};

const SDK::Tables& SDK::tables() {
  static const Tables t;
  return t;
}

ProxyMapList SDK::allProxyMaps() {
  const Tables& t = tables();
  // Both lists are read-only tables; the base maps are distinct objects, so each is appended, and
  // registering them later makes them the ones the async interfaces end up with.
  ProxyMapList all = t._serviceMap;
  // The test compares element addresses, and the two lists are separate vectors, so equal content
  // does not count as present. With the 33 services the header counts, 33 + 3 + 1 = 37 maps grow
  // by the three async ones to 40.
  for (const ProxyMap& base : t._baseProxyTypes) {
    bool present = false;
    for (const ProxyMap& m : t._serviceMap)
      present = present || &m == &base;
    if (!present) all.push_back(base);
  }
  return all;
}

std::shared_ptr<SDK::IServiceManager> SDK::Configured(const std::shared_ptr<Export::ICrossFacade>& facade) {
  const Tables& t = tables();
  // The registrations have to be in place before the root object is requested, since it comes back
  // as a proxy and its class is among these maps.
  facade->BaseSettings(allProxyMaps(), t._fromRemote, t._toRemote);
  return facade->GetRemotePresetObject<IServiceManager>();
}

std::shared_ptr<SDK::IServiceManager> SDK::GetServiceManagerNew(
    std::shared_ptr<Api::IRemotePlatform> transport) {
  return Configured(Export::CrossFacadeFactory().Create(std::move(transport)));
}

std::shared_ptr<Export::ICrossFacade> SDK::CreateFacade(std::shared_ptr<Api::IRemotePlatform> transport) {
  std::shared_ptr<Export::ICrossFacade> facade = Export::CrossFacadeFactory().Create(std::move(transport));
  // Called for the registration; the service manager proxy it returns is dropped, and the caller
  // can get one from the facade.
  Configured(facade);
  return facade;
}

}  // namespace Orlix::Adapter
