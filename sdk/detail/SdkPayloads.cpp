// Payload builders of the SDK manager.
#include "sdk/detail/SdkPayloads.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

namespace sdk::detail {
namespace {
// Turns plain arguments into the Pay record, the two event dictionaries and the time stamp, with
// no state shared between calls. ParsePayRequest pulls each member through RequireString, so the
// first bad member in reading order ends the parse with std::invalid_argument. Both builders pass
// the event name through ToLower and fill an ordered_json, which keeps insertion order, so moving
// an assignment changes the output text. ClientTimeNow reads the clock and the zone and leaves the
// arithmetic to ClientTime.
constexpr const char* PAY_KEYS = "type, productId, productName, rid, roleName, serverId, serverName";

std::string RequireString(const nlohmann::json& order, const char* key) {
  auto it = order.find(key);
  if (it == order.end()) {
    throw std::invalid_argument(
        fmt::format("Pay: the order JSON has no \"{}\"; it needs the string members {}", key, PAY_KEYS));
  }
  // An empty string passes; only the JSON type is checked, so 12 is refused as "number" and null
  // as "null".
  if (!it->is_string()) {
    throw std::invalid_argument(
        fmt::format("Pay: \"{}\" in the order JSON is {}, not a string; it needs the "
                    "string members {}",
                    key, it->type_name(), PAY_KEYS));
  }
  return it->get<std::string>();
}
}  // namespace

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The explicit range ignores the locale and leaves bytes above 127 alone, even where char is
    // signed and they are negative.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

PayRequest ParsePayRequest(std::string_view jsonStr) {
  // With exceptions off, broken text comes back as a discarded value, so it fails with the same
  // error as valid JSON of another kind, such as [1].
  nlohmann::json order = nlohmann::json::parse(jsonStr, nullptr, false);
  if (order.is_discarded() || !order.is_object()) {
    throw std::invalid_argument(
        fmt::format("Pay: the order is not a JSON object; it needs the string members {}", PAY_KEYS));
  }
  PayRequest request;
  request.type = RequireString(order, "type");
  request.product.ProductId = RequireString(order, "productId");
  request.product.ProductName = RequireString(order, "productName");
  request.role.RoleId = RequireString(order, "rid");
  request.role.RoleName = RequireString(order, "roleName");
  request.role.ServerId = RequireString(order, "serverId");
  request.role.ServerName = RequireString(order, "serverName");
  return request;
}

nlohmann::ordered_json BuildMonitorData(std::string_view trackName, std::string_view desc,
                                        std::string_view deviceId, std::string_view appKey, int regionId,
                                        std::string_view clientTime) {
  nlohmann::ordered_json inner = nlohmann::ordered_json::object();
  inner["event_id"] = ToLower(trackName);
  inner["device_id"] = std::string(deviceId);
  inner["app_key"] = std::string(appKey);
  inner["logical_region_id"] = regionId;
  inner["msg_tag"] = "qmr_custom_event";
  inner["event_data"] = std::string(desc);
  inner["client_time"] = std::string(clientTime);
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["data"] = std::move(inner);
  return data;
}

nlohmann::ordered_json BuildAppsFlyerData(std::string_view trackName, std::string_view desc,
                                          std::string_view roleId, std::string_view serverId,
                                          std::string_view price, std::string_view currency) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["action_name"] = ToLower(trackName);
  data["msg_tag"] = "qmr_user_action";
  data["desc"] = std::string(desc);
  // serverId depends on roleId: a server given without a role is left out.
  if (!roleId.empty()) {
    data["roleId"] = std::string(roleId);
    data["serverId"] = std::string(serverId);
  }
  if (!price.empty()) {
    data["af_revenue"] = std::string(price);
    data["af_currency"] = std::string(currency);
    data["af_quantity"] = "1";
  }
  return data;
}

std::string ClientTime(int64_t unixMicros, int64_t utcOffsetSeconds) {
  const int64_t micros = unixMicros + utcOffsetSeconds * 1'000'000;
  int64_t seconds = micros / 1'000'000;
  int64_t rest = micros % 1'000'000;
  // Division truncates toward zero, so times before 1970 need a floor: -1 microsecond gives 0 and
  // -1, which becomes second -1 with rest 999'999.
  if (rest < 0) {
    rest += 1'000'000;
    seconds -= 1;
  }
  // 2'500'000 stays at 2 while 3'500'000 goes to 4. The test is != 0 because an odd negative
  // second has remainder -1.
  if (rest > 500'000 || (rest == 500'000 && seconds % 2 != 0)) ++seconds;
  return std::to_string(seconds);
}

std::string ClientTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const int64_t micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is the offset for this very instant, daylight saving included, in seconds east of
  // UTC.
  return ClientTime(micros, local.tm_gmtoff);
}

}  // namespace sdk::detail
