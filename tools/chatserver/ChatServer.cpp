// The chat room: an asynchronous Beast server on one thread. Sessions are owned by the handlers
// they have pending; the room holds them weakly, so a connection that ends simply goes away.
#include "tools/chatserver/ChatServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace chatserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {

constexpr int DEFAULT_PAGE = 20;

json ToJson(const ChatMessage& m) {
  return {{"id", m.id}, {"from", m.from}, {"text", m.text}};
}

// Every message the room sends is one JSON object and a line feed: the shell's client delivers
// what it receives in pieces of at most 1024 bytes, and a reader joins pieces up to the line feed.
std::string Frame(const json& j) {
  // dump() escapes a line feed inside a string, so the only raw one is the end of the frame.
  return j.dump() + "\n";
}

json Error(const std::string& reason) {
  return {{"type", "error"}, {"reason", reason}};
}

// State's list of sessions needs the name before the class, which in turn uses State.
class Session;

}  // namespace

// Once Start has launched the thread, the sessions, the acceptor and the timer are used only from
// handlers on that thread and need no lock. Other threads read just the messages, under the mutex,
// the atomic counter and the port, which is set before the thread begins.
struct ChatServer::State {
  // Declared first so it goes last: pending handlers (and the sessions they own) go with it.
  asio::io_context io;
  ChatServerOptions options;
  tcp::acceptor acceptor{io};
  asio::steady_timer botTimer{io};
  std::thread thread;
  int port = 0;
  size_t botLine = 0;

  mutable std::mutex mutex;  // guards messages for readers on other threads
  // Ids run upwards from 1 without gaps, and HistoryPage's binary search relies on that order.
  std::vector<ChatMessage> messages;
  std::atomic<int> refused{0};
  std::vector<std::weak_ptr<Session>> sessions;

  void Accept();
  void Post(const std::string& from, const std::string& text);
  void ScheduleBot();
  json HistoryPage(int64_t before, int limit) const;
};

namespace {

// One connection, going from HTTP request to header check, WebSocket handshake and a loop of
// reads. Each pending handler captures a shared pointer to the session; when no read or write is
// pending any more, the last pointer goes and the socket closes with it.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, ChatServer::State& room) : ws_(std::move(socket)), room_(room) {}

  void Start() {
    // The HTTP request is read here, ahead of the WebSocket handshake, so that its headers can be
    // checked and a refusal sent as an ordinary HTTP response.
    http::async_read(ws_.next_layer(), buffer_, request_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRequest(ec); });
  }

  // A stream allows one write at a time, so a text starts a write only when the queue was empty.
  // Three calls in a row start one write, and its handler starts the next. Must be called on the
  // room's thread.
  void Send(std::string text) {
    if (closed_) return;
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) Write();
  }

  bool joined() const { return !name_.empty() && !closed_; }

 private:
  // The value the header must have, or empty for any non-empty value.
  bool HeaderOk(const char* name, const std::string& wanted) const {
    auto it = request_.find(name);
    if (it == request_.end() || it->value().empty()) return false;
    return wanted.empty() || std::string(it->value()) == wanted;
  }

  void OnRequest(beast::error_code ec) {
    if (ec) return;
    const ChatServerOptions& o = room_.options;
    std::string missing;
    if (!HeaderOk("AppId", o.appId))
      missing = "AppId";
    else if (!HeaderOk("ServerId", o.serverId))
      missing = "ServerId";
    else if (!HeaderOk("Token", o.token))
      missing = "Token";
    // A plain HTTP request is refused as well, but a header found wrong above keeps its place in
    // the message.
    if (!websocket::is_upgrade(request_)) missing = missing.empty() ? "Upgrade" : missing;
    if (!missing.empty()) {
      ++room_.refused;
      // Shared with the handler because the asynchronous write only refers to the response, which
      // has to live until the write ends.
      auto refusal =
          std::make_shared<http::response<http::string_body>>(http::status::unauthorized, request_.version());
      refusal->body() = "missing or wrong handshake header " + missing + "\n";
      refusal->keep_alive(false);
      // Works out the content length, so it follows the setting of the body.
      refusal->prepare_payload();
      http::async_write(ws_.next_layer(), *refusal,
                        [self = shared_from_this(), refusal](beast::error_code, size_t) {
                          beast::error_code ignored;
                          // Ends only the sending side; the socket itself closes once this handler
                          // lets go of the session.
                          self->ws_.next_layer().shutdown(tcp::socket::shutdown_send, ignored);
                        });
      return;
    }
    ws_.text(true);
    // The upgrade request has already been taken off the socket, so it is passed in for the
    // handshake to answer.
    ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      // Only sessions past the handshake are listed; refused ones never get here.
      self->room_.sessions.push_back(self);
      self->Read();
    });
  }

  void Read() {
    // Reads append to the buffer, so without this each message would arrive with the previous one
    // in front of it.
    buffer_.clear();
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->closed_ = true;
        return;
      }
      self->Handle(beast::buffers_to_string(self->buffer_.data()));
      // The next read starts after the request is handled, so a client's requests are taken in the
      // order they came.
      self->Read();
    });
  }

  void Write() {
    // The buffer points into the queue's front string, which therefore stays there until the write
    // ends. Adding to the back of a deque doesn't move it.
    ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->closed_ = true;
        self->queue_.clear();
        return;
      }
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->Write();
    });
  }

  void Handle(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, tested next.
    json request = json::parse(text, nullptr, false);
    if (request.is_discarded() || !request.is_object() || !request.contains("type") ||
        !request["type"].is_string()) {
      Send(Frame(Error("not a JSON object with a \"type\"")));
      return;
    }
    const std::string type = request["type"];
    if (type == "join") {
      std::string name = request.value("name", std::string());
      if (name.empty()) {
        Send(Frame(Error("join needs a \"name\"")));
        return;
      }
      name_ = name;
      std::lock_guard lock(room_.mutex);
      // Tells the client the latest id, or 0 in a room without messages.
      int64_t newest = room_.messages.empty() ? 0 : room_.messages.back().id;
      Send(Frame({{"type", "joined"}, {"name", name_}, {"newest", newest}}));
      return;
    }
    // Stands below the join branch, so joining is the one request open to a session without a
    // name.
    if (name_.empty()) {
      Send(Frame(Error("join first")));
      return;
    }
    if (type == "history") {
      // Without a cursor the value is 0, which HistoryPage takes as a request for the newest page.
      int64_t before = request.value("before", int64_t{0});
      int limit = request.value("limit", DEFAULT_PAGE);
      Send(Frame(room_.HistoryPage(before, limit)));
    } else if (type == "send") {
      std::string body = request.value("text", std::string());
      if (body.empty()) {
        Send(Frame(Error("send needs a \"text\"")));
        return;
      }
      // The sender is a joined session too and gets its own message back through the room.
      room_.Post(name_, body);
    } else {
      Send(Frame(Error("unknown type \"" + type + "\"")));
    }
  }

  websocket::stream<tcp::socket> ws_;
  ChatServer::State& room_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::deque<std::string> queue_;
  std::string name_;
  bool closed_ = false;
};

}  // namespace

// Takes one connection, then arms itself again from the handler; an error ends the chain.
void ChatServer::State::Accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec) return;  // the acceptor was closed
    std::make_shared<Session>(std::move(socket), *this)->Start();
    Accept();
  });
}

// Runs on the room's thread, for clients and the bot alike. The lock covers only the message list
// and is released before anything is sent.
void ChatServer::State::Post(const std::string& from, const std::string& text) {
  ChatMessage message;
  {
    std::lock_guard lock(mutex);
    message.id = messages.empty() ? 1 : messages.back().id + 1;
    message.from = from;
    message.text = text;
    messages.push_back(message);
  }
  const std::string frame = Frame({{"type", "message"}, {"message", ToJson(message)}});
  // Ended connections leave expired entries behind, which are cleared out at the next post.
  std::erase_if(sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
  for (auto& weak : sessions)
    if (auto s = weak.lock(); s && s->joined()) s->Send(frame);
}

json ChatServer::State::HistoryPage(int64_t before, int limit) const {
  // A limit of 0 or less becomes 1. The inner max keeps the upper bound from falling below the
  // lower one, which clamp doesn't allow.
  limit = std::clamp(limit, 1, std::max(1, options.maxPage));
  std::lock_guard lock(mutex);
  // Messages are kept in id order: the page is the `limit` newest with an id below the cursor.
  auto end = before <= 0 ? messages.end()
                         : std::lower_bound(messages.begin(), messages.end(), before,
                                            [](const ChatMessage& m, int64_t id) { return m.id < id; });
  // With 50 messages, before 31 and limit 20, the page is ids 11 to 30 and "more" is true. Asking
  // again with before 11 finds only ten, ids 1 to 10, and "more" is false.
  auto begin = end - std::min<std::ptrdiff_t>(limit, end - messages.begin());
  json page = json::array();
  for (auto it = begin; it != end; ++it)
    page.push_back(ToJson(*it));
  return {{"type", "history"}, {"before", before}, {"messages", page}, {"more", begin != messages.begin()}};
}

void ChatServer::State::ScheduleBot() {
  if (options.botEverySeconds <= 0) return;
  botTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(options.botEverySeconds)));
  botTimer.async_wait([this](beast::error_code ec) {
    if (ec) return;
    const auto& lines = BotLines();
    // The counter keeps growing and the remainder wraps it, so the first line follows the last.
    Post("Bot", lines[botLine++ % lines.size()]);
    ScheduleBot();
  });
}

ChatServer::ChatServer(ChatServerOptions options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  // The ids of the given history are replaced by 1, 2, 3 and so on, which sets up the order the
  // room depends on.
  state_->messages = state_->options.history;
  for (size_t i = 0; i < state_->messages.size(); ++i)
    state_->messages[i].id = static_cast<int64_t>(i) + 1;
}

ChatServer::~ChatServer() {
  Stop();
}

// The acceptor calls throw on failure, for instance when the port is taken, and do so before the
// thread exists.
int ChatServer::Start() {
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                         static_cast<unsigned short>(state_->options.port));
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(asio::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  // With port 0 the system picks a free one, so the real number is read back.
  state_->port = state_->acceptor.local_endpoint().port();
  // Work has to be queued before the thread starts, since run() returns at once when nothing is
  // pending.
  state_->Accept();
  state_->ScheduleBot();
  // The thread holds a plain pointer to the state; the destructor's Stop joins it before the state
  // can go.
  state_->thread = std::thread([state = state_.get()] { state->io.run(); });
  return state_->port;
}

// Does nothing before Start or on a second call. Handlers still pending are not run; they stay in
// the io context until it is destroyed.
void ChatServer::Stop() {
  if (!state_->thread.joinable()) return;
  state_->io.stop();
  state_->thread.join();
}

int ChatServer::port() const {
  return state_->port;
}

std::vector<ChatMessage> ChatServer::Messages() const {
  // The copy is made under the lock, so the caller can use it while the room goes on posting.
  std::lock_guard lock(state_->mutex);
  return state_->messages;
}

int ChatServer::refused() const {
  return state_->refused.load();
}

const std::vector<std::string>& ChatServer::BotLines() {
  static const std::vector<std::string> lines = {
      "Anyone up for the guild raid tonight? #3",
      "<color=#ff5d5dff>Boss</color> spawns in ten minutes #12",
      "gg everyone #007",
      "Who has a spare key for the east gate?",
      "#5 #5 #5",
      "Remember to claim the daily reward",
  };
  return lines;
}

// Names repeat every four messages and lines every six, so a pairing returns after twelve; the
// number in front keeps each text distinct. A count of 0 or less gives an empty list.
std::vector<ChatMessage> ChatServer::SampleHistory(int count) {
  static const char* const names[] = {"Mira", "Tom", "Ash", "Lin"};
  std::vector<ChatMessage> out;
  const auto& lines = BotLines();
  for (int i = 0; i < count; ++i)
    out.push_back({i + 1, names[i % 4],
                   "(" + std::to_string(i + 1) + ") " + lines[static_cast<size_t>(i) % lines.size()]});
  return out;
}

}  // namespace chatserver
