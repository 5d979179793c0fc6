// An HTTP/1.1 server on loopback for tests, plain or TLS, with keep-alive. Each request goes to a
// handler that chooses the reply: a status and body, or a misbehaviour (stall until the server
// stops, drop the connection before replying, or drop it part-way through the body).
// StandardRoutes() gives the routes most network tests need.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class TlsIdentity;
namespace detail {
class LoopbackAcceptor;
}

// One request as the server saw it.
struct HttpExchange {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  int connection = 0;  // which accepted connection carried it (1 = the first)

  std::string Header(const std::string& lowerName) const;
};

struct HttpReply {
  enum class Mode {
    Normal,
    Stall,        // never answers; the connection stays open until the server stops
    DropNow,      // closes the connection without answering
    DropMidBody,  // announces the whole body, sends `bytesBeforeDrop` of it, then closes
    Trickle,      // a slow link: the whole body in `trickleChunks` pieces, `trickleGapMs` apart
  };
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  Mode mode = Mode::Normal;
  size_t bytesBeforeDrop = 0;
  int trickleChunks = 1;
  int trickleGapMs = 0;
};

class HttpTestServer {
 public:
  // Runs on the connection threads, several at once: it must be safe to call concurrently.
  using Handler = std::function<HttpReply(const HttpExchange&)>;

  // Starts listening at once on 127.0.0.1, port chosen by the system. With `tls`, speaks HTTPS.
  explicit HttpTestServer(Handler handler, std::shared_ptr<TlsIdentity> tls = nullptr);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  unsigned short port() const;
  // "http://127.0.0.1:PORT" + path (https for a TLS server).
  std::string Url(const std::string& path) const;
  // Connections accepted so far (to see keep-alive at work).
  int connectionsAccepted() const;
  std::vector<HttpExchange> Exchanges() const;
  size_t ExchangeCount() const;
  void Stop();

  // The usual routes (by path; a query is ignored):
  //   /echo           200 with the request body; the request's Content-Type in "X-Seen-Content-Type"
  //   /status/N       status N, body "status N"
  //   /encrypted      body decrypted with `key` by the server's own cipher; the reply is
  //                   "reply:" + the plain text, encrypted (400 "cannot decrypt" when it fails)
  //   /stall          no reply until the server stops
  //   /drop           closes before replying
  //   /dropmidbody    announces 1000 bytes, sends 100, closes
  //   /trickle        600 bytes of 'x' in six pieces a tenth of a second apart
  //   /redirect/N     302 to /redirect/N-1; /redirect/0 answers 200 "landed"
  //   /bytes/N        200 with N bytes of 'x'
  // anything else     404
  static Handler StandardRoutes(std::string key = "");

  // Defined in the source file; public only so its helpers can name it.
  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<detail::LoopbackAcceptor> acceptor_;
  bool tls_ = false;
};

}  // namespace testsupport
