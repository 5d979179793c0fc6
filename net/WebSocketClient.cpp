// The WebSocket client on Boost.Beast (see WebSocketClient.h). A session lives on the I/O thread and
// touches its stream only there; the main thread reaches it by posting to that thread, and the
// session reaches the main thread through MainThread::Post only. The caller's events (which may
// hold script callbacks) are owned on the main thread: the session holds them through a shared
// handle whose last copy it always hands back to the main thread to release.
#include "net/WebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <array>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "net/detail/NetIo.h"
#include "net/detail/WebSocketAddress.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// What the I/O thread hands to the main thread, in order. Events are batched: the I/O thread posts
// one drain to the main-thread queue only when the inbox goes from empty to non-empty, so a burst
// of messages costs one hand-off. The caller's events (which may hold script callbacks) live here
// and are only ever run or released on the main thread.
class Inbox {
 public:
  enum class Kind { Open, Piece, Error };

  explicit Inbox(WebSocketClient::Events events) : events_(std::move(events)) {}

  // I/O thread.
  void Push(std::shared_ptr<Inbox> self, Kind kind, std::string text) {
    bool post = false;
    {
      std::lock_guard lock(mutex_);
      items_.push_back({kind, std::move(text)});
      post = !drainPosted_;
      drainPosted_ = true;
    }
    if (post) engine::MainThread::Post([self = std::move(self)] { self->Drain(); });
  }

 private:
  struct Item {
    Kind kind;
    std::string text;
  };

  // Main thread.
  void Drain() {
    {
      std::lock_guard lock(mutex_);
      draining_.swap(items_);
      drainPosted_ = false;
    }
    for (auto& item : draining_) {
      switch (item.kind) {
        case Kind::Open:
          if (events_.onOpen) events_.onOpen();
          break;
        case Kind::Piece:
          if (events_.onReceive) events_.onReceive(std::move(item.text));
          break;
        case Kind::Error:
          if (events_.onError) events_.onError(std::move(item.text));
          break;
      }
    }
    draining_.clear();
  }

  WebSocketClient::Events events_;
  std::mutex mutex_;
  std::vector<Item> items_;
  std::vector<Item> draining_;  // main thread only
  bool drainPosted_ = false;
};

// Hands the last reference the I/O thread holds to the main thread, so the events die there.
void ReleaseOnMainThread(std::shared_ptr<Inbox>& inbox) {
  if (inbox) engine::MainThread::Post([keep = std::move(inbox)] {});
}

}  // namespace

namespace detail {

class WebSocketSession {
 public:
  virtual ~WebSocketSession() = default;
  virtual void Start() = 0;
  virtual void Send(std::string text, std::function<void(std::string)> onFailed) = 0;
  virtual void Dispose() = 0;
};

}  // namespace detail

namespace {

template <typename Next>
class SessionImpl : public detail::WebSocketSession, public std::enable_shared_from_this<SessionImpl<Next>> {
 public:
  template <typename... NextArgs>
  SessionImpl(detail::WebSocketAddress address, WebSocketClient::Headers headers,
              std::shared_ptr<Inbox> inbox, std::shared_ptr<asio::ssl::context> tls, NextArgs&&... nextArgs)
      : address_(std::move(address)),
        headers_(std::move(headers)),
        inbox_(std::move(inbox)),
        resolver_(detail::NetIo::Context()),
        tls_(std::move(tls)),
        ws_(std::forward<NextArgs>(nextArgs)...) {}

  ~SessionImpl() override { ReleaseOnMainThread(inbox_); }

  void Start() override {
    asio::post(detail::NetIo::Context(), [self = this->shared_from_this()] { self->Resolve(); });
  }

  // Main thread. Sends queue in a small locked outbox; the I/O thread is woken only when it goes
  // from empty to non-empty, so a burst of sends costs one hand-off.
  void Send(std::string text, std::function<void(std::string)> onFailed) override {
    bool post = false;
    {
      std::lock_guard lock(outMutex_);
      pending_.push_back({std::move(text), std::move(onFailed)});
      post = !flushPosted_;
      flushPosted_ = true;
    }
    if (post) asio::post(detail::NetIo::Context(), [self = this->shared_from_this()] { self->Flush(); });
  }

  void Dispose() override {
    asio::post(detail::NetIo::Context(), [self = this->shared_from_this()] {
      self->disposed_ = true;
      self->resolver_.cancel();
      boost::system::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    });
  }

 private:
  struct Outgoing {
    std::string text;
    std::function<void(std::string)> onFailed;
  };

  // ---- connecting ----

  void Resolve() {
    if (disposed_) return End("the connection was replaced before it opened");
    resolver_.async_resolve(
        address_.host, address_.port,
        [self = this->shared_from_this()](boost::system::error_code ec, tcp::resolver::results_type results) {
          if (ec) return self->Fail(ec, "cannot resolve the host");
          self->ConnectTcp(results);
        });
  }

  void ConnectTcp(const tcp::resolver::results_type& results) {
    if (disposed_) return End("the connection was replaced before it opened");
    auto& layer = beast::get_lowest_layer(ws_);
    layer.expires_after(std::chrono::seconds(engine::Settings::GetInt("web.connectTimeoutSeconds", 30)));
    layer.async_connect(
        results, [self = this->shared_from_this()](boost::system::error_code ec, const tcp::endpoint&) {
          if (ec) return self->Fail(ec, "cannot connect");
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ec);
          self->SecureLayer();
        });
  }

  void SecureLayer() {
    if constexpr (std::is_same_v<Next, beast::tcp_stream>) {
      Upgrade();
    } else {
      auto& tls = ws_.next_layer();
      // Name the server for virtual hosting, and check the certificate is for that name.
      if (!SSL_set_tlsext_host_name(tls.native_handle(), address_.host.c_str())) {
        return End("cannot set the TLS server name");
      }
      tls.set_verify_mode(asio::ssl::verify_peer);
      tls.set_verify_callback(asio::ssl::host_name_verification(address_.host));
      tls.async_handshake(asio::ssl::stream_base::client,
                          [self = this->shared_from_this()](boost::system::error_code ec) {
                            if (ec) return self->Fail(ec, "TLS handshake failed");
                            self->Upgrade();
                          });
    }
  }

  void Upgrade() {
    if (disposed_) return End("the connection was replaced before it opened");
    // The WebSocket layer keeps its own time-outs from here on.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws_.set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& request) {
      for (const auto& [name, value] : headers)
        request.set(name, value);
    }));
    ws_.async_handshake(address_.hostHeader, address_.target,
                        [self = this->shared_from_this()](boost::system::error_code ec) {
                          if (ec) return self->Fail(ec, "the WebSocket handshake was refused");
                          self->open_ = true;
                          self->ws_.text(true);
                          self->ToMain(Inbox::Kind::Open, {});
                          self->ReceiveNext();
                        });
  }

  // ---- receiving ----

  void ReceiveNext() {
    // A fresh buffer per receive: the piece handed to the main thread owns its bytes.
    buffer_ = std::make_shared<std::array<char, WebSocketClient::RECEIVE_BUFFER_SIZE>>();
    filled_ = 0;
    ReadMore();
  }

  // Fills the buffer, or stops early at the end of a message, so pieces are cut at every 1024 bytes
  // of a message however the bytes arrived from the network.
  void ReadMore() {
    ws_.async_read_some(asio::buffer(buffer_->data() + filled_, buffer_->size() - filled_),
                        [self = this->shared_from_this()](boost::system::error_code ec, size_t n) {
                          self->filled_ += n;
                          if (ec == websocket::error::closed) return self->ClosedByServer();
                          if (ec) return self->Fail(ec, "the connection failed while receiving");
                          if (self->filled_ < self->buffer_->size() && !self->ws_.is_message_done()) {
                            return self->ReadMore();
                          }
                          self->Deliver();
                          self->ReceiveNext();
                        });
  }

  void Deliver() {
    std::string piece(buffer_->data(), filled_);
    ToMain(Inbox::Kind::Piece, std::move(piece));
  }

  void ClosedByServer() {
    // What was read of an unfinished message first, then the close frame as an empty piece; the
    // receive after it fails, which ends the connection.
    if (filled_ > 0) Deliver();
    filled_ = 0;
    Deliver();
    auto reason = ws_.reason();
    End("the server closed the connection (close code " + std::to_string(static_cast<int>(reason.code)) +
        ")");
  }

  // ---- sending ----

  void Flush() {
    std::deque<Outgoing> taken;
    {
      std::lock_guard lock(outMutex_);
      taken.swap(pending_);
      flushPosted_ = false;
    }
    for (auto& out : taken) {
      if (!open_) {
        FailSend(std::move(out.onFailed),
                 ended_ ? "the connection has ended" : "the connection is not open yet");
        continue;
      }
      outbox_.push_back(std::move(out));
      if (outbox_.size() == 1) WriteNext();
    }
  }

  void WriteNext() {
    ws_.async_write(asio::buffer(outbox_.front().text),
                    [self = this->shared_from_this()](boost::system::error_code ec, size_t) {
                      Outgoing done = std::move(self->outbox_.front());
                      self->outbox_.pop_front();
                      if (ec) self->FailSend(std::move(done.onFailed), "sending failed: " + ec.message());
                      if (!self->outbox_.empty()) self->WriteNext();
                    });
  }

  void FailSend(std::function<void(std::string)> onFailed, const std::string& reason) {
    std::string message = "WebSocket " + address_.display + ": " + reason;
    engine::MainThread::Post([onFailed = std::move(onFailed), message] {
      if (onFailed) onFailed(message);
    });
  }

  // ---- ending ----

  void Fail(const boost::system::error_code& ec, const std::string& what) {
    if (disposed_ && ec == asio::error::operation_aborted) {
      return End("the connection was closed by a newer connection");
    }
    End(what + ": " + ec.message());
  }

  void End(const std::string& reason) {
    if (ended_) return;
    ended_ = true;
    open_ = false;
    std::string message = "WebSocket " + address_.display + ": " + reason;
    ToMain(Inbox::Kind::Error, std::move(message));
    ReleaseOnMainThread(inbox_);
    boost::system::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  void ToMain(Inbox::Kind kind, std::string text) {
    if (inbox_) inbox_->Push(inbox_, kind, std::move(text));
  }

  detail::WebSocketAddress address_;
  WebSocketClient::Headers headers_;
  std::shared_ptr<Inbox> inbox_;
  tcp::resolver resolver_;
  std::shared_ptr<asio::ssl::context> tls_;  // outlives the stream that refers to it
  websocket::stream<Next> ws_;
  std::shared_ptr<std::array<char, WebSocketClient::RECEIVE_BUFFER_SIZE>> buffer_;
  size_t filled_ = 0;
  std::deque<Outgoing> outbox_;  // I/O thread only: being written, then waiting
  std::mutex outMutex_;
  std::deque<Outgoing> pending_;  // from the main thread, not yet taken by the I/O thread
  bool flushPosted_ = false;
  bool open_ = false;
  bool ended_ = false;
  bool disposed_ = false;
};

}  // namespace

std::shared_ptr<WebSocketClient> WebSocketClient::Connect(const std::string& url, Headers headers,
                                                          Events events) {
  SHELL_ASSERT_MAIN_THREAD();
  auto client = std::shared_ptr<WebSocketClient>(new WebSocketClient());
  auto inbox = std::make_shared<Inbox>(std::move(events));
  std::string problem;
  auto address = detail::WebSocketAddress::Parse(url, problem);
  if (!address) {
    client->address_ = detail::WebSocketAddress::DisplayOf(url);
    std::string message = "WebSocket " + client->address_ + ": " + problem;
    inbox->Push(inbox, Inbox::Kind::Error, message);
    return client;
  }
  client->address_ = address->display;
  if (address->secure) {
    auto tls = detail::NetIo::NewTlsContext();
    asio::ssl::context& tlsRef = *tls;
    client->session_ = std::make_shared<SessionImpl<beast::ssl_stream<beast::tcp_stream>>>(
        *address, std::move(headers), std::move(inbox), std::move(tls), detail::NetIo::Context(), tlsRef);
  } else {
    client->session_ = std::make_shared<SessionImpl<beast::tcp_stream>>(
        *address, std::move(headers), std::move(inbox), nullptr, detail::NetIo::Context());
  }
  client->session_->Start();
  return client;
}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::Send(std::string text, std::function<void(std::string)> onFailed) {
  if (!session_) {
    std::string message = "WebSocket " + address_ + ": the connection never started";
    engine::MainThread::Post([onFailed = std::move(onFailed), message] {
      if (onFailed) onFailed(message);
    });
    return;
  }
  session_->Send(std::move(text), std::move(onFailed));
}

void WebSocketClient::Dispose() {
  if (session_) session_->Dispose();
}

}  // namespace net
