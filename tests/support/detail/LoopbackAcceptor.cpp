// Loopback listening socket and connection threads (see LoopbackAcceptor.h).
#include "tests/support/detail/LoopbackAcceptor.h"

#include <sys/socket.h>

namespace testsupport::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Accepts connections with blocking calls on one thread and gives each its own thread running the
// Serve function. The constructor listens before starting the accept thread, so the port is known
// and clients can connect once it returns. The mutex guards the set of open descriptors that Stop
// shuts down to wake blocked threads before joining them.
LoopbackAcceptor::LoopbackAcceptor(Serve serve) : serve_(std::move(serve)), acceptor_(io_) {
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  port_ = acceptor_.local_endpoint().port();
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackAcceptor::~LoopbackAcceptor() {
  Stop();
}

void LoopbackAcceptor::AcceptLoop() {
  for (;;) {
    auto socket = std::make_shared<tcp::socket>(io_);
    boost::system::error_code ec;
    acceptor_.accept(*socket, ec);
    if (stopping_.load()) return;
    if (ec) continue;
    socket->set_option(tcp::no_delay(true), ec);
    int connection = ++accepted_;
    // Held to the end of the pass, so a connection that finishes at once cannot remove its
    // descriptor until its thread is listed.
    std::lock_guard lock(mutex_);
    int fd = socket->native_handle();
    openFds_.insert(fd);
    connections_.emplace_back([this, socket, fd, connection] {
      try {
        serve_(*socket, connection, *this);
      } catch (...) {
        // A failing connection ends that connection only; tests see it through their client.
      }
      std::lock_guard inner(mutex_);
      // Removal and close share one lock, so Stop cannot shut down a descriptor number the system
      // has already reused.
      openFds_.erase(fd);
      boost::system::error_code ignored;
      socket->close(ignored);
    });
  }
}

void LoopbackAcceptor::Stop() {
  if (stopping_.exchange(true)) return;
  {
    // Taken after the flag is set, so a WaitForStop between its check and its sleep cannot miss
    // the wake-up.
    std::lock_guard lock(mutex_);
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    for (int fd : openFds_)
      ::shutdown(fd, SHUT_RDWR);
  }
  stopped_.notify_all();
  if (acceptThread_.joinable()) acceptThread_.join();
  // No new connection thread appears once the accept loop has ended.
  for (auto& t : connections_)
    t.join();
  boost::system::error_code ignored;
  acceptor_.close(ignored);
}

void LoopbackAcceptor::WaitForStop() {
  std::unique_lock lock(mutex_);
  stopped_.wait(lock, [this] { return stopping_.load(); });
}

void LoopbackAcceptor::Drop(tcp::socket& socket) {
  ::shutdown(socket.native_handle(), SHUT_RDWR);
}

}  // namespace testsupport::detail
