// Construction of the context: the four default components attach in a fixed order, then their
// deferred steps copy peers from the context in the same order.
#include "bridge/CrossContext.h"

#include "bridge/DefaultConverter.h"
#include "bridge/DefaultLocalPlatform.h"
#include "bridge/DefaultReferenceManager.h"
#include "bridge/ProxyTypeStorage.h"

namespace Trelvo::Cross::Impl {

// Builds a context over one transport and wires its four components in two passes. First each
// component is created and its OnProvide called; once all four have attached, the steps they
// returned run and pick up their peers. BaseSettings comes after that, since it works through the
// installed storage, reference table and converter.
std::shared_ptr<CrossContext> CrossContext::Create(std::shared_ptr<Api::IRemotePlatform> remotePlatform) {
  std::shared_ptr<CrossContext> context(new CrossContext());
  context->RemotePlatform(std::move(remotePlatform));
  context->Attach();
  return context;
}

CrossContext::~CrossContext() = default;

void CrossContext::Attach() {
  components.push_back(std::make_unique<DefaultConverter>());
  components.push_back(std::make_unique<DefaultLocalPlatform>());
  components.push_back(std::make_unique<DefaultReferenceManager>());
  components.push_back(std::make_unique<Export::ProxyTypeStorage>());
  std::vector<std::function<void()>> deferred;
  for (auto& c : components)
    deferred.push_back(c->OnProvide(*this));
  // A separate loop, because the converter attaches first: run at once, its step would copy a
  // reference table and a storage that are still null.
  for (auto& step : deferred)
    step();
}

void CrossContext::BaseSettings(const std::vector<Export::ProxyMap>& proxyTypes, const FromRemote& fromRemote,
                                const ToRemote& toRemote) {
  for (const auto& map : proxyTypes)
    Storage()->Put(map.ApiType, map.ImplType, map.MethodsDic);
  // An empty function counts as an empty table, so a caller may leave either out.
  DecoderTable decoders = fromRemote ? fromRemote(*this) : DecoderTable{};
  EncoderTable encoders = toRemote ? toRemote(*ReferenceManager()) : EncoderTable{};
  Converter()->SetTypeConvert(&decoders, &encoders);
}

}  // namespace Trelvo::Cross::Impl
