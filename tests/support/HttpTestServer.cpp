// Loopback HTTP test server (see HttpTestServer.h), on synchronous Boost.Beast, one thread per
// connection.
#include "tests/support/HttpTestServer.h"

#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "tests/support/BodyCipher.h"
#include "tests/support/TlsIdentity.h"
#include "tests/support/detail/LoopbackAcceptor.h"

namespace testsupport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Serves scripted HTTP replies on loopback, over plain sockets or TLS, and records the requests it
// reads. The acceptor passes each connection to a callback, which does the TLS handshake if one is
// needed and then runs the request loop: read, record, ask the handler, act out the reply's mode.
// The connection threads share one State, which the server object and the callback own jointly.
// Its mutex guards the recorded exchanges; the handler runs outside that lock.
std::string HttpExchange::Header(const std::string& lowerName) const {
  auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

// The handler and the TLS members are set before the acceptor is created and not reassigned
// afterwards, so connection threads read them without the mutex. The exchanges grow while the
// server runs and need it.
struct HttpTestServer::State {
  Handler handler;
  std::shared_ptr<TlsIdentity> tls;
  std::unique_ptr<asio::ssl::context> sslContext;
  mutable std::mutex mutex;
  std::vector<HttpExchange> exchanges;
};

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char matters because tolower is undefined for negative values, which a
  // plain char above 127 may be.
  for (auto& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Answers requests on one connection until the peer closes it, an error occurs, keep-alive ends or
// the reply's mode cuts it short. Replies go through `stream`, while `socket` is the TCP
// connection beneath it, needed to drop the peer abruptly; for plain HTTP both are the same
// object.
template <typename Stream>
void ServeRequests(Stream& stream, tcp::socket& socket, HttpTestServer::Handler& handler,
                   const std::function<void(HttpExchange)>& record, int connection,
                   detail::LoopbackAcceptor& acceptor) {
  // Kept across requests because a read may take in bytes of the next request; a new buffer each
  // time round would lose them.
  beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> request;
    boost::system::error_code ec;
    http::read(stream, buffer, request, ec);
    if (ec) return;
    HttpExchange exchange;
    exchange.method = std::string(request.method_string());
    exchange.target = std::string(request.target());
    // A header that occurs twice keeps its last value, as the map holds one entry per lower-case
    // name.
    for (const auto& field : request)
      exchange.headers[Lower(std::string(field.name_string()))] = std::string(field.value());
    exchange.body = request.body();
    exchange.connection = connection;
    // Recorded before the handler runs, so requests that are stalled or dropped still show up in
    // Exchanges().
    record(exchange);
    HttpReply reply = handler(exchange);

    switch (reply.mode) {
      case HttpReply::Mode::Stall:
        acceptor.WaitForStop();
        return;
      case HttpReply::Mode::DropNow:
        detail::LoopbackAcceptor::Drop(socket);
        return;
      case HttpReply::Mode::DropMidBody: {
        // Written by hand because the announced length must disagree with what is sent: with a
        // body of 1000 and bytesBeforeDrop of 100, the client is promised 1000 bytes and gets 100.
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                           " OK\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        head += reply.body.substr(0, reply.bytesBeforeDrop);
        asio::write(stream, asio::buffer(head), ec);
        detail::LoopbackAcceptor::Drop(socket);
        return;
      }
      case HttpReply::Mode::Trickle: {
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                           " OK\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        asio::write(stream, asio::buffer(head), ec);
        // At least one chunk, so the division below cannot be by zero.
        const size_t chunks = static_cast<size_t>(std::max(1, reply.trickleChunks));
        // Rounded up so that the pieces cover the whole body: 10 bytes in 4 chunks give pieces of
        // 3, 3, 3 and 1.
        const size_t piece = (reply.body.size() + chunks - 1) / chunks;
        // Checking stopping() before each piece keeps a long trickle from holding up the server's
        // shutdown for more than about one gap.
        for (size_t at = 0; at < reply.body.size() && !ec && !acceptor.stopping(); at += piece) {
          // The peer's pace, not the test's: the client under test must wait for it.
          std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickleGapMs));
          asio::write(stream, asio::buffer(reply.body.data() + at, std::min(piece, reply.body.size() - at)),
                      ec);
        }
        if (ec) return;
        // Goes back to the request loop, past the normal reply below, so the connection can carry
        // another request.
        continue;
      }
      case HttpReply::Mode::Normal:
        break;
    }
    http::response<http::string_body> response{static_cast<http::status>(reply.status), request.version()};
    for (const auto& [name, value] : reply.headers)
      response.set(name, value);
    response.body() = std::move(reply.body);
    response.keep_alive(request.keep_alive());
    // Derives Content-Length from the body, so it has to come after the body is set.
    response.prepare_payload();
    http::write(stream, response, ec);
    if (ec || !response.keep_alive()) return;
  }
}

}  // namespace

// tls_ is set in the initializer list, before the body moves the pointer away. The acceptor comes
// last because connections may arrive as soon as it exists, and they need the handler and the TLS
// context in place.
HttpTestServer::HttpTestServer(Handler handler, std::shared_ptr<TlsIdentity> tls)
    : state_(std::make_shared<State>()), tls_(tls != nullptr) {
  state_->handler = std::move(handler);
  state_->tls = std::move(tls);
  if (state_->tls) {
    state_->sslContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    state_->sslContext->use_certificate_chain(asio::buffer(state_->tls->certificatePem()));
    state_->sslContext->use_private_key(asio::buffer(state_->tls->privateKeyPem()), asio::ssl::context::pem);
  }
  // The callback captures this copy and not `this`, so the state stays alive for as long as the
  // callback does.
  std::shared_ptr<State> state = state_;
  acceptor_ = std::make_unique<detail::LoopbackAcceptor>(
      [state](tcp::socket& socket, int connection, detail::LoopbackAcceptor& acceptor) {
        auto record = [&state](HttpExchange e) {
          std::lock_guard lock(state->mutex);
          state->exchanges.push_back(std::move(e));
        };
        if (state->sslContext) {
          // Wraps a reference to the socket, which leaves the socket itself available to
          // ServeRequests for dropping the connection.
          asio::ssl::stream<tcp::socket&> stream(socket, *state->sslContext);
          boost::system::error_code ec;
          stream.handshake(asio::ssl::stream_base::server, ec);
          if (ec) return;
          ServeRequests(stream, socket, state->handler, record, connection, acceptor);
          // The result is ignored: the peer may already be gone, or the reply's mode may have
          // dropped the socket.
          stream.shutdown(ec);
        } else {
          ServeRequests(socket, socket, state->handler, record, connection, acceptor);
        }
      });
}

HttpTestServer::~HttpTestServer() {
  Stop();
}

void HttpTestServer::Stop() {
  acceptor_->Stop();
}

unsigned short HttpTestServer::port() const {
  return acceptor_->port();
}

std::string HttpTestServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) + path;
}

int HttpTestServer::connectionsAccepted() const {
  return acceptor_->accepted();
}

// Returns a copy made under the lock, so a test can walk through it while connections go on
// recording.
std::vector<HttpExchange> HttpTestServer::Exchanges() const {
  std::lock_guard lock(state_->mutex);
  return state_->exchanges;
}

size_t HttpTestServer::ExchangeCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->exchanges.size();
}

// The returned handler owns its copy of the key and builds a new reply on each call. It changes no
// shared state, which lets several connection threads call it at once.
HttpTestServer::Handler HttpTestServer::StandardRoutes(std::string key) {
  return [key](const HttpExchange& e) {
    HttpReply reply;
    // Routes go by the path; a query (tokens, say) does not change the route.
    const std::string t = e.target.substr(0, e.target.find('?'));
    if (t == "/echo") {
      reply.body = e.body;
      reply.headers.emplace_back("X-Seen-Content-Type", e.Header("content-type"));
    } else if (t.rfind("/status/", 0) == 0) {
      reply.status = std::stoi(t.substr(8));
      // These statuses carry no body by definition.
      if (reply.status != 204 && reply.status != 304) reply.body = "status " + t.substr(8);
    } else if (t == "/encrypted") {
      auto plain = ServerDecrypt(e.body, key);
      if (!plain) {
        reply.status = 400;
        reply.body = "cannot decrypt";
      } else {
        reply.body = ServerEncrypt("reply:" + *plain, key).value_or("");
      }
    } else if (t == "/stall") {
      reply.mode = HttpReply::Mode::Stall;
    } else if (t == "/drop") {
      reply.mode = HttpReply::Mode::DropNow;
    } else if (t == "/dropmidbody") {
      reply.mode = HttpReply::Mode::DropMidBody;
      reply.body = std::string(1000, 'x');
      reply.bytesBeforeDrop = 100;
    } else if (t == "/trickle") {
      reply.mode = HttpReply::Mode::Trickle;
      reply.body = std::string(600, 'x');
      reply.trickleChunks = 6;
      reply.trickleGapMs = 100;
    } else if (t.rfind("/redirect/", 0) == 0) {
      // Counts down one hop per request: /redirect/2 leads to /redirect/1, then to /redirect/0,
      // which answers "landed", three requests in all.
      int n = std::stoi(t.substr(10));
      if (n <= 0) {
        reply.body = "landed";
      } else {
        reply.status = 302;
        reply.headers.emplace_back("Location", "/redirect/" + std::to_string(n - 1));
      }
    } else if (t.rfind("/bytes/", 0) == 0) {
      reply.body = std::string(static_cast<size_t>(std::stoul(t.substr(7))), 'x');
    } else {
      reply.status = 404;
      reply.body = "no such route";
    }
    return reply;
  };
}

}  // namespace testsupport
