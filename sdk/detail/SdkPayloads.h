// The SDK manager's payloads, built apart from any transport so their key order and rules are easy to
// check: the order request of Pay, the monitoring event of DoMonitor, the AppsFlyer dictionary of
// DoAFMonitor, and the "client_time" stamp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/ServiceRecords.h"

namespace sdk::detail {

struct PayRequest {
  std::string type;  // the payment service variant, the extra of GetService
  DiRaradidozo::OrlixSDK::Services::ClientProduct product;
  DiRaradidozo::OrlixSDK::Services::Role role;
};

// Reads the order JSON of Pay; throws std::invalid_argument naming the key when the text is not a JSON
// object or one of "type", "productId", "productName", "rid", "roleName", "serverId", "serverName" is
// missing or not a string.
PayRequest ParsePayRequest(std::string_view jsonStr);

// {"data":{"event_id", "device_id", "app_key", "logical_region_id", "msg_tag", "event_data", "client_time"}}.
nlohmann::ordered_json BuildMonitorData(std::string_view trackName, std::string_view desc,
                                        std::string_view deviceId, std::string_view appKey, int regionId,
                                        std::string_view clientTime);

// "action_name", "msg_tag", "desc", then the role keys when roleId is set, then the revenue keys when
// price is set.
nlohmann::ordered_json BuildAppsFlyerData(std::string_view trackName, std::string_view desc,
                                          std::string_view roleId, std::string_view serverId,
                                          std::string_view price, std::string_view currency);

// Local wall-clock seconds since 1970-01-01 00:00:00 read as if it were UTC, rounded to the nearest
// second with halves going to the even neighbour, as decimal text.
std::string ClientTime(int64_t unixMicros, int64_t utcOffsetSeconds);
// The same for the machine's clock and time zone now.
std::string ClientTimeNow();

// ASCII lower case; other bytes (UTF-8 sequences) are kept as they are.
std::string ToLower(std::string_view text);

}  // namespace sdk::detail
