// A ws:// or wss:// address taken apart for connecting, and its form for messages: scheme, host,
// port and path only, since user information and the query may carry credentials.
#pragma once

#include <optional>
#include <string>

namespace net::detail {

struct WebSocketAddress {
  bool secure = false;
  std::string host;        // without IPv6 brackets
  std::string port;        // always present ("80"/"443" by default)
  std::string hostHeader;  // as the Host header carries it
  std::string target;      // path and query, "/" at least
  std::string display;     // for messages

  // Nothing, with `problem` set, for anything but a ws:// or wss:// address with a host.
  static std::optional<WebSocketAddress> Parse(const std::string& url, std::string& problem);
  // The message form of any text: a parsable address shortened as above, otherwise a placeholder.
  static std::string DisplayOf(const std::string& url);
};

}  // namespace net::detail
