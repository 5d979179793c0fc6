// The end of a proxy's life, and reading a proxy from its reference record.
#include "bridge/Proxy.h"

#include "bridge/RecordJson.h"

namespace Trelvo::Cross::Impl {

BaseNativeProxy::~BaseNativeProxy() {
  if (!_crossContext) return;
  try {
    if (auto* remote = _crossContext->RemotePlatform()) remote->UnRef(_ref);
  } catch (...) {
    // The transport is gone or refused: the proxy's own clean-up goes on all the same.
  }
}

void BaseNativeProxy::ReadRecord(const Json& record) {
  if (!record.is_object())
    throw nlohmann::json::type_error::create(
        302, "expected a JSON object for a reference record, got " + std::string(record.type_name()),
        &record);
  if (const Json* id = FindKey(record, "__ref")) {
    if (!id->is_null()) _ref = id->get<int64_t>();
  }
  if (const Json* tag = FindKey(record, "__type")) {
    _type = tag->is_string() ? tag->get<std::string>() : std::string();
  }
}

}  // namespace Trelvo::Cross::Impl
