// The SDK manager's payloads: order parsing, the monitoring event, the AppsFlyer dictionary, the stamp.
#include <gtest/gtest.h>

#include <stdexcept>

#include "sdk/detail/SdkPayloads.h"

namespace {
using namespace sdk::detail;

// Pins down the exact text of the payloads the SDK manager builds. Results are compared as
// serialized JSON, so a changed key order fails just as a changed value does. ParsePayRequest is
// fed order texts, the two builders plain arguments, and ClientTime a time in microseconds with an
// offset in seconds. GOOD_ORDER carries the seven string members an order needs plus a numeric
// price, which shows up in neither the product nor the role.
constexpr const char* GOOD_ORDER =
    R"({"type":"google","productId":"gem.60","productName":"60 gems","rid":"r9","roleName":"Ann","serverId":"s1","serverName":"North","price":6})";

// The order's rid is renamed on its way into the role: "rid":"r9" comes out as "roleId":"r9". The
// other product and role members keep their keys.
TEST(PayRequest, SplitsTheOrderIntoVariantProductAndRole) {
  PayRequest r = ParsePayRequest(GOOD_ORDER);
  EXPECT_EQ(r.type, "google");
  EXPECT_EQ(r.product.ToString(), R"({"productId":"gem.60","productName":"60 gems"})");
  EXPECT_EQ(nlohmann::ordered_json(r.role).dump(),
            R"({"roleId":"r9","roleName":"Ann","serverId":"s1","serverName":"North"})");
}

// The message has to name the member at fault: a missing one by its quoted key, a wrongly typed
// one also by the JSON type found, so "rid":7 gives "is number" and a null roleName "is null".
// Unparsable text and an array share one message, since neither is a JSON object.
TEST(PayRequest, RejectsOrdersThatLackAStringMember) {
  struct Case {
    const char* order;
    const char* mentioned;
  };
  const Case cases[] = {
      {"not json", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {R"({"productId":"a","productName":"b","rid":"c","roleName":"d","serverId":"e","serverName":"f"})",
       "\"type\""},
      {R"({"type":"t","productName":"b","rid":"c","roleName":"d","serverId":"e","serverName":"f"})",
       "\"productId\""},
      {R"({"type":"t","productId":"a","productName":"b","rid":7,"roleName":"d","serverId":"e","serverName":"f"})",
       "\"rid\" in the order JSON is number"},
      {R"({"type":"t","productId":"a","productName":"b","rid":"c","roleName":null,"serverId":"e","serverName":"f"})",
       "\"roleName\" in the order JSON is null"},
      {R"({"type":"t","productId":"a","productName":"b","rid":"c","roleName":"d","serverId":"e"})",
       "\"serverName\""},
  };
  for (const auto& c : cases) {
    try {
      ParsePayRequest(c.order);
      ADD_FAILURE() << "accepted " << c.order;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentioned), std::string::npos) << e.what();
    }
  }
}

// Only the event id changes case, Level_Up becoming level_up. The region id stays a JSON number,
// while the time is passed and written as text.
TEST(MonitorData, HasTheKeysInOrderAndLowerCasesTheEvent) {
  auto data = BuildMonitorData("Level_Up", "reached 10", "dev-1", "key-1", 3, "1700000000");
  EXPECT_EQ(data.dump(),
            R"({"data":{"event_id":"level_up","device_id":"dev-1","app_key":"key-1","logical_region_id":3,)"
            R"("msg_tag":"qmr_custom_event","event_data":"reached 10","client_time":"1700000000"}})");
}

// The two key groups are independent: a non-empty role id brings roleId and serverId, a non-empty
// price brings the three af_ keys. "s1" and "USD" are passed in each case, so the first row proves
// that they stay out when role id and price are empty.
TEST(AppsFlyerData, AddsRoleAndRevenueKeysOnlyWhenGiven) {
  struct Case {
    const char* roleId;
    const char* price;
    const char* expected;
  };
  const Case cases[] = {
      {"", "", R"({"action_name":"buy_gem","msg_tag":"qmr_user_action","desc":"d"})"},
      {"r1", "",
       R"({"action_name":"buy_gem","msg_tag":"qmr_user_action","desc":"d","roleId":"r1","serverId":"s1"})"},
      {"", "6.00",
       R"({"action_name":"buy_gem","msg_tag":"qmr_user_action","desc":"d","af_revenue":"6.00","af_currency":"USD","af_quantity":"1"})"},
      {"r1", "6.00",
       R"({"action_name":"buy_gem","msg_tag":"qmr_user_action","desc":"d","roleId":"r1","serverId":"s1","af_revenue":"6.00","af_currency":"USD","af_quantity":"1"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildAppsFlyerData("Buy_GEM", "d", c.roleId, "s1", c.price, "USD").dump(), c.expected);
  }
}

// The offset is added before the result is written as whole seconds: 1700000000 with 8 * 3600
// gives 1700028800, and with -5 * 3600 gives 1699982000. A half goes to the even second, so
// 1700000000.5 stays at 1700000000 while 1700000001.5 becomes 1700000002; one microsecond past the
// half rounds up as usual.
TEST(ClientTime, CountsLocalTimeAsUtcAndRoundsHalvesToEven) {
  struct Case {
    int64_t micros;
    int64_t offset;
    const char* expected;
  };
  const Case cases[] = {
      {1'700'000'000'000'000, 0, "1700000000"},         {1'700'000'000'000'000, 8 * 3600, "1700028800"},
      {1'700'000'000'000'000, -5 * 3600, "1699982000"}, {1'700'000'000'499'999, 0, "1700000000"},
      {1'700'000'000'500'000, 0, "1700000000"},  // half, even neighbour below
      {1'700'000'001'500'000, 0, "1700000002"},  // half, even neighbour above
      {1'700'000'000'500'001, 0, "1700000001"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClientTime(c.micros, c.offset), c.expected) << c.micros;
}
}  // namespace
