// One creation routine behind both creation operations.
#include "bridge/CrossFacadeFactory.h"

namespace Trelvo::Cross::Export {

// Turns a transport into a ready facade. Both Create overloads lead to CreateFacade, which builds
// the context, enters the preset object if one was given, and only then hands the dispatcher to
// the transport, so that no incoming call is dispatched before the preset object is in place.
std::shared_ptr<ICrossFacade> CrossFacadeFactory::Create(
    std::shared_ptr<Api::IRemotePlatform> remotePlatform) {
  return CreateFacade(std::move(remotePlatform), std::nullopt);
}

std::shared_ptr<ICrossFacade> CrossFacadeFactory::Create(std::shared_ptr<Api::IRemotePlatform> remotePlatform,
                                                         Api::RefEntry presetObject) {
  return CreateFacade(std::move(remotePlatform), std::move(presetObject));
}

std::shared_ptr<ICrossFacade> CrossFacadeFactory::CreateFacade(
    std::shared_ptr<Api::IRemotePlatform> remotePlatform, std::optional<Api::RefEntry> presetObject) {
  // Taken before the move below empties remotePlatform; the context then owns the transport, which
  // keeps this pointer valid.
  auto* transport = remotePlatform.get();
  std::shared_ptr<Impl::CrossContext> context = Impl::CrossContext::Create(std::move(remotePlatform));
  if (presetObject) context->ReferenceManager()->PutPresetObject(std::move(*presetObject));
  transport->LocalPlatform(context->LocalPlatform());
  // The facade holds the context; the converter's and the context's own operations do the work.
  Impl::ICrossContext* raw = context.get();
  // The lambdas hold a plain pointer, so a copy of one taken out of the facade would not keep the
  // context alive.
  return std::make_shared<DelegateCrossFacade>(
      [raw](const TypeDesc& type) { return raw->Converter()->GetRemotePresetObject(&type); },
      [raw](const std::vector<ProxyMap>& p, const Impl::FromRemote& f, const Impl::ToRemote& t) {
        raw->BaseSettings(p, f, t);
      },
      context);
}

}  // namespace Trelvo::Cross::Export
