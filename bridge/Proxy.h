// Proxies: host objects that stand for platform-side objects and forward every method call to the
// platform side. A proxy owns only its platform id; when its last holder lets go (on any thread) it
// sends exactly one release, which the transport queues for the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bridge/Api.h"
#include "bridge/Boxed.h"
#include "bridge/CrossContext.h"
#include "bridge/IConverter.h"
#include "bridge/TypeDesc.h"

namespace Trelvo::Cross::Impl {

class BaseNativeProxy;

}  // namespace Trelvo::Cross::Impl

namespace Trelvo::Cross {

// A new proxy object, both as its base (to bind it) and as the interface value it implements.
struct ProxyInstance {
  std::shared_ptr<Impl::BaseNativeProxy> proxy;
  Value asInterface;
};

// A proxy class: closed (creates instances) or an open generic class (closed through the interface).
struct ProxyClassDesc {
  std::string name;
  const TypeDesc* interfaceType = nullptr;
  bool isOpenGeneric = false;
  ProxyInstance (*create)() = nullptr;
};

}  // namespace Trelvo::Cross

namespace Trelvo::Cross::Impl {

class IRemoteProxy {
 public:
  virtual ~IRemoteProxy() = default;
  virtual void CrossContext(std::shared_ptr<ICrossContext> context) = 0;
};

// The base of every proxy class. The fields read from a reference record are the platform id and its
// type tag (on the wire "__ref" and "__type"; C++ reserves names with a double underscore).
class BaseNativeProxy : public IRemoteProxy {
 public:
  BaseNativeProxy() = default;
  BaseNativeProxy(const BaseNativeProxy&) = delete;
  BaseNativeProxy& operator=(const BaseNativeProxy&) = delete;
  // The end of life: the last holder is gone, so the platform id is released (once, on this thread's
  // behalf, by queueing it for the main thread). A failed release is ignored.
  ~BaseNativeProxy() override;

  void CrossContext(std::shared_ptr<ICrossContext> context) override { _crossContext = std::move(context); }

  // Fills the fields from a reference record's JSON (exact keys first, then ignoring case).
  void ReadRecord(const Json& record);

  int64_t _ref = Api::GlobalDefine::REF_DEFAULT;
  std::string _type;

 protected:
  // One proxy method in one line: the declared return and parameter types come from the interface
  // method, void methods travel as CrossVoid and drop the result.
  template <class R, class C, class... A, class... Args>
  R Forward(R (C::*)(A...), std::string_view alias, Args&&... args);

  std::shared_ptr<ICrossContext> _crossContext;
};

// The one call path of every proxy method.
struct NativeInvocationHandler {
  template <class TR, class... TP>
  static TR Invoke(ICrossContext* context, int64_t objRef, std::string_view methodName, const TP&... p) {
    if (!context)
      throw InvalidOperationException("the proxy is not bound to a context; proxies come from the converter");
    IConverter* converter = context->Converter();
    // The argument strings of this thread's calls live in one kept array whose strings keep their
    // buffers, so a warm call allocates none for them; a call made while one is being sent (from
    // inside a converter) takes its own.
    thread_local Api::ArgStrings kept;
    thread_local bool inUse = false;
    if (inUse) {
      Api::ArgStrings strings;
      strings.reserve(sizeof...(TP));
      (strings.emplace_back(converter->ValueToStringOf<TP>(p)), ...);
      return InnerInvoke<TR>(context, objRef, methodName, strings);
    }
    struct Release {
      bool& flag;
      ~Release() {
        // A large argument's buffer is not held on to for the thread's life.
        for (ValueString& slot : kept)
          if (slot && slot->capacity() > KEPT_ARGUMENT_BYTES) slot.reset();
        flag = false;
      }
    } release{inUse};
    inUse = true;
    kept.resize(sizeof...(TP));
    size_t i = 0;
    (converter->ValueToStringInto<TP>(p, Slot(kept[i++])), ...);
    return InnerInvoke<TR>(context, objRef, methodName, kept);
  }

  static constexpr size_t KEPT_ARGUMENT_BYTES = 1024;

  // A kept argument string, engaged and ready to be written over.
  static std::string& Slot(ValueString& slot) {
    if (!slot) slot.emplace();
    return *slot;
  }

  template <class TR>
  static TR InnerInvoke(ICrossContext* context, int64_t objRef, std::string_view methodName,
                        const Api::ArgStrings& strings) {
    ValueString result = context->RemotePlatform()->Invoke(objRef, std::string(methodName), strings);
    return context->Converter()->StringToValueOf<TR>(result);
  }
};

template <class R, class C, class... A, class... Args>
R BaseNativeProxy::Forward(R (C::*)(A...), std::string_view alias, Args&&... args) {
  if constexpr (std::is_void_v<R>) {
    NativeInvocationHandler::Invoke<Orlix::Base::Boxed::CrossVoid, std::decay_t<A>...>(
        _crossContext.get(), _ref, alias, static_cast<const std::decay_t<A>&>(args)...);
  } else {
    return NativeInvocationHandler::Invoke<R, std::decay_t<A>...>(
        _crossContext.get(), _ref, alias, static_cast<const std::decay_t<A>&>(args)...);
  }
}

}  // namespace Trelvo::Cross::Impl

namespace Trelvo::Cross {

// The descriptor of proxy class P (P derives from BaseNativeProxy and names its interface as
// P::Interface).
template <class P>
const ProxyClassDesc& ProxyClassOf() {
  static_assert(std::is_base_of_v<Impl::BaseNativeProxy, P>, "a proxy class derives from BaseNativeProxy");
  using I = typename P::Interface;
  static const ProxyClassDesc desc{DisplayName(typeid(P)), &TypeOf<std::shared_ptr<I>>(), false, [] {
                                     auto p = std::make_shared<P>();
                                     return ProxyInstance{p, Value(std::shared_ptr<I>(p))};
                                   }};
  return desc;
}

// The descriptor of an open generic proxy class template (closed through its interface's traits).
template <template <class...> class P>
const ProxyClassDesc& OpenProxyClassOf(std::string_view name = "generic proxy") {
  static const ProxyClassDesc desc{std::string(name), nullptr, true, nullptr};
  return desc;
}

}  // namespace Trelvo::Cross
