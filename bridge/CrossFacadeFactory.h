// The facade through which the rest of the client creates a bridge over a transport and reaches the
// platform side's root object.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/CrossContext.h"
#include "bridge/ProxyTypeStorage.h"

namespace Trelvo::Cross::Export {

// Gives client code a narrow way into a bridge: a factory takes a transport and returns a facade,
// and the facade registers proxy types and converters and fetches the platform's root object.
// Callers use BaseSettings first and ask for the root object afterwards. The concrete facade does
// no work itself but forwards to two functions, and its share of the context keeps the whole
// bridge alive.
class ICrossFacade {
 public:
  virtual ~ICrossFacade() = default;
  virtual void BaseSettings(const std::vector<ProxyMap>& proxyTypes, const Impl::FromRemote& fromRemote,
                            const Impl::ToRemote& toRemote) = 0;
  virtual Value GetRemotePresetObject(const TypeDesc& type) = 0;

  // The root object's proxy as interface T; T's proxy class must have been registered first.
  template <class T>
  std::shared_ptr<T> GetRemotePresetObject() {
    // Asks the untyped overload with the descriptor of the shared pointer, not of T itself, then
    // unpacks the returned Value as that same pointer type.
    return FromValue<std::shared_ptr<T>>(GetRemotePresetObject(TypeOf<std::shared_ptr<T>>()));
  }
};

class ICrossFacadeFactory {
 public:
  virtual ~ICrossFacadeFactory() = default;
  virtual std::shared_ptr<ICrossFacade> Create(std::shared_ptr<Api::IRemotePlatform> remotePlatform) = 0;
  // The preset object is in the context's reference table before the transport receives its
  // dispatcher.
  virtual std::shared_ptr<ICrossFacade> Create(std::shared_ptr<Api::IRemotePlatform> remotePlatform,
                                               Api::RefEntry presetObject) = 0;
};

class CrossFacadeFactory : public ICrossFacadeFactory {
 public:
  // Takes its behaviour as functions, so it needs no knowledge of the converter; the context is
  // passed along for ownership.
  class DelegateCrossFacade : public ICrossFacade {
   public:
    DelegateCrossFacade(
        std::function<Value(const TypeDesc&)> getRemote,
        std::function<void(const std::vector<ProxyMap>&, const Impl::FromRemote&, const Impl::ToRemote&)>
            baseSet,
        std::shared_ptr<Impl::ICrossContext> context)
        : _getRemote(std::move(getRemote)), _baseSet(std::move(baseSet)), context(std::move(context)) {}
    void BaseSettings(const std::vector<ProxyMap>& proxyTypes, const Impl::FromRemote& fromRemote,
                      const Impl::ToRemote& toRemote) override {
      _baseSet(proxyTypes, fromRemote, toRemote);
    }
    // This override would hide the base class's template of the same name; the using-declaration
    // after it keeps the typed form callable on this class too.
    Value GetRemotePresetObject(const TypeDesc& type) override { return _getRemote(type); }
    using ICrossFacade::GetRemotePresetObject;
    // The context behind the facade (diagnostics and checks of what the bridge holds).
    const std::shared_ptr<Impl::ICrossContext>& Context() const { return context; }

   private:
    std::function<Value(const TypeDesc&)> _getRemote;
    std::function<void(const std::vector<ProxyMap>&, const Impl::FromRemote&, const Impl::ToRemote&)>
        _baseSet;
    // Shared ownership is needed here because the functions above may refer to the context by
    // plain pointer, as those made by CreateFacade do.
    std::shared_ptr<Impl::ICrossContext> context;
  };

  std::shared_ptr<ICrossFacade> Create(std::shared_ptr<Api::IRemotePlatform> remotePlatform) override;
  std::shared_ptr<ICrossFacade> Create(std::shared_ptr<Api::IRemotePlatform> remotePlatform,
                                       Api::RefEntry presetObject) override;

 private:
  // An empty presetObject means that nothing is entered in the reference table.
  std::shared_ptr<ICrossFacade> CreateFacade(std::shared_ptr<Api::IRemotePlatform> remotePlatform,
                                             std::optional<Api::RefEntry> presetObject);
};

}  // namespace Trelvo::Cross::Export
