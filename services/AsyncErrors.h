// The errors of the async model: NativeEx carries a failure reported by the platform side (read from
// its error text), ConvertEx names a conversion order.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "bridge/Errors.h"
#include "bridge/RecordJson.h"

namespace Orlix::Base {

struct ExtraInfo {
  std::string PluginCode;
  std::string PluginMsg;
};

// The record the platform side writes as its error text.
struct NativeExData {
  int Code = 0;
  std::string Msg;
  int SdkCode = 0;
  std::string CodeStack;
  std::optional<ExtraInfo> Extra;
};

class NativeEx : public std::runtime_error {
 public:
  static constexpr const char* UNKNOWN_MESSAGE = "NativeEx 未知错误";

  NativeEx();
  explicit NativeEx(const std::string& message);
  explicit NativeEx(std::exception_ptr inner);
  explicit NativeEx(const NativeExData& data);

  // The error for a platform-side error text; a text that cannot be read gives the unknown error.
  static NativeEx CreateNativeEx(const std::string& nativeData);
  // The same, as the bridge's reader of platform error texts holds it.
  static std::exception_ptr FromPlatformError(const std::string& nativeData);

  int Code = 0;
  std::string Msg;
  int SdkCode = 0;
  std::string CodeStack;
  std::optional<std::string> PluginCode;
  std::optional<ExtraInfo> Extra;
  // The error this one wraps (the inner-error constructor), or none.
  std::exception_ptr InnerException;
};

class ConvertEx : public std::runtime_error {
 public:
  enum class Order : int { ToSingleString = 0, ToArrayString = 1, ToSingleObject = 2, ToObjectArray = 3 };

  ConvertEx(Order order, std::exception_ptr inner);
  ConvertEx(Order order, const std::string& text);

  static const char* OrderName(Order order);

  Order order;
  std::exception_ptr InnerException;
};

namespace detail {
// Every error text the bridge reads by its declared type becomes a NativeEx, in each program that
// knows the async model's errors; installed during static initialisation, before any bridge exists.
inline const bool NATIVE_EX_READS_PLATFORM_ERRORS =
    (Trelvo::Cross::SetPlatformErrorReader(&NativeEx::FromPlatformError), true);
}  // namespace detail

}  // namespace Orlix::Base

namespace Trelvo::Cross {
template <>
struct RecordFields<::Orlix::Base::ExtraInfo> {
  using R = ::Orlix::Base::ExtraInfo;
  static constexpr auto fields =
      std::make_tuple(Field(&R::PluginCode, "pluginCode"), Field(&R::PluginMsg, "pluginMessage"));
};
template <>
struct RecordFields<::Orlix::Base::NativeExData> {
  using R = ::Orlix::Base::NativeExData;
  static constexpr auto fields =
      std::make_tuple(Field(&R::Code, "code"), Field(&R::Msg, "msg"), Field(&R::SdkCode, "sdkCode"),
                      Field(&R::CodeStack, "stack"), Field(&R::Extra, "extra"));
};
}  // namespace Trelvo::Cross
