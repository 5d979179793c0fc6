// Platform-side errors and conversion errors of the async model.
#include "services/AsyncErrors.h"

#include <iostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Orlix::Base {

// Builds the errors of the async model. A platform text passes from FromPlatformError through
// CreateNativeEx into a NativeExData and then the data constructor; a std::exception on that path
// is printed and replaced by the default error, whose what() is the unknown message while Msg
// stays empty.
NativeEx::NativeEx() : std::runtime_error(UNKNOWN_MESSAGE) {}

NativeEx::NativeEx(const std::string& message) : std::runtime_error(message), Msg(message) {}

NativeEx::NativeEx(std::exception_ptr inner)
    : std::runtime_error(UNKNOWN_MESSAGE), Msg(UNKNOWN_MESSAGE), InnerException(std::move(inner)) {}

NativeEx::NativeEx(const NativeExData& data)
    : std::runtime_error(data.Msg),
      Code(data.Code),
      Msg(data.Msg),
      SdkCode(data.SdkCode),
      CodeStack(data.CodeStack),
      Extra(data.Extra) {}

NativeEx NativeEx::CreateNativeEx(const std::string& nativeData) {
  try {
    auto json = nlohmann::json::parse(nativeData);
    // A null text names no error record; it is as unreadable as broken text.
    if (!json.is_object())
      throw std::invalid_argument("the platform error text is not a JSON object: " + nativeData);
    NativeExData data;
    Trelvo::Cross::ReadRecord(json, data);
    return NativeEx(data);
  } catch (const std::exception& e) {
    std::cout << e.what() << std::endl;
    return NativeEx();
  }
}

std::exception_ptr NativeEx::FromPlatformError(const std::string& nativeData) {
  // The object is stored with static type NativeEx, so rethrowing it lets a consumer catch
  // NativeEx.
  return std::make_exception_ptr(CreateNativeEx(nativeData));
}

const char* ConvertEx::OrderName(Order order) {
  switch (order) {
    case Order::ToSingleString:
      return "ToSingleString";
    case Order::ToArrayString:
      return "ToArrayString";
    case Order::ToSingleObject:
      return "ToSingleObject";
    case Order::ToObjectArray:
      return "ToObjectArray";
  }
  // Reached only by a value outside the enum, such as one cast from 7.
  return "Unknown";
}

// The message is the order name alone; the cause is kept only in InnerException.
ConvertEx::ConvertEx(Order o, std::exception_ptr inner)
    : std::runtime_error(OrderName(o)), order(o), InnerException(std::move(inner)) {}

// Order 1 with text "abc" reads "order: ToArrayString, info: abc", and InnerException stays null.
ConvertEx::ConvertEx(Order o, const std::string& text)
    : std::runtime_error(fmt::format("order: {0}, info: {1}", OrderName(o), text)), order(o) {}

}  // namespace Orlix::Base
