// Bodies of the generated proxies: each method is one forwarding call with its platform-side name;
// the declared parameter and return types of the interface method decide how values cross.
#include "services/GenProxies.h"

namespace DiRaradidozo::Adapter::Gen {

#define SHELL_SERVICE(I, NAME)                                                                              \
  ::Orlix::Base::ExportHelper::GenProxyClass GenClass_##I::GenProxyClassAttribute() {                       \
    return {&::Trelvo::Cross::TypeOf<std::shared_ptr<I>>(), &::Trelvo::Cross::ProxyClassOf<GenClass_##I>(), \
            false};                                                                                         \
  }
#define SHELL_METHOD0(I, M, ALIAS, R) \
  R GenClass_##I::M() {               \
    return Forward(&I::M, ALIAS);     \
  }
#define SHELL_METHOD1(I, M, ALIAS, R, T0, p0) \
  R GenClass_##I::M(In<T0> p0) {              \
    return Forward(&I::M, ALIAS, p0);         \
  }
#define SHELL_METHOD2(I, M, ALIAS, R, T0, p0, T1, p1) \
  R GenClass_##I::M(In<T0> p0, In<T1> p1) {           \
    return Forward(&I::M, ALIAS, p0, p1);             \
  }
#define SHELL_METHOD3(I, M, ALIAS, R, T0, p0, T1, p1, T2, p2) \
  R GenClass_##I::M(In<T0> p0, In<T1> p1, In<T2> p2) {        \
    return Forward(&I::M, ALIAS, p0, p1, p2);                 \
  }
#define SHELL_METHOD4(I, M, ALIAS, R, T0, p0, T1, p1, T2, p2, T3, p3) \
  R GenClass_##I::M(In<T0> p0, In<T1> p1, In<T2> p2, In<T3> p3) {     \
    return Forward(&I::M, ALIAS, p0, p1, p2, p3);                     \
  }
#include "services/detail/ServiceTable.inc"

}  // namespace DiRaradidozo::Adapter::Gen
