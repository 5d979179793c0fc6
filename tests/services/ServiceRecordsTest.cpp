// Records on the wire: defaults, renamed keys, key order, and tolerant reading.
#include <gtest/gtest.h>

#include "services/ServiceRecords.h"

namespace {
using namespace DiRaradidozo::OrlixSDK::Services;
using Json = nlohmann::ordered_json;

// Dump turns a record into compact JSON text through ordered_json, which keeps keys in insertion
// order. The tests that compare whole texts therefore check key names, key order, nulls and number
// forms at once, and reordering a record's keys breaks them.
template <class T>
std::string Dump(const T& record) {
  return Json(record).dump();
}

TEST(ServiceRecords, DefaultsAreWrittenAsThePlatformExpects) {
  struct Case {
    const char* name;
    std::string written;
    const char* expected;
  };
  const Case cases[] = {
      {"GatewayRequestInfo", Dump(GatewayRequestInfo{}),
       R"({"body":null,"header":{},"httpPath":null,"ignoreGwToken":false,"isSign":false,"isOneWay":false,"servicePath":null})"},
      {"HttpRequestInfo", Dump(HttpRequestInfo{}), R"({"body":"","header":{},"method":"POST","url":null})"},
      {"FAQInfo", Dump(FAQInfo{}),
       R"({"language":"","recharge":"","roleId":"","roleName":"","serverId":"","showId":"","title":"","uid":"","vip":"","staffFlag":"0"})"},
      {"LocalNotification", Dump(LocalNotification{}),
       R"({"content":null,"extra":null,"identifier":0,"showTime":0,"title":null})"},
      {"AdCreateResult", Dump(AdCreateResult{}), R"({"code":0,"msg":null,"ref":null})"},
      {"DownloadError", Dump(DownloadError(DownloadError::Reason::FAILED, "x")),
       R"({"info":"x","reason":1})"},
  };
  // EXPECT rather than ASSERT lets one run report each record whose text differs, and the streamed
  // name tells which one.
  for (const auto& c : cases)
    EXPECT_EQ(c.written, c.expected) << c.name;
}

TEST(ServiceRecords, ClientProductTextFormIsItsJson) {
  ClientProduct p;
  p.ProductId = "gem.60";
  p.ProductName = "60 \"gems\"";
  EXPECT_EQ(p.ToString(), Dump(p));
  EXPECT_EQ(p.ToString(), R"({"productId":"gem.60","productName":"60 \"gems\""})");
}

TEST(ServiceRecords, AccountInfoTakesPasswordFirst) {
  // Both arguments are text, so swapping them would still compile; only the two checks below pin
  // the order.
  AccountInfo a("secret", "me");
  EXPECT_EQ(a.Account, "me");
  EXPECT_EQ(a.Password, "secret");
}

TEST(ServiceRecords, ReadingMatchesExactKeysFirstThenIgnoringCase) {
  auto auth =
      Json::parse(R"({"Birthday":"2000-01-01","IsAdult":1,"IsExtraBonus":2,"Sex":3})").get<AuthReturnInfo>();
  EXPECT_EQ(auth.Birthday, "2000-01-01");
  EXPECT_EQ(auth.IsAdult, 1);
  EXPECT_EQ(auth.IsExtraBonus, 2);
  EXPECT_EQ(auth.Sex, 3);

  // The exact key wins over a case variant wherever it stands; unknown keys are ignored.
  auto user = Json::parse(R"({"UID":"upper","uid":"exact","TOKEN":"t","extra":5})").get<UserInfo>();
  // "UID" stands first in the text, so a reader that took the first match ignoring case would
  // return "upper" here.
  EXPECT_EQ(user.UID, "exact");
  EXPECT_EQ(user.Token, "t");
  EXPECT_FALSE(user.ServiceProvider.has_value());

  auto ad = Json::parse(R"({"code":-1,"msg":"ok","ref":"banner-1"})").get<AdCreateResult>();
  // The default code is 0, so -1 can only have come from the text.
  EXPECT_EQ(ad.code, -1);
  EXPECT_EQ(ad.reference, "banner-1");

  auto note = Json::parse(R"({"identifier":7,"showTime":1700000000123})").get<LocalNotification>();
  EXPECT_EQ(note.Id, 7);
  // 1700000000123 is far above the 32-bit limit of 2147483647, so a narrower field would lose the
  // value.
  EXPECT_EQ(note.ShowTime, 1700000000123);
}

TEST(ServiceRecords, NullsReadBackAsAbsentAndWrongShapesFail) {
  auto user = Json::parse(R"({"token":null,"isTourist":null})").get<UserInfo>();
  EXPECT_FALSE(user.Token.has_value());
  // A null flag has to test false; the JSON library's own bool getter would throw on null.
  EXPECT_FALSE(user.IsTourist);
  // An array where an object is expected must throw, as must text where the next line needs a
  // number.
  EXPECT_THROW(Json::parse(R"([1,2])").get<UserInfo>(), nlohmann::json::exception);
  EXPECT_THROW(Json::parse(R"({"code":"x"})").get<AdCreateResult>(), nlohmann::json::exception);
}

TEST(ServiceRecords, ListsOfRecordsRoundTrip) {
  auto prices =
      Json::parse(R"([{"amount":"6","currency":"CNY","price":"¥6","productId":"a"},{"productId":"b"}])")
          .get<std::vector<ProductLocalizePrice>>();
  ASSERT_EQ(prices.size(), 2u);
  EXPECT_EQ(prices[0].Price, "¥6");
  EXPECT_EQ(prices[1].ProductId, "b");
  // Reading and writing back is not text-identical: the second element held only productId, and
  // its three absent keys come out as explicit nulls.
  EXPECT_EQ(
      Json(prices).dump(),
      R"([{"amount":"6","currency":"CNY","price":"¥6","productId":"a"},{"amount":null,"currency":null,"price":null,"productId":"b"}])");
}
}  // namespace
