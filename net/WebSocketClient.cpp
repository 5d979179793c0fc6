// The WebSocket client on Boost.Beast (see WebSocketClient.h). A session lives on the I/O thread and
// touches its stream only there; the main thread reaches it by posting to that thread, and the
// session reaches the main thread only through its inbox, drained by a main-thread poller, and
// MainThread::Post. The caller's events (which may
// hold script callbacks) are owned on the main thread: the session holds them through a shared
// handle whose last copy it always hands back to the main thread to release.
#include "net/WebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/web/HeaderField.h"
#include "engine/web/WebSettings.h"
#include "net/detail/NetIo.h"
#include "net/detail/WebSocketAddress.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

class Inbox;

// The main thread's side of every connection: the I/O thread marks an inbox ready, and a
// main-thread poller drains the ready ones at the drain phase of each frame. A poller rather than
// the main-thread queue: when nothing has arrived it reads one flag and takes no lock, so the I/O
// thread never waits for a lock that the main thread takes every frame.
class Deliveries {
 public:
  // Process-wide, never destroyed (connections may end during shutdown).
  static Deliveries& Get() {
    static Deliveries* deliveries = new Deliveries();
    return *deliveries;
  }

  // Main thread: starts polling, once.
  void EnsurePolled() {
    if (pollerId_ == 0) pollerId_ = engine::MainThread::AddPoller([this] { Poll(); });
  }

  // Any thread.
  void MarkReady(std::shared_ptr<Inbox> inbox) {
    {
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(inbox));
      any_.store(true, std::memory_order_release);
    }
    // A main thread waiting between frames (or waiting for this piece) looks again.
    engine::MainThread::Wake();
  }

 private:
  // Main thread. Inboxes are drained in the order they became ready.
  void Poll();

  std::atomic<bool> any_{false};
  std::mutex mutex_;
  std::vector<std::shared_ptr<Inbox>> ready_;
  std::vector<std::shared_ptr<Inbox>> draining_;  // main thread only
  int pollerId_ = 0;
};

// What the I/O thread hands to the main thread, in order. Events are batched: the inbox is marked
// ready only when it goes from empty to non-empty, so a burst of messages costs one hand-off. The
// caller's events (which may hold script callbacks) live here and are only ever run or released on
// the main thread.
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
    if (post) Deliveries::Get().MarkReady(std::move(self));
  }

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

 private:
  struct Item {
    Kind kind;
    std::string text;
  };

  WebSocketClient::Events events_;
  std::mutex mutex_;
  std::vector<Item> items_;
  std::vector<Item> draining_;  // main thread only
  bool drainPosted_ = false;
};

void Deliveries::Poll() {
  if (!any_.load(std::memory_order_acquire)) return;
  draining_.clear();
  {
    std::lock_guard lock(mutex_);
    draining_.swap(ready_);
    any_.store(false, std::memory_order_relaxed);
  }
  for (auto& inbox : draining_)
    inbox->Drain();
  // Released here, on the main thread, like every reference to the caller's events.
  draining_.clear();
}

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

// Read from the settings on the main thread when a connection starts; the I/O thread never reads
// settings.
struct Limits {
  double connectTimeoutSeconds = engine::WebSettings::DEFAULT_CONNECT_TIMEOUT_SECONDS;
  size_t maxMessageBytes = WebSocketClient::DEFAULT_MAX_MESSAGE_BYTES;  // 0: no limit
};

// Text from the peer (a close reason, a status reason) for one line of a message.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text.substr(0, 123))
    out += c < 0x20 || c == 0x7f || c == '"' ? '?' : static_cast<char>(c);
  return out;
}

// TCP_CORK as an option asio can set: while a socket is corked the kernel keeps partial segments
// back, and uncorking sends what it holds at once.
class TcpCork {
 public:
  explicit TcpCork(bool on) : value_(on ? 1 : 0) {}
  template <typename Protocol>
  int level(const Protocol&) const {
    return IPPROTO_TCP;
  }
  template <typename Protocol>
  int name(const Protocol&) const {
#ifdef TCP_CORK
    return TCP_CORK;
#else
    return 0;
#endif
  }
  template <typename Protocol>
  const int* data(const Protocol&) const {
    return &value_;
  }
  template <typename Protocol>
  size_t size(const Protocol&) const {
    return sizeof(value_);
  }

 private:
  int value_;
};

template <typename Next>
class SessionImpl : public detail::WebSocketSession, public std::enable_shared_from_this<SessionImpl<Next>> {
 public:
  template <typename... NextArgs>
  SessionImpl(detail::WebSocketAddress address, WebSocketClient::Headers headers, Limits limits,
              std::shared_ptr<Inbox> inbox, std::shared_ptr<asio::ssl::context> tls, NextArgs&&... nextArgs)
      : address_(std::move(address)),
        headers_(std::move(headers)),
        limits_(limits),
        inbox_(std::move(inbox)),
        resolver_(detail::NetIo::Context()),
        connectTimer_(detail::NetIo::Context()),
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
      if (post) answeredAt_ = std::chrono::steady_clock::now();
      flushPosted_ = true;
    }
    if (post) asio::post(detail::NetIo::Context(), [self = this->shared_from_this()] { self->Flush(); });
  }

  void Dispose() override {
    asio::post(detail::NetIo::Context(), [self = this->shared_from_this()] {
      self->disposed_ = true;
      self->resolver_.cancel();
      boost::system::error_code ignored;
      beast::get_lowest_layer(self->ws_).close(ignored);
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
    // One time-out for the whole opening: resolving, connecting, TLS and the upgrade. A server that
    // accepts and never answers the upgrade ends here too.
    connectTimer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(limits_.connectTimeoutSeconds)));
    connectTimer_.async_wait([self = this->shared_from_this()](boost::system::error_code ec) {
      if (ec || self->open_ || self->ended_) return;
      self->timedOut_ = true;
      self->resolver_.cancel();
      boost::system::error_code ignored;
      beast::get_lowest_layer(self->ws_).close(ignored);
    });
    resolver_.async_resolve(
        address_.host, address_.port,
        [self = this->shared_from_this()](boost::system::error_code ec, tcp::resolver::results_type results) {
          if (ec) return self->Fail(ec, "cannot resolve the host");
          self->ConnectTcp(results);
        });
  }

  void ConnectTcp(const tcp::resolver::results_type& results) {
    if (disposed_) return End("the connection was replaced before it opened");
    asio::async_connect(
        beast::get_lowest_layer(ws_), results,
        [self = this->shared_from_this()](boost::system::error_code ec, const tcp::endpoint&) {
          if (ec) return self->Fail(ec, "cannot connect");
          beast::get_lowest_layer(self->ws_).set_option(tcp::no_delay(true), ec);
          self->SecureLayer();
        });
  }

  void SecureLayer() {
    if constexpr (std::is_same_v<Next, tcp::socket>) {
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
    // The opening time-out keeps running through the upgrade; the layer's own handshake time-out
    // (which also bounds a closing handshake) is set to the same, never longer than ours.
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(limits_.connectTimeoutSeconds));
    ws_.set_option(timeouts);
    ws_.read_message_max(limits_.maxMessageBytes);
    ws_.set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& request) {
      for (const auto& [name, value] : headers)
        request.set(name, value);
    }));
    ws_.async_handshake(response_, address_.hostHeader, address_.target,
                        [self = this->shared_from_this()](boost::system::error_code ec) {
                          if (ec == websocket::error::upgrade_declined && !self->timedOut_) {
                            return self->End("handshake declined: HTTP " + self->StatusOf(self->response_));
                          }
                          if (ec) return self->Fail(ec, "the WebSocket handshake failed");
                          self->connectTimer_.cancel();
                          self->response_ = {};
                          self->open_ = true;
                          self->ws_.text(true);
                          self->ToMain(Inbox::Kind::Open, {});
                          self->ReceiveNext();
                        });
  }

  static std::string StatusOf(const websocket::response_type& response) {
    std::string reason = Printable(std::string_view(response.reason().data(), response.reason().size()));
    if (reason.empty()) reason = std::string(beast::http::obsolete_reason(response.result()));
    return std::to_string(response.result_int()) + " " + reason;
  }

  // ---- receiving ----

  void ReceiveNext() {
    filled_ = 0;
    ReadMore();
  }

  // Fills the buffer, or stops early at the end of a message, so pieces are cut at every 1024 bytes
  // of a message however the bytes arrived from the network.
  void ReadMore() {
    ws_.async_read_some(asio::buffer(buffer_.data() + filled_, buffer_.size() - filled_),
                        [self = this->shared_from_this()](boost::system::error_code ec, size_t n) {
                          self->filled_ += n;
                          if (ec) return self->ReceiveFailed(ec);
                          if (self->filled_ < self->buffer_.size() && !self->ws_.is_message_done()) {
                            return self->ReadMore();
                          }
                          self->Deliver();
                          self->ReceiveNext();
                        });
  }

  void Deliver() {
    // The piece is made to its size from the one receive buffer: the game's messages are far
    // shorter than a piece, and a buffer of a piece's full size per message would cost an
    // allocation and a clearing of 1024 bytes each, kept alive until the main thread is done.
    ToMain(Inbox::Kind::Piece, std::string(buffer_.data(), filled_));
    filled_ = 0;
    handedOverAt_ = std::chrono::steady_clock::now();
    // A main thread that has just answered quickly will likely answer this piece as quickly: wait
    // for that answer polling, not asleep. One that answers at its next frame never sets this.
    if (answersQuickly_) detail::NetIo::PollUntil(*handedOverAt_ + QUICK_ANSWER);
  }

  void ReceiveFailed(const boost::system::error_code& ec) {
    // What was read of an unfinished message reaches the caller however the connection ends:
    // a piece cut short, before the end.
    if (filled_ > 0) Deliver();
    if (ec == websocket::error::closed) return ClosedByServer();
    if (ec == websocket::error::message_too_big) {
      // The layer has already failed the connection with close code 1009 (message too big).
      return End("a message exceeded the limit of " + std::to_string(limits_.maxMessageBytes) +
                 " bytes (setting \"web.maxMessageBytes\"); the connection was closed with code 1009");
    }
    Fail(ec, "the connection failed while receiving");
  }

  void ClosedByServer() {
    // The close frame arrives as an empty piece; the receive after it fails, which ends the
    // connection.
    ToMain(Inbox::Kind::Piece, {});
    const auto& close = ws_.reason();
    std::string reason = Printable(std::string_view(close.reason.data(), close.reason.size()));
    End("the server closed the connection (close code " + std::to_string(static_cast<int>(close.code)) +
        (reason.empty() ? std::string() : ", reason \"" + reason + "\"") + ")");
  }

  // ---- sending ----

  void Flush() {
    std::chrono::steady_clock::time_point answeredAt;
    {
      std::lock_guard lock(outMutex_);
      taken_.swap(pending_);
      flushPosted_ = false;
      answeredAt = answeredAt_;
    }
    // Timed when the main thread sent, not here: timed here, the wake-up of an I/O thread asleep
    // because the last answer was slow would count against the next answer too, and the thread
    // would go on sleeping however quickly the main thread answered.
    if (handedOverAt_) {
      answersQuickly_ = answeredAt - *handedOverAt_ <= QUICK_ANSWER;
      handedOverAt_.reset();
    }
    const bool wasIdle = outbox_.empty();
    for (auto& out : taken_) {
      if (!open_) {
        FailSend(std::move(out.onFailed),
                 ended_ ? "the connection has ended" : "the connection is not open yet");
        continue;
      }
      outbox_.push_back(std::move(out));
    }
    // Cleared, not released: both lists keep their room for the next burst.
    taken_.clear();
    // The first message goes out at once, so the server can start on it; the ones queued behind it
    // are written while the socket is corked and leave together, a slice at a time and the rest
    // once the queue is empty: one segment and one wake-up of the peer per slice instead of one per
    // message.
    if (wasIdle && !outbox_.empty()) WriteNext();
    if (outbox_.size() > 1) Cork(true);
  }

  void WriteNext() {
    ws_.async_write(asio::buffer(outbox_.front().text),
                    [self = this->shared_from_this()](boost::system::error_code ec, size_t) {
                      Outgoing done = std::move(self->outbox_.front());
                      self->outbox_.pop_front();
                      if (ec) self->FailSend(std::move(done.onFailed), "sending failed: " + ec.message());
                      if (self->outbox_.empty()) return self->Cork(false);
                      // A long burst leaves in slices, so the peer starts on it while the rest
                      // is written.
                      if (self->corked_ && ++self->writtenCorked_ == CORKED_SLICE) {
                        self->Cork(false);
                        self->Cork(true);
                      }
                      self->WriteNext();
                    });
  }

  void Cork(bool on) {
#ifdef TCP_CORK
    if (corked_ == on) return;
    corked_ = on;
    writtenCorked_ = 0;
    // A refused hint costs speed only: the bytes go out either way.
    boost::system::error_code ignored;
    beast::get_lowest_layer(ws_).set_option(TcpCork(on), ignored);
#else
    (void)on;
#endif
  }

  void FailSend(std::function<void(std::string)> onFailed, const std::string& reason) {
    std::string message = "WebSocket " + address_.display + ": " + reason;
    engine::MainThread::Post([onFailed = std::move(onFailed), message] {
      if (onFailed) onFailed(message);
    });
  }

  // ---- ending ----

  void Fail(const boost::system::error_code& ec, const std::string& what) {
    if (timedOut_ || (!open_ && ec == beast::error::timeout)) {
      return End(fmt::format("{}: timed out after {} s (setting \"web.connectTimeoutSeconds\")", what,
                             limits_.connectTimeoutSeconds));
    }
    if (ec == beast::error::timeout) return End(what + ": timed out");
    if (disposed_ && ec == asio::error::operation_aborted) {
      return End("the connection was closed by a newer connection");
    }
    End(what + ": " + ec.message());
  }

  void End(const std::string& reason) {
    if (ended_) return;
    ended_ = true;
    open_ = false;
    connectTimer_.cancel();
    std::string message = "WebSocket " + address_.display + ": " + reason;
    ToMain(Inbox::Kind::Error, std::move(message));
    ReleaseOnMainThread(inbox_);
    boost::system::error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
  }

  void ToMain(Inbox::Kind kind, std::string text) {
    if (inbox_) inbox_->Push(inbox_, kind, std::move(text));
  }

  detail::WebSocketAddress address_;
  WebSocketClient::Headers headers_;
  Limits limits_;
  std::shared_ptr<Inbox> inbox_;
  tcp::resolver resolver_;
  asio::steady_timer connectTimer_;
  std::shared_ptr<asio::ssl::context> tls_;  // outlives the stream that refers to it
  websocket::stream<Next> ws_;
  websocket::response_type response_;  // the answer to the upgrade, for a declined one's status
  // How soon after a piece is handed over an answer counts as quick.
  static constexpr std::chrono::microseconds QUICK_ANSWER{200};

  std::array<char, WebSocketClient::RECEIVE_BUFFER_SIZE> buffer_;  // the receive in progress
  size_t filled_ = 0;
  std::optional<std::chrono::steady_clock::time_point> handedOverAt_;  // the last piece, until a send
  bool answersQuickly_ = false;
  std::deque<Outgoing> outbox_;  // I/O thread only: being written, then waiting
  bool corked_ = false;          // I/O thread only
  int writtenCorked_ = 0;        // I/O thread only: messages written since the socket was corked
  static constexpr int CORKED_SLICE = 16;
  std::vector<Outgoing> taken_;  // I/O thread only: the batch being flushed
  std::mutex outMutex_;
  std::vector<Outgoing> pending_;  // from the main thread, not yet taken by the I/O thread
  bool flushPosted_ = false;
  std::chrono::steady_clock::time_point answeredAt_;  // the first send of the batch not yet taken
  bool open_ = false;
  bool ended_ = false;
  bool disposed_ = false;
  bool timedOut_ = false;  // the opening time-out ended the connection
};

}  // namespace

std::shared_ptr<WebSocketClient> WebSocketClient::Connect(const std::string& url, Headers headers,
                                                          Events events) {
  SHELL_ASSERT_MAIN_THREAD();
  auto client = std::shared_ptr<WebSocketClient>(new WebSocketClient());
  Deliveries::Get().EnsurePolled();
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
  Limits limits;
  limits.connectTimeoutSeconds = engine::WebSettings::ConnectTimeoutSeconds();
  int maxMessageBytes =
      engine::Settings::GetInt("web.maxMessageBytes", static_cast<int>(DEFAULT_MAX_MESSAGE_BYTES));
  if (maxMessageBytes >= 0) limits.maxMessageBytes = static_cast<size_t>(maxMessageBytes);
  // A handshake value taken from a server's answer must not be able to add headers of its own.
  for (const auto& [name, value] : headers) {
    if (auto refused = engine::HeaderField::Problem(name, value)) {
      inbox->Push(inbox, Inbox::Kind::Error,
                  "WebSocket " + client->address_ + ": " + *refused + "; nothing was sent");
      return client;
    }
  }
  if (address->secure) {
    auto tls = detail::NetIo::NewTlsContext();
    asio::ssl::context& tlsRef = *tls;
    client->session_ = std::make_shared<SessionImpl<asio::ssl::stream<tcp::socket>>>(
        *address, std::move(headers), limits, std::move(inbox), std::move(tls), detail::NetIo::Context(),
        tlsRef);
  } else {
    client->session_ = std::make_shared<SessionImpl<tcp::socket>>(
        *address, std::move(headers), limits, std::move(inbox), nullptr, detail::NetIo::Context());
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
