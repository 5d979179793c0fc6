// The generated proxies: one `GenClass_<Interface>` per service interface, each method one forwarding
// call to the platform side with the method's platform-side name. Expanded from the service table.
#pragma once

#include "bridge/Proxy.h"
#include "bridge/ProxyTypeStorage.h"
#include "services/ServiceInterfaces.h"

namespace DiRaradidozo::Adapter::Gen {
// The table spells its types as the service namespace does.
using namespace ::DiRaradidozo::OrlixSDK::Services;

#define SHELL_SERVICE(I, NAME)                                                         \
  class GenClass_##I final : public ::Trelvo::Cross::Impl::BaseNativeProxy, public I { \
   public:                                                                             \
    using Interface = I;                                                               \
    GenClass_##I() = default;                                                          \
    static ::Orlix::Base::ExportHelper::GenProxyClass GenProxyClassAttribute();
#define SHELL_SERVICE_END(I) \
  }                          \
  ;
#define SHELL_METHOD0(I, M, ALIAS, R) R M() override;
#define SHELL_METHOD1(I, M, ALIAS, R, T0, p0) R M(In<T0> p0) override;
#define SHELL_METHOD2(I, M, ALIAS, R, T0, p0, T1, p1) R M(In<T0> p0, In<T1> p1) override;
#define SHELL_METHOD3(I, M, ALIAS, R, T0, p0, T1, p1, T2, p2) R M(In<T0> p0, In<T1> p1, In<T2> p2) override;
#define SHELL_METHOD4(I, M, ALIAS, R, T0, p0, T1, p1, T2, p2, T3, p3) \
  R M(In<T0> p0, In<T1> p1, In<T2> p2, In<T3> p3) override;
#include "services/detail/ServiceTable.inc"

}  // namespace DiRaradidozo::Adapter::Gen
