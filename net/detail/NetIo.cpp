// The network I/O thread (see NetIo.h).
#include "net/detail/NetIo.h"

#include <boost/asio/executor_work_guard.hpp>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace net::detail {

namespace {

struct IoThread {
  boost::asio::io_context context{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{context.get_executor()};
  std::chrono::steady_clock::time_point pollUntil{};  // I/O thread only

  IoThread() {
    std::thread([this] {
      for (;;) {
        try {
          Run();
          return;
        } catch (const std::exception& e) {
          // A handler that throws must not take the thread (and every connection) with it.
          engine::Debug::LogErrorf("network I/O thread: {}", e.what());
        }
      }
    }).detach();
  }

  void Run() {
    while (context.run_one() > 0) {
      // While polling, work posted from other threads is picked up without waking this thread
      // from its wait on the sockets (the wake-up costs more than the poll).
      while (std::chrono::steady_clock::now() < pollUntil) {
        context.poll();
        if (context.stopped()) return;
      }
    }
  }
};

IoThread& Io() {
  static IoThread* io = new IoThread();
  return *io;
}

}  // namespace

boost::asio::io_context& NetIo::Context() {
  return Io().context;
}

void NetIo::PollUntil(std::chrono::steady_clock::time_point deadline) {
  IoThread& io = Io();
  if (deadline > io.pollUntil) io.pollUntil = deadline;
}

std::shared_ptr<boost::asio::ssl::context> NetIo::NewTlsContext() {
  auto tls = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_client);
  tls->set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv2 |
                   boost::asio::ssl::context::no_sslv3 | boost::asio::ssl::context::no_tlsv1 |
                   boost::asio::ssl::context::no_tlsv1_1);
  tls->set_default_verify_paths();
  std::string caFile = engine::Settings::Get("web.caFile");
  if (!caFile.empty()) {
    boost::system::error_code ec;
    tls->load_verify_file(caFile, ec);
    if (ec) engine::Debug::LogWarningf("web.caFile \"{}\" could not be read: {}", caFile, ec.message());
  }
  tls->set_verify_mode(boost::asio::ssl::verify_peer);
  return tls;
}

}  // namespace net::detail
