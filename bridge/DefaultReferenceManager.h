// The host reference table: every host object sent to the platform side gets a 64-bit id and stays
// alive here until the platform side releases that id. Ids count up from 0 and are never reused.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "bridge/Api.h"
#include "bridge/CrossContext.h"

namespace Trelvo::Cross::Impl {

class DefaultReferenceManager : public Api::IReferenceManager, public IAttachCrossContext {
 public:
  // Any thread (a proxy call off the main thread enters its arguments here).
  int64_t Ref(const TypeDesc* type, Value obj) override;
  // Releasing an id that is not present does nothing.
  void UnRef(int64_t objRef) override;
  // Throws "objRef: {0} not found!" for an id that is not present.
  Api::RefEntry Get(int64_t objRef) override;
  void PutPresetObject(Api::RefEntry presetObject) override;
  std::function<void()> OnProvide(ICrossContext& context) override;

  // Number of entries held (the preset object included), for checks of what leaked.
  size_t Count() const;

 private:
  mutable std::mutex lock;
  int64_t currentRef = 0;
  std::unordered_map<int64_t, Api::RefEntry> reg;
};

}  // namespace Trelvo::Cross::Impl
