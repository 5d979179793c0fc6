// The 33 platform service interfaces, expanded from the service table, with their service names
// (`NativeAlias`) and each method's platform-side name.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bridge/TypeDesc.h"
#include "services/AsyncProxies.h"
#include "services/ServiceTypes.h"

namespace DiRaradidozo::OrlixSDK::Services::PresetObject {
// The service name a service interface is found under on the platform side.
class NativeAlias {
 public:
  explicit NativeAlias(std::string alias) : alias_(std::move(alias)) {}
  const std::string& Alias() const { return alias_; }

 private:
  std::string alias_;
};
}  // namespace DiRaradidozo::OrlixSDK::Services::PresetObject

namespace DiRaradidozo::OrlixSDK::Services {

#define SHELL_SERVICE(I, NAME)                        \
  class I {                                           \
   public:                                            \
    static constexpr const char* SERVICE_NAME = NAME; \
    virtual ~I() = default;
#define SHELL_SERVICE_END(I) \
  }                          \
  ;
#define SHELL_METHOD0(I, M, ALIAS, R) virtual R M() = 0;
#define SHELL_METHOD1(I, M, ALIAS, R, T0, p0) virtual R M(In<T0> p0) = 0;
#define SHELL_METHOD2(I, M, ALIAS, R, T0, p0, T1, p1) virtual R M(In<T0> p0, In<T1> p1) = 0;
#define SHELL_METHOD3(I, M, ALIAS, R, T0, p0, T1, p1, T2, p2) \
  virtual R M(In<T0> p0, In<T1> p1, In<T2> p2) = 0;
#define SHELL_METHOD4(I, M, ALIAS, R, T0, p0, T1, p1, T2, p2, T3, p3) \
  virtual R M(In<T0> p0, In<T1> p1, In<T2> p2, In<T3> p3) = 0;
#include "services/detail/ServiceTable.inc"

// One method of a service: its host name and platform-side name.
struct ServiceMethod {
  std::string_view name;
  std::string_view alias;
};

// The service name of interface I, found through its `NativeAlias`.
template <class I>
PresetObject::NativeAlias NativeAliasOf() {
  return PresetObject::NativeAlias(I::SERVICE_NAME);
}

// The methods of interface I in slot order.
template <class I>
struct ServiceMethods;

#define SHELL_SERVICE(I, NAME) \
  template <>                  \
  struct ServiceMethods<I> {   \
    static constexpr ServiceMethod methods[] = {
#define SHELL_SERVICE_END(I) \
  }                          \
  ;                          \
  }                          \
  ;
#define SHELL_METHOD0(I, M, ALIAS, ...) {#M, ALIAS},
#define SHELL_METHOD1 SHELL_METHOD0
#define SHELL_METHOD2 SHELL_METHOD0
#define SHELL_METHOD3 SHELL_METHOD0
#define SHELL_METHOD4 SHELL_METHOD0
#include "services/detail/ServiceTable.inc"

// Calls f.template operator()<I>() for every service interface, in declaration order.
template <class F>
void ForEachServiceInterface(F&& f) {
#define SHELL_SERVICE(I, NAME) f.template operator()<I>();
#include "services/detail/ServiceTable.inc"
}

}  // namespace DiRaradidozo::OrlixSDK::Services

// The bridge's view of the interfaces: each crosses by reference under its namespace-qualified name.
// The service interfaces are only ever called on the platform side; the two listeners are host objects
// the platform side calls by their method names.
namespace Trelvo::Cross {
#define SHELL_SERVICE(I, NAME)                                                 \
  template <>                                                                  \
  struct InterfaceTraits<::DiRaradidozo::OrlixSDK::Services::I> {              \
    static std::string Name() { return "DiRaradidozo.OrlixSDK.Services." #I; } \
  };
#include "services/detail/ServiceTable.inc"

template <>
struct InterfaceTraits<::DiRaradidozo::OrlixSDK::Services::IUserStateListener> {
  using I = ::DiRaradidozo::OrlixSDK::Services::IUserStateListener;
  static std::string Name() { return "DiRaradidozo.OrlixSDK.Services.IUserStateListener"; }
  static void Methods(MethodList<I>& m) { m.Add("onLogin", &I::onLogin).Add("onLogout", &I::onLogout); }
};

template <>
struct InterfaceTraits<::DiRaradidozo::OrlixSDK::Services::IPushListener> {
  using I = ::DiRaradidozo::OrlixSDK::Services::IPushListener;
  static std::string Name() { return "DiRaradidozo.OrlixSDK.Services.IPushListener"; }
  static void Methods(MethodList<I>& m) {
    m.Add("onConnect", &I::onConnect).Add("onDisconnect", &I::onDisconnect).Add("onRespond", &I::onRespond);
  }
};
}  // namespace Trelvo::Cross
