// Taking WebSocket addresses apart, and the form failure messages show.
#include "net/detail/WebSocketAddress.h"

#include <gtest/gtest.h>

namespace {

using net::detail::WebSocketAddress;

// Runs tables of addresses through WebSocketAddress. Parse gives either the parts or a false
// result with the reason in problem. The target keeps the query for the server, while the display
// form drops the query, user and password because messages show it.
TEST(WebSocketAddress, ValidAddresses) {
  struct Case {
    std::string url, host, port, hostHeader, target, display;
    bool secure;
  };
  // Without a port, ws gets 80 and wss 443, and the Host header then leaves the port out. An IPv6
  // host loses its brackets in host but keeps them in the header. A query without a path gets "/"
  // in front.
  const Case cases[] = {
      {"ws://example.com/chat", "example.com", "80", "example.com", "/chat", "ws://example.com:80/chat",
       false},
      {"wss://example.com", "example.com", "443", "example.com", "/", "wss://example.com:443/", true},
      {"WS://127.0.0.1:9001/a/b?token=secret", "127.0.0.1", "9001", "127.0.0.1:9001", "/a/b?token=secret",
       "ws://127.0.0.1:9001/a/b", false},
      {"ws://user:pass@host:81/x", "host", "81", "host:81", "/x", "ws://host:81/x", false},
      {"ws://[::1]:7000/", "::1", "7000", "[::1]:7000", "/", "ws://[::1]:7000/", false},
      {"ws://host?q=1", "host", "80", "host", "/?q=1", "ws://host:80/", false},
  };
  for (const auto& c : cases) {
    std::string problem;
    auto a = WebSocketAddress::Parse(c.url, problem);
    ASSERT_TRUE(a) << c.url << ": " << problem;
    EXPECT_EQ(a->host, c.host) << c.url;
    EXPECT_EQ(a->port, c.port) << c.url;
    EXPECT_EQ(a->hostHeader, c.hostHeader) << c.url;
    EXPECT_EQ(a->target, c.target) << c.url;
    EXPECT_EQ(a->display, c.display) << c.url;
    EXPECT_EQ(a->secure, c.secure) << c.url;
  }
}

TEST(WebSocketAddress, BadAddressesNameTheProblemAndHideCredentials) {
  // The ports are 0, above 65535 and not a number. The length 13 keeps the zero byte and the "b"
  // behind it in the last address.
  const std::string bad[] = {"http://example.com/", "ws://", "ws://:80/", "ws://host:0/", "ws://host:99999/",
                             "ws://host:8x/", "ws://[::1/", "",
                             // The path and host go into the request line and Host header as they
                             // are: a line break there would add headers, a space would end the line.
                             "ws://host/chat\r\nX-Evil: 1", "ws://host\nX-Evil: 1/", "ws://host/a b",
                             std::string("ws://host/a\0b", 13)};
  for (const auto& url : bad) {
    std::string problem;
    EXPECT_FALSE(WebSocketAddress::Parse(url, problem)) << url;
    EXPECT_FALSE(problem.empty()) << url;
  }
  // DisplayOf also takes addresses that Parse refuses, and writes line breaks as escapes so that
  // the message stays on one line.
  EXPECT_EQ(WebSocketAddress::DisplayOf("http://user:pw@host/x?token=t"), "\"http://host/x\"");
  EXPECT_EQ(WebSocketAddress::DisplayOf("ws://host/chat\r\nX-Evil: 1"), "\"ws://host/chat\\r\\nX-Evil: 1\"");
}

}  // namespace
