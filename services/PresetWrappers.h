// Callback wrappers between host actions and platform-side actions. A host action sent to the platform
// side is wrapped in an EngineAction entered in the host reference table, which the platform side runs
// with "call". A platform-side action or function received by the host is a ProxyAction or ProxyFunc
// whose host delegate sends "call" back; dropping the last copy of that delegate releases the id.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include "bridge/Proxy.h"

namespace Orlix::Adapter::Preset {

// IEngineAction<> is the plain action's wrapper interface; with arguments, one per shape.
template <class... A>
class IEngineAction {
 public:
  virtual ~IEngineAction() = default;
  virtual void call(A... a) = 0;
};

template <class... A>
class EngineAction final : public IEngineAction<A...> {
 public:
  explicit EngineAction(std::function<void(A...)> a) : action(std::move(a)) {}
  // Runs the action with the arguments the platform side sent.
  void call(A... a) override {
    if (action) action(std::move(a)...);
  }
  std::function<void(A...)> action;
};

class IProxyAction {
 public:
  virtual ~IProxyAction() = default;
};
class IProxyFunc {
 public:
  virtual ~IProxyFunc() = default;
};

// A platform-side action: its id is the inherited platform id, which its end of life releases.
template <class... A>
class ProxyAction final : public Trelvo::Cross::Impl::BaseNativeProxy,
                          public IProxyAction,
                          public std::enable_shared_from_this<ProxyAction<A...>> {
 public:
  // A host action that sends "call" with its arguments; it keeps this wrapper alive.
  std::function<void(A...)> GetAction() {
    auto self = this->shared_from_this();
    return [self](A... a) {
      Trelvo::Cross::Impl::NativeInvocationHandler::Invoke<Orlix::Base::Boxed::CrossVoid, std::decay_t<A>...>(
          self->_crossContext.get(), self->_ref, "call", a...);
    };
  }
};

// A platform-side function of A... returning R.
template <class R, class... A>
class ProxyFunc final : public Trelvo::Cross::Impl::BaseNativeProxy,
                        public IProxyFunc,
                        public std::enable_shared_from_this<ProxyFunc<R, A...>> {
 public:
  // A host function that sends "call" and reads the answer by R.
  std::function<R(A...)> GetFunc() {
    auto self = this->shared_from_this();
    return [self](A... a) -> R {
      return Trelvo::Cross::Impl::NativeInvocationHandler::Invoke<R, std::decay_t<A>...>(
          self->_crossContext.get(), self->_ref, "call", a...);
    };
  }
};

// Creates one wrapper of each shape the build would otherwise not need closed; never called.
struct AOTGeneration {
  static void UsedOnlyForAOTCodeGeneration();
};

}  // namespace Orlix::Adapter::Preset

namespace Trelvo::Cross {

template <>
struct InterfaceTraits<::Orlix::Adapter::Preset::IEngineAction<>> {
  using I = ::Orlix::Adapter::Preset::IEngineAction<>;
  static std::string Name() { return "Orlix.Adapter.Preset.IEngineAction"; }
  static void Methods(MethodList<I>& m) { m.Add("call", &I::call); }
};

// Actions with arguments are entered under their wrapper class closed over the arguments.
template <class... A>
struct InterfaceTraits<::Orlix::Adapter::Preset::EngineAction<A...>> {
  using I = ::Orlix::Adapter::Preset::EngineAction<A...>;
  static std::string Name() {
    std::string args;
    ((args += (args.empty() ? "" : ", ") + TypeOf<std::decay_t<A>>().name), ...);
    return "Orlix.Adapter.Preset.EngineAction<" + args + ">";
  }
  static void Methods(MethodList<I>& m) { m.Add("call", &I::call); }
};

}  // namespace Trelvo::Cross
