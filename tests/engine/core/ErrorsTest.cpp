// Errors as text: what every catch-all in the shell logs or hands to scripts.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Errors.h"

namespace {

// Returns what the thrower threw, of whatever type, or a null pointer when it returns normally.
// The exception_ptr keeps the exception object alive after the catch block ends.
std::exception_ptr Caught(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST(DescribeExceptionTest, GivesTheTextOfTheErrorAndOfEveryErrorNestedInIt) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    const char* text;
  };
  const Case cases[] = {
      {"nothing thrown", [] {}, ""},
      {"a standard error", [] { throw std::runtime_error("disk full"); }, "disk full"},
      {"not a standard error", [] { throw 42; }, "unknown error"},
      {"one nested",
       [] {
         try {
           throw std::invalid_argument("bad hash");
         } catch (...) {
           // Has to be called inside the catch block, because it stores the exception being
           // handled as the nested one.
           std::throw_with_nested(std::runtime_error("download failed"));
         }
       },
       "download failed ---> bad hash"},
      {"two nested, the innermost not a standard error",
       [] {
         try {
           try {
             throw "raw";
           } catch (...) {
             std::throw_with_nested(std::logic_error("middle"));
           }
         } catch (...) {
           std::throw_with_nested(std::runtime_error("outer"));
         }
       },
       "outer ---> middle ---> unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::exception_ptr error = Caught(c.thrower);
    EXPECT_EQ(engine::DescribeException(error), c.text);
    // Rethrowing a null exception_ptr is undefined, so the first case stops here.
    if (!error) continue;
    // The reference form agrees for standard errors.
    try {
      // Rethrowing is how the pointer becomes a reference. The case that throws 42 ends in the
      // empty catch, having no std::exception to pass; the "raw" case is still checked, since its
      // outermost error is a runtime_error.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      EXPECT_EQ(engine::DescribeException(e), c.text);
    } catch (...) {
    }
  }
}

}  // namespace
