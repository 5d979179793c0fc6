// The bridge context: owns and wires the value converter, the host-side dispatcher, the host
// reference table and the proxy type table over one transport.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "bridge/Api.h"
#include "bridge/IConverter.h"

namespace Trelvo::Cross::Export {
class IProxyTypeStorage;
struct ProxyMap;
}  // namespace Trelvo::Cross::Export

namespace Trelvo::Cross::Impl {

class ICrossContext;

// Given the context, the decoders to add; given the reference table, the encoders to add.
using FromRemote = std::function<DecoderTable(ICrossContext&)>;
using ToRemote = std::function<EncoderTable(Api::IReferenceManager&)>;

class ICrossContext : public std::enable_shared_from_this<ICrossContext> {
 public:
  virtual ~ICrossContext() = default;
  virtual void BaseSettings(const std::vector<Export::ProxyMap>& proxyTypes, const FromRemote& fromRemote,
                            const ToRemote& toRemote) = 0;
  // Properties, setter then getter; the getters may be read from any thread once the context is built.
  virtual void ReferenceManager(Api::IReferenceManager* value) = 0;
  virtual Api::IReferenceManager* ReferenceManager() const = 0;
  virtual void RemotePlatform(std::shared_ptr<Api::IRemotePlatform> value) = 0;
  virtual Api::IRemotePlatform* RemotePlatform() const = 0;
  virtual void Converter(IConverter* value) = 0;
  virtual IConverter* Converter() const = 0;
  virtual void LocalPlatform(Api::ILocalPlatform* value) = 0;
  virtual Api::ILocalPlatform* LocalPlatform() const = 0;
  virtual void Storage(Export::IProxyTypeStorage* value) = 0;
  virtual Export::IProxyTypeStorage* Storage() const = 0;
};

// A component installs itself into the context and returns the step that runs once every component
// is installed (copying its peers from the context).
class IAttachCrossContext {
 public:
  virtual ~IAttachCrossContext() = default;
  virtual std::function<void()> OnProvide(ICrossContext& context) = 0;
};

class CrossContext : public ICrossContext {
 public:
  // Always held by shared ownership (proxies keep their context alive): use Create.
  static std::shared_ptr<CrossContext> Create(std::shared_ptr<Api::IRemotePlatform> remotePlatform);
  ~CrossContext() override;

  void BaseSettings(const std::vector<Export::ProxyMap>& proxyTypes, const FromRemote& fromRemote,
                    const ToRemote& toRemote) override;
  void ReferenceManager(Api::IReferenceManager* value) override { referenceManager = value; }
  Api::IReferenceManager* ReferenceManager() const override { return referenceManager; }
  void RemotePlatform(std::shared_ptr<Api::IRemotePlatform> value) override {
    remotePlatform = std::move(value);
  }
  Api::IRemotePlatform* RemotePlatform() const override { return remotePlatform.get(); }
  void Converter(IConverter* value) override { converter = value; }
  IConverter* Converter() const override { return converter; }
  void LocalPlatform(Api::ILocalPlatform* value) override { localPlatform = value; }
  Api::ILocalPlatform* LocalPlatform() const override { return localPlatform; }
  void Storage(Export::IProxyTypeStorage* value) override { storage = value; }
  Export::IProxyTypeStorage* Storage() const override { return storage; }

 private:
  CrossContext() = default;
  void Attach();

  Api::IReferenceManager* referenceManager = nullptr;
  std::shared_ptr<Api::IRemotePlatform> remotePlatform;
  IConverter* converter = nullptr;
  Api::ILocalPlatform* localPlatform = nullptr;
  Export::IProxyTypeStorage* storage = nullptr;
  // The four default components, owned for the context's whole life, in attach order.
  std::vector<std::unique_ptr<IAttachCrossContext>> components;
};

}  // namespace Trelvo::Cross::Impl
