// One WebSocket connection (ws:// or wss:// with certificate verification) on the process's network
// I/O thread. The caller lives on the main thread: every event of a connection reaches it there,
// through the main-thread queue, in the order it happened. A connection opens once, delivers what
// it receives as pieces of at most 1024 bytes (a message is cut at every 1024 bytes; a close frame
// from the server is one empty piece), and ends with exactly one error, after which nothing more
// arrives. What arrived of a message that never finished is delivered before that error, however
// the connection ended.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {

namespace detail {
class WebSocketSession;
}

class WebSocketClient {
 public:
  struct Events {
    std::function<void()> onOpen;
    std::function<void(std::string piece)> onReceive;
    // The connection has ended; `message` names the address and the reason, nothing else.
    std::function<void(std::string message)> onError;
  };
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // Receive pieces are at most this long.
  static constexpr size_t RECEIVE_BUFFER_SIZE = 1024;
  // The longest message a connection takes when the setting "web.maxMessageBytes" is not set (0
  // there: no limit). A longer one ends the connection with close code 1009 and an error saying so.
  // The game's messages are far shorter; a script that joins the pieces of a message holds all of
  // it, and this bounds what a broken or hostile server can make it hold.
  static constexpr size_t DEFAULT_MAX_MESSAGE_BYTES = 16u << 20;

  // Starts connecting to `url` with `headers` added to the opening handshake. Main thread only.
  // A bad address, or a header that is not a valid field (a value holding a line break, say),
  // ends the connection with its one error before anything goes onto the network.
  static std::shared_ptr<WebSocketClient> Connect(const std::string& url, Headers headers, Events events);
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Queues `text` as one complete text message; a connection that is not open, or a write that
  // fails, calls `onFailed` on the main thread instead (the connection's events are not touched).
  // `onFailed` may be destroyed on the I/O thread: it must not own script references.
  void Send(std::string text, std::function<void(std::string message)> onFailed);
  // Ends the connection at once, without a closing handshake: whatever is pending fails, so the
  // connection ends with its one error.
  void Dispose();
  // The address as failure messages name it (no user information, no query).
  const std::string& address() const { return address_; }

 private:
  WebSocketClient() = default;
  std::shared_ptr<detail::WebSocketSession> session_;
  std::string address_;
};

}  // namespace net
