// The bridge's constants and the side interfaces every component implements: a side of the bridge
// (call a method of an object by id, release an id), the transport to the platform side, and the
// host reference table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/TypeDesc.h"

namespace Trelvo::Cross::Api {

struct GlobalDefine {
  // Id of a side's root ("preset") object; the platform side's service manager is reached at -1.
  static constexpr int64_t REF_PRESET = -1;
  // No reference: the id a reference record holds before it is filled.
  static constexpr int64_t REF_DEFAULT = -10000;
  // Type tag of reference records that name host objects.
  static constexpr std::string_view TYPE_ENGINE = "engine";
  // Type tag the platform side uses for its own objects (never read by the host).
  static constexpr std::string_view TYPE_NATIVE = "remotePlatform";
};

using ArgStrings = std::vector<ValueString>;

class IPlatform {
 public:
  virtual ~IPlatform() = default;
  // Calls a method of the object with id objRef; the result's value string (none for no value).
  virtual ValueString Invoke(int64_t objRef, const std::string& funcName, const ArgStrings& argStrings) = 0;
  // Releases that id.
  virtual void UnRef(int64_t objRef) = 0;
};

// The host side: executes the calls the platform side makes on host objects.
class ILocalPlatform : public IPlatform {};

// The platform side as the host sees it: a transport.
class IRemotePlatform : public IPlatform {
 public:
  virtual void LocalPlatform(ILocalPlatform* localPlatform) = 0;
};

// An object with the type it was declared as when it was sent.
struct RefEntry {
  const TypeDesc* type = nullptr;
  Value object;
};

class IReferenceManager {
 public:
  virtual ~IReferenceManager() = default;
  virtual int64_t Ref(const TypeDesc* type, Value obj) = 0;
  virtual void UnRef(int64_t objRef) = 0;
  virtual RefEntry Get(int64_t objRef) = 0;
  virtual void PutPresetObject(RefEntry presetObject) = 0;
};

}  // namespace Trelvo::Cross::Api
