// Platform errors read from their error texts, and the conversion error's messages.
#include <gtest/gtest.h>

#include "services/AsyncErrors.h"

using Orlix::Base::ConvertEx;
using Orlix::Base::NativeEx;
using Orlix::Base::NativeExData;

namespace {

// Checks how platform errors and conversion errors carry their details. NativeEx can be built
// empty, from a message, from a wrapped exception, from a data record, or from the platform's
// error text through CreateNativeEx. Its what() and Msg usually agree, but differ for the empty
// one, where Msg stays empty and what() gives the default text. ConvertEx builds its message from
// the conversion step that failed.
TEST(NativeExTest, ConstructorsSetMessageAndFields) {
  NativeEx none;
  EXPECT_STREQ(none.what(), "NativeEx 未知错误");
  EXPECT_EQ(none.Msg, "");
  EXPECT_EQ(none.Code, 0);

  NativeEx withMessage("bad thing");
  EXPECT_STREQ(withMessage.what(), "bad thing");
  EXPECT_EQ(withMessage.Msg, "bad thing");

  // Wrapping does not borrow the inner message: "inner" is reachable only through InnerException,
  // while what() and Msg both hold the default text.
  NativeEx wrapping(std::make_exception_ptr(std::runtime_error("inner")));
  EXPECT_STREQ(wrapping.what(), "NativeEx 未知错误");
  EXPECT_EQ(wrapping.Msg, "NativeEx 未知错误");
  EXPECT_TRUE(wrapping.InnerException);

  NativeExData data;
  data.Code = 4;
  data.Msg = "m";
  data.SdkCode = 8;
  data.CodeStack = "at x";
  data.Extra = Orlix::Base::ExtraInfo{"p1", "pm"};
  NativeEx fromData(data);
  EXPECT_STREQ(fromData.what(), "m");
  EXPECT_EQ(fromData.Code, 4);
  EXPECT_EQ(fromData.SdkCode, 8);
  EXPECT_EQ(fromData.CodeStack, "at x");
  ASSERT_TRUE(fromData.Extra);
  EXPECT_EQ(fromData.Extra->PluginMsg, "pm");
  EXPECT_FALSE(fromData.PluginCode);
}

TEST(NativeExTest, CreateNativeExReadsTheErrorTextOrFallsBack) {
  // The unknown key "x" is ignored and does not spoil the fields around it.
  auto e = NativeEx::CreateNativeEx(
      R"({"code":3,"msg":"bad","sdkCode":7,"STACK":"s","extra":{"pluginCode":"c","pluginMessage":"pm"},"x":1})");
  EXPECT_EQ(e.Code, 3);
  EXPECT_EQ(e.Msg, "bad");
  EXPECT_EQ(e.SdkCode, 7);
  EXPECT_EQ(e.CodeStack, "s");  // keys match ignoring case when no exact one exists
  EXPECT_STREQ(e.what(), "bad");
  ASSERT_TRUE(e.Extra);
  EXPECT_EQ(e.Extra->PluginCode, "c");

  // Unreadable covers more than broken syntax: null and an array are valid JSON but no error
  // record, and a code of the wrong type makes the whole record fall back. CreateNativeEx still
  // returns an error and does not throw.
  for (const char* unreadable : {"not json", "", "null", "[1,2]", R"({"code":"three"})"}) {
    auto fallback = NativeEx::CreateNativeEx(unreadable);
    EXPECT_STREQ(fallback.what(), "NativeEx 未知错误") << unreadable;
    EXPECT_EQ(fallback.Code, 0) << unreadable;
  }
}

TEST(ConvertExTest, MessagesNameTheOrder) {
  ConvertEx withText(ConvertEx::Order::ToObjectArray, "bad array");
  EXPECT_STREQ(withText.what(), "order: ToObjectArray, info: bad array");
  // With an inner exception the message is the bare step name; the "order: ..., info: ..." form
  // belongs to the text constructor.
  ConvertEx withInner(ConvertEx::Order::ToSingleString, std::make_exception_ptr(std::runtime_error("x")));
  EXPECT_STREQ(withInner.what(), "ToSingleString");
  EXPECT_EQ(withInner.order, ConvertEx::Order::ToSingleString);
}

}  // namespace
