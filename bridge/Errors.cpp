// Texts of nested errors, and the reader of the platform side's error texts.
#include "bridge/Errors.h"

#include <atomic>

namespace Trelvo::Cross {
namespace {
// Constant-initialised, so an installation during static initialisation is never lost.
constinit std::atomic<PlatformErrorReader> platformErrorReader{nullptr};
}  // namespace

std::string DescribeException(const std::exception& e) {
  std::string text = e.what();
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    text += " ---> " + DescribeException(inner);
  } catch (...) {
    text += " ---> unknown error";
  }
  return text;
}

std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    return DescribeException(e);
  } catch (...) {
    return "unknown error";
  }
}

PlatformErrorReader SetPlatformErrorReader(PlatformErrorReader reader) {
  return platformErrorReader.exchange(reader);
}

std::exception_ptr ReadPlatformError(const std::string& errorText) {
  if (PlatformErrorReader reader = platformErrorReader.load()) return reader(errorText);
  return std::make_exception_ptr(PlatformException(errorText));
}

}  // namespace Trelvo::Cross
