// A WebSocket server on loopback for tests, plain (ws://) or TLS (wss://). It checks the opening
// handshake's headers, can send messages right after opening, and otherwise obeys what the client
// sends it, so a test steers it through the connection under test:
//   "send:N"    the server sends one text message of N bytes ("abc...z" repeated)
//   "part:N"    the server sends N bytes of the pattern as the first fragment of a text message it
//               never finishes (what a server that fails mid-message leaves behind)
//   "close"     the server sends a close frame (and completes the closing handshake)
//   "close:CODE:REASON"  the same with that close code and reason
//   "drop"      the server drops the TCP connection without a close frame
//   anything    echoed back as one text message
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class TlsIdentity;
namespace detail {
class LoopbackAcceptor;
}

struct WebSocketServerOptions {
  // Every pair must be in the handshake, or the upgrade is refused with 401.
  std::map<std::string, std::string> requiredHeaders;
  // Sent right after the connection opens, in order.
  std::vector<std::string> onOpen;
  // Reads the opening handshake and never answers it (the connection stays open until Stop).
  bool neverAnswerUpgrade = false;
  std::shared_ptr<TlsIdentity> tls;
};

class WebSocketTestServer {
 public:
  explicit WebSocketTestServer(WebSocketServerOptions options = {});
  ~WebSocketTestServer();
  WebSocketTestServer(const WebSocketTestServer&) = delete;
  WebSocketTestServer& operator=(const WebSocketTestServer&) = delete;

  unsigned short port() const;
  // "ws://127.0.0.1:PORT" + path (wss for a TLS server).
  std::string Url(const std::string& path = "/") const;
  int connectionsAccepted() const;
  int handshakesRefused() const;
  // Connections whose WebSocket session is running now.
  int openSessions() const;
  // Every text message received, across connections, in arrival order.
  std::vector<std::string> Received() const;
  // The handshake headers of the last accepted upgrade (lower-case names).
  std::map<std::string, std::string> LastHandshake() const;
  void Stop();

  // The payload "send:N" makes: N bytes of "abcdefghijklmnopqrstuvwxyz" repeated.
  static std::string Pattern(size_t n);

  // Defined in the source file; public only so its helpers can name it.
  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<detail::LoopbackAcceptor> acceptor_;
};

}  // namespace testsupport
