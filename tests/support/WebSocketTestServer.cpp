// Loopback WebSocket test server (see WebSocketTestServer.h), on synchronous Boost.Beast, one
// thread per connection.
#include "tests/support/WebSocketTestServer.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <cctype>
#include <mutex>

#include "tests/support/TlsIdentity.h"
#include "tests/support/detail/LoopbackAcceptor.h"

namespace testsupport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Runs one WebSocket session per connection on the threads of a LoopbackAcceptor, which owns the
// listening socket. A connection completes a TLS handshake when a context exists, then
// ServeSession reads the upgrade request, checks it against the options, accepts it and obeys the
// client's text messages until an error or an ending command. The server object and the connection
// callback share State through a shared_ptr. The options and the TLS context are set before the
// acceptor starts and not replaced afterwards, the mutex guards received and lastHandshake, and
// the counters are atomic.
struct WebSocketTestServer::State {
  WebSocketServerOptions options;
  std::unique_ptr<asio::ssl::context> sslContext;
  mutable std::mutex mutex;
  std::vector<std::string> received;
  std::map<std::string, std::string> lastHandshake;
  std::atomic<int> refused{0};
  std::atomic<int> open{0};
};

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // which a plain char above 127 can be.
  for (auto& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Runs one connection: `next` is the stream below the WebSocket layer (socket or TLS stream).
template <typename Next>
void ServeSession(Next& next, tcp::socket& socket, WebSocketTestServer::State& state,
                  detail::LoopbackAcceptor& acceptor) {
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  boost::system::error_code ec;
  // The request is read as plain HTTP first, so that its headers can be judged and refused with an
  // ordinary response before any WebSocket stream exists.
  http::read(next, buffer, request, ec);
  if (ec) return;
  // Returning here would end the connection, because the acceptor closes the socket once this
  // function is done; waiting keeps it open and silent.
  if (state.options.neverAnswerUpgrade) {
    acceptor.WaitForStop();
    return;
  }
  for (const auto& [name, value] : state.options.requiredHeaders) {
    // Field names are found regardless of letter case, but the value has to match exactly.
    auto it = request.find(name);
    if (it == request.end() || std::string(it->value()) != value) {
      ++state.refused;
      http::response<http::string_body> refusal{http::status::unauthorized, request.version()};
      refusal.body() = "missing or wrong handshake header " + name;
      refusal.keep_alive(false);
      // Sets Content-Length from the body, so it must come after the body is filled in.
      refusal.prepare_payload();
      http::write(next, refusal, ec);
      return;
    }
  }
  {
    // Stored before the upgrade is answered, so a client that sees its connection open can already
    // rely on LastHandshake. If a field is repeated, the last value wins.
    std::lock_guard lock(state.mutex);
    state.lastHandshake.clear();
    for (const auto& field : request)
      state.lastHandshake[Lower(std::string(field.name_string()))] = std::string(field.value());
  }

  websocket::stream<Next&> ws(next);
  ws.accept(request, ec);
  if (ec) return;
  // Raised only after the answer has gone out, so a client may see the connection open a moment
  // before openSessions counts it.
  ++state.open;
  // Lowers the count on every way out, including an exception such as stoul failing on "send:x",
  // which unwinds to the acceptor's catch.
  struct OpenGuard {
    std::atomic<int>& open;
    ~OpenGuard() { --open; }
  } guard{state.open};
  ws.text(true);
  for (const auto& message : state.options.onOpen) {
    ws.write(asio::buffer(message), ec);
    if (ec) return;
  }
  for (;;) {
    // A new buffer for each message, since read appends to what the buffer already holds.
    beast::flat_buffer incoming;
    ws.read(incoming, ec);
    if (ec) return;  // closed by the client (handshake completed by read) or dropped
    std::string text = beast::buffers_to_string(incoming.data());
    {
      std::lock_guard lock(state.mutex);
      state.received.push_back(text);
    }
    if (text.rfind("send:", 0) == 0) {
      std::string payload = WebSocketTestServer::Pattern(std::stoul(text.substr(5)));
      ws.write(asio::buffer(payload), ec);
    } else if (text.rfind("part:", 0) == 0) {
      std::string payload = WebSocketTestServer::Pattern(std::stoul(text.substr(5)));
      // The false marks the frame as not final, so the client goes on waiting for the rest of the
      // message.
      ws.write_some(false, asio::buffer(payload), ec);
    } else if (text == "close" || text.rfind("close:", 0) == 0) {
      websocket::close_reason reason(websocket::close_code::normal);
      if (text != "close") {
        // Searching from 6 skips the colon of the prefix. For "close:4000:bye" it finds 10, giving
        // code 4000 and reason "bye". Without a second colon the oversized count is cut at the end
        // of the text and the reason stays empty.
        size_t colon = text.find(':', 6);
        reason.code = static_cast<std::uint16_t>(std::stoul(text.substr(6, colon - 6)));
        if (colon != std::string::npos) reason.reason = text.substr(colon + 1);
      }
      ws.close(reason, ec);
      // Read until the client's answering close frame (or the socket ends).
      while (!ec) {
        beast::flat_buffer drain;
        ws.read(drain, ec);
      }
      return;
    } else if (text == "drop") {
      // Acts on the TCP socket beneath any TLS stream, so neither a close frame nor a TLS goodbye
      // is sent.
      detail::LoopbackAcceptor::Drop(socket);
      return;
    } else {
      ws.write(incoming.data(), ec);
    }
    if (ec) return;
  }
}

}  // namespace

WebSocketTestServer::WebSocketTestServer(WebSocketServerOptions options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  if (state_->options.tls) {
    // The context has to be complete before the acceptor is built, because connections are
    // accepted from then on.
    state_->sslContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    state_->sslContext->use_certificate_chain(asio::buffer(state_->options.tls->certificatePem()));
    state_->sslContext->use_private_key(asio::buffer(state_->options.tls->privateKeyPem()),
                                        asio::ssl::context::pem);
  }
  // The callback keeps its own reference to State instead of reaching it through this.
  std::shared_ptr<State> state = state_;
  acceptor_ = std::make_unique<detail::LoopbackAcceptor>(
      [state](tcp::socket& socket, int, detail::LoopbackAcceptor& acceptor) {
        if (state->sslContext) {
          // The TLS stream only refers to the socket, which stays owned by the acceptor's
          // connection thread.
          asio::ssl::stream<tcp::socket&> stream(socket, *state->sslContext);
          boost::system::error_code ec;
          stream.handshake(asio::ssl::stream_base::server, ec);
          if (ec) return;
          ServeSession(stream, socket, *state, acceptor);
        } else {
          ServeSession(socket, socket, *state, acceptor);
        }
      });
}

WebSocketTestServer::~WebSocketTestServer() {
  Stop();
}

void WebSocketTestServer::Stop() {
  acceptor_->Stop();
}

unsigned short WebSocketTestServer::port() const {
  return acceptor_->port();
}

std::string WebSocketTestServer::Url(const std::string& path) const {
  return std::string(state_->options.tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port()) + path;
}

int WebSocketTestServer::connectionsAccepted() const {
  return acceptor_->accepted();
}
int WebSocketTestServer::handshakesRefused() const {
  return state_->refused.load();
}
int WebSocketTestServer::openSessions() const {
  return state_->open.load();
}

std::vector<std::string> WebSocketTestServer::Received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

std::map<std::string, std::string> WebSocketTestServer::LastHandshake() const {
  std::lock_guard lock(state_->mutex);
  return state_->lastHandshake;
}

std::string WebSocketTestServer::Pattern(size_t n) {
  std::string s(n, ' ');
  // The letters wrap after 26, so Pattern(28) ends in "zab".
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>('a' + i % 26);
  return s;
}

}  // namespace testsupport
