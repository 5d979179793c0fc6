// The host-side dispatcher: runs the calls the platform side makes on host objects. It finds the
// object by id, picks the method by name (through the alias table of the entry's interface when it
// has one), decodes the argument strings by the method's parameter types, calls it and encodes the
// result. Main thread only (platform messages arrive in the per-frame drain).
#pragma once

#include "bridge/Api.h"
#include "bridge/CrossContext.h"
#include "bridge/IConverter.h"
#include "bridge/ProxyTypeStorage.h"

namespace Trelvo::Cross::Impl {

class DefaultLocalPlatform : public Api::ILocalPlatform, public IAttachCrossContext {
 public:
  ValueString Invoke(int64_t objRef, const std::string& funcName, const Api::ArgStrings& argStrings) override;
  void UnRef(int64_t objRef) override;
  std::function<void()> OnProvide(ICrossContext& context) override;

  Api::IReferenceManager* ReferenceManager = nullptr;
  IConverter* Converter = nullptr;
  Export::IProxyTypeStorage* ProxyTypeStorage = nullptr;
};

}  // namespace Trelvo::Cross::Impl
