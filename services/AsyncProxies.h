// The async interfaces as the bridge sees them: their names, the methods the platform side may call
// on host awaiters, and the proxy classes of platform-side awaitables, awaiters and cancellation
// handles, with the alias tables that map platform-side names to host method names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bridge/Proxy.h"
#include "bridge/ProxyTypeStorage.h"
#include "bridge/TypeDesc.h"
#include "services/AsyncApi.h"

namespace DiRaradidozo::Adapter::Gen {

// Describes the three async interfaces to the bridge for calls in both directions. A host call on
// a platform-side object enters a GenClass override, which hands the interface method, its lower
// camel case name and the arguments to Forward. The InterfaceTraits give each interface its name
// and list its methods under their host names, and AsyncProxyMaps pairs interface with proxy class
// and maps the platform-side names to those host names. A renamed method therefore has to change
// in the override, the method list and the alias table together.
template <class T>
class GenClass_IAwaitable_1 : public Trelvo::Cross::Impl::BaseNativeProxy,
                              public Orlix::Base::Api::IAwaitable<T> {
 public:
  using Interface = Orlix::Base::Api::IAwaitable<T>;
  void Await(std::shared_ptr<Orlix::Base::Api::IAwaiter<T>> awaiter) override {
    Forward(&Interface::Await, "await", awaiter);
  }
};

template <class T>
class GenClass_IAwaiter_1 : public Trelvo::Cross::Impl::BaseNativeProxy,
                            public Orlix::Base::Api::IAwaiter<T> {
 public:
  using Interface = Orlix::Base::Api::IAwaiter<T>;
  void OnSuccess(T t) override { Forward(&Interface::OnSuccess, "onSuccess", t); }
  void OnError(Orlix::Base::Api::Error e) override { Forward(&Interface::OnError, "onError", e); }
  void OnSubscribe(std::shared_ptr<Orlix::Base::Api::IDisposable> d) override {
    Forward(&Interface::OnSubscribe, "onSubscribe", d);
  }
};

class GenClass_IDisposable : public Trelvo::Cross::Impl::BaseNativeProxy,
                             public Orlix::Base::Api::IDisposable {
 public:
  using Interface = Orlix::Base::Api::IDisposable;
  void Cancel() override { Forward(&Interface::Cancel, "cancel"); }
  // Unlike the other overrides here, this one has an answer to bring back, so the result of
  // Forward is returned.
  bool IsCanceled() override { return Forward(&Interface::IsCanceled, "isCanceled"); }
};

}  // namespace DiRaradidozo::Adapter::Gen

namespace Trelvo::Cross {

template <class T>
struct InterfaceTraits<Orlix::Base::Api::IAwaitable<T>> {
  using Arguments = std::tuple<T>;
  // The name is built from the argument's own registered name, so nested generics spell themselves
  // out: a T named X gives "Orlix.Base.Api.IAwaitable<X>".
  static std::string Name() { return "Orlix.Base.Api.IAwaitable<" + TypeOf<T>().name + ">"; }
  static const TypeDesc& Definition() {
    // AsyncProxyMaps asks for the definition with the same text and kind; keep the two spellings
    // equal. The `1 suffix counts the type parameters.
    return MakeGenericDefinition("Orlix.Base.Api.IAwaitable`1", TypeKind::Interface);
  }
  static const ProxyClassDesc* CloseProxy(const ProxyClassDesc& open) {
    // Proxy classes are compared by address, not by name. The open class of GenClass_IAwaiter_1,
    // for example, does not belong to this interface and gives nullptr.
    if (&open != &OpenProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IAwaitable_1>()) return nullptr;
    // T is known only at compile time, so this is where the open proxy class is tied to its closed
    // form for this result type.
    return &ProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IAwaitable_1<T>>();
  }
  static void Methods(MethodList<Orlix::Base::Api::IAwaitable<T>>& m) {
    m.Add("Await", &Orlix::Base::Api::IAwaitable<T>::Await);
  }
};

template <class T>
struct InterfaceTraits<Orlix::Base::Api::IAwaiter<T>> {
  using Arguments = std::tuple<T>;
  using I = Orlix::Base::Api::IAwaiter<T>;
  static std::string Name() { return "Orlix.Base.Api.IAwaiter<" + TypeOf<T>().name + ">"; }
  static const TypeDesc& Definition() {
    return MakeGenericDefinition("Orlix.Base.Api.IAwaiter`1", TypeKind::Interface);
  }
  static const ProxyClassDesc* CloseProxy(const ProxyClassDesc& open) {
    if (&open != &OpenProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IAwaiter_1>()) return nullptr;
    return &ProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IAwaiter_1<T>>();
  }
  static void Methods(MethodList<I>& m) {
    // These names are the right-hand sides of the awaiter's alias table in AsyncProxyMaps.
    m.Add("OnSuccess", &I::OnSuccess).Add("OnError", &I::OnError).Add("OnSubscribe", &I::OnSubscribe);
  }
};

// This interface has no type parameter, so it needs neither a Definition nor a CloseProxy.
template <>
struct InterfaceTraits<Orlix::Base::Api::IDisposable> {
  using I = Orlix::Base::Api::IDisposable;
  static std::string Name() { return "Orlix.Base.Api.IDisposable"; }
  static void Methods(MethodList<I>& m) { m.Add("Cancel", &I::Cancel).Add("IsCanceled", &I::IsCanceled); }
};

}  // namespace Trelvo::Cross

namespace Orlix::Base::ExportHelper {

// The registrations of the three async interfaces, with their platform-side method names.
inline std::vector<Trelvo::Cross::Export::ProxyMap> AsyncProxyMaps() {
  using namespace Trelvo::Cross;
  using DiRaradidozo::Adapter::Gen::GenClass_IAwaitable_1;
  using DiRaradidozo::Adapter::Gen::GenClass_IAwaiter_1;
  // The two generic interfaces are registered in open form, one entry each whatever the result
  // type, and CloseProxy supplies the class for a given T. IDisposable is registered directly with
  // its shared_ptr type and its finished proxy class.
  return {
      Export::ProxyMap(&MakeGenericDefinition("Orlix.Base.Api.IAwaitable`1", TypeKind::Interface),
                       &OpenProxyClassOf<GenClass_IAwaitable_1>(), Export::AliasTable{{"await", "Await"}}),
      Export::ProxyMap(
          &MakeGenericDefinition("Orlix.Base.Api.IAwaiter`1", TypeKind::Interface),
          &OpenProxyClassOf<GenClass_IAwaiter_1>(),
          Export::AliasTable{
              {"onSuccess", "OnSuccess"}, {"onError", "OnError"}, {"onSubscribe", "OnSubscribe"}}),
      Export::ProxyMap(&TypeOf<std::shared_ptr<Orlix::Base::Api::IDisposable>>(),
                       &ProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IDisposable>(),
                       Export::AliasTable{{"cancel", "Cancel"}, {"isCanceled", "IsCanceled"}}),
  };
}

}  // namespace Orlix::Base::ExportHelper
