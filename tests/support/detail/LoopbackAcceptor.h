// The part every loopback test server shares: a listening socket on 127.0.0.1 at a free port, one
// thread per accepted connection, and a stop that wakes every blocked thread. Stopping only shuts
// sockets down at the system level (never touches the asio objects another thread is using), so
// the servers stay clean under ThreadSanitizer.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <thread>

namespace testsupport::detail {

class LoopbackAcceptor {
 public:
  // Runs on the connection's own thread; `connection` counts from 1 in accept order.
  using Serve = std::function<void(boost::asio::ip::tcp::socket&, int connection, LoopbackAcceptor&)>;

  explicit LoopbackAcceptor(Serve serve);
  ~LoopbackAcceptor();

  unsigned short port() const { return port_; }
  int accepted() const { return accepted_.load(); }
  bool stopping() const { return stopping_.load(); }
  // Shuts every socket down and joins every thread; safe to call twice.
  void Stop();
  // Blocks the calling connection thread until Stop (a stalled reply).
  void WaitForStop();
  // Shuts a connection's socket down at once (a dropped connection).
  static void Drop(boost::asio::ip::tcp::socket& socket);

 private:
  void AcceptLoop();

  Serve serve_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::mutex mutex_;
  std::condition_variable stopped_;
  std::set<int> openFds_;
  std::list<std::thread> connections_;
  std::thread acceptThread_;
};

}  // namespace testsupport::detail
