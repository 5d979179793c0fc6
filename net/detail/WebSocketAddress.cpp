// Parsing WebSocket addresses (see WebSocketAddress.h).
#include "net/detail/WebSocketAddress.h"

#include <algorithm>
#include <cctype>

namespace net::detail {

// Cuts the address apart from left to right: scheme, authority, target, then host and port within
// the authority. On failure it returns nullopt with `problem` set to a fixed text that never
// quotes the address; on success `problem` is left untouched.
std::optional<WebSocketAddress> WebSocketAddress::Parse(const std::string& url, std::string& problem) {
  WebSocketAddress a;
  // The host and path go into the handshake's request line and Host header as they are.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    problem = "the address holds a space, a line break or another control character";
    return std::nullopt;
  }
  // Only the scheme is matched without regard to case. The copy has the same length, so `rest` is
  // also valid as an offset into `url`, from which host and path are taken with their case kept.
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t rest;
  if (lower.rfind("wss://", 0) == 0) {
    a.secure = true;
    rest = 6;
  } else if (lower.rfind("ws://", 0) == 0) {
    rest = 5;
  } else {
    problem = "not a WebSocket address; use ws://host[:port]/path or wss://host[:port]/path";
    return std::nullopt;
  }
  // Ending the authority here keeps an '@' or ':' in the path or query from being taken for user
  // information or a port.
  size_t pathStart = url.find_first_of("/?#", rest);
  std::string authority =
      url.substr(rest, pathStart == std::string::npos ? std::string::npos : pathStart - rest);
  // The last '@' counts, so a password that itself holds an '@' is dropped whole.
  if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  std::string target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
  if (auto hash = target.find('#'); hash != std::string::npos) target = target.substr(0, hash);
  if (target.empty() || target[0] != '/') target = "/" + target;

  std::string host = authority;
  std::string port;
  if (!authority.empty() && authority[0] == '[') {
    auto close = authority.find(']');
    if (close == std::string::npos) {
      problem = "the IPv6 host has no closing ']'";
      return std::nullopt;
    }
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
  } else if (auto colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) {
    problem = "the address has no host";
    return std::nullopt;
  }
  if (port.empty()) {
    port = a.secure ? "443" : "80";
  } else if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }) ||
             port.size() > 5 || std::stoi(port) > 65535 || std::stoi(port) == 0) {
    problem = "the port is not a number from 1 to 65535";
    return std::nullopt;
  }
  // The brackets were stripped above; they go back on for the header and the display, while `host`
  // stays bare.
  bool v6 = host.find(':') != std::string::npos;
  std::string hostPart = v6 ? "[" + host + "]" : host;
  bool defaultPort = port == (a.secure ? "443" : "80");
  a.host = host;
  a.port = port;
  a.hostHeader = defaultPort ? hostPart : hostPart + ":" + port;
  a.target = target;
  std::string path = target.substr(0, target.find('?'));
  a.display = std::string(a.secure ? "wss://" : "ws://") + hostPart + ":" + port + path;
  return a;
}

std::string WebSocketAddress::DisplayOf(const std::string& url) {
  std::string problem;
  if (auto a = Parse(url, problem)) return a->display;
  // Not an address we can take apart: still drop what may be a credential.
  std::string shown = url.substr(0, url.find_first_of("?#"));
  if (auto scheme = shown.find("://"); scheme != std::string::npos) {
    if (auto at = shown.find('@', scheme); at != std::string::npos) shown.erase(scheme + 3, at - scheme - 2);
  }
  // Shown in one line of the log, whatever it holds.
  std::string quoted = "\"";
  for (unsigned char c : shown) {
    if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      quoted += '?';
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

}  // namespace net::detail
