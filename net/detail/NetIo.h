// The process's network I/O thread: one asio context run by one thread, started on first use and
// kept for the life of the process (connections may end during shutdown). Also the TLS client
// settings every secure connection starts from.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <memory>

namespace net::detail {

class NetIo {
 public:
  static boost::asio::io_context& Context();
  // I/O thread only: keeps the thread polling instead of sleeping until `deadline`, for an answer
  // expected within microseconds (see WebSocketSession). The latest deadline wins.
  static void PollUntil(std::chrono::steady_clock::time_point deadline);
  // A client context that verifies peers against the system's trust store, plus the CA file of the
  // setting "web.caFile" when one is given. Made per connection so a changed setting applies.
  static std::shared_ptr<boost::asio::ssl::context> NewTlsContext();
};

}  // namespace net::detail
