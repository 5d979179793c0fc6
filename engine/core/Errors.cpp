// Errors as text: one wording for every catch-all in the shell.
#include "engine/core/Errors.h"

namespace engine {

namespace {
constexpr const char* UNKNOWN_ERROR = "unknown error";
}

std::string DescribeException(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return DescribeException(e);
  } catch (...) {
    return UNKNOWN_ERROR;
  }
}

std::string DescribeException(const std::exception& error) {
  std::string text = error.what();
  try {
    std::rethrow_if_nested(error);
  } catch (...) {
    text += " ---> " + DescribeException(std::current_exception());
  }
  return text;
}

}  // namespace engine
