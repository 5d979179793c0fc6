// The reader of the platform side's error texts.
#include "bridge/Errors.h"

#include <atomic>

namespace Trelvo::Cross {
namespace {
// Constant-initialised, so an installation during static initialisation is never lost.
constinit std::atomic<PlatformErrorReader> platformErrorReader{nullptr};
}  // namespace

PlatformErrorReader SetPlatformErrorReader(PlatformErrorReader reader) {
  return platformErrorReader.exchange(reader);
}

std::exception_ptr ReadPlatformError(const std::string& errorText) {
  if (PlatformErrorReader reader = platformErrorReader.load()) return reader(errorText);
  return std::make_exception_ptr(PlatformException(errorText));
}

}  // namespace Trelvo::Cross
