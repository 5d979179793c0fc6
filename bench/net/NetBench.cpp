// Net's two channels against the raw libraries on the same loopback servers, in one run:
//   1,000 sequential small POSTs through Net.Request  vs  the same POSTs on one raw curl easy handle
//   1,000 small POSTs sent at once through Net.Request in the loop paced at 60 frames per second
//     (waiting between frames in libcurl, as the shell does)  vs  the same POSTs on a raw libcurl
//     multi handle with the same connection limit, polled until all are answered
//   10,000 WebSocket echoes of 100 bytes through Net  vs  a raw synchronous Beast client
// Each benchmark runs its whole batch once per iteration. Echoes run as strict ping-pong
// (latency-bound: two thread hand-offs per echo on our side) and with 50 in flight (throughput); both
// sides block while they wait (ours in the main thread's idle wait, woken by the I/O thread), and the
// CPU time of the whole process is measured beside the wall time. Repetitions run interleaved in
// random order, so ours and the raw side meet the same spells of a shared machine. The figures
// (medians of the repetitions and their ratios, see bench/BenchFigures.h) are printed at the end.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/BenchFigures.h"
#include "engine/core/Settings.h"

#include "engine/core/MainThread.h"
#include "engine/web/WebRequest.h"
#include "net/Net.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/WebSocketTestServer.h"

namespace {

constexpr int POSTS = 1000;
constexpr int ECHOES = 10000;
const std::string BODY = R"({"cmd":"ping","seq":12345,"payload":"abcdefghijklmnop"})";

testsupport::HttpTestServer& HttpServer() {
  static auto* server = new testsupport::HttpTestServer(testsupport::HttpTestServer::StandardRoutes());
  return *server;
}

testsupport::WebSocketTestServer& WsServer() {
  static auto* server = [] {
    testsupport::WebSocketServerOptions options;
    options.onOpen = {"ready"};
    return new testsupport::WebSocketTestServer(options);
  }();
  return *server;
}

size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

void RawCurlPosts(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  std::string url = HttpServer().Url("/echo");
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
  for (auto _ : state) {
    for (int i = 0; i < POSTS; ++i) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, BODY.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(BODY.size()));
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("raw POST failed");
    }
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  state.SetItemsProcessed(state.iterations() * POSTS);
}
BENCHMARK(RawCurlPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

void NetRequestPosts(benchmark::State& state) {
  engine::MainThread::Adopt();
  Net net;
  std::string url = HttpServer().Url("/echo");
  for (auto _ : state) {
    for (int i = 0; i < POSTS; ++i) {
      bool done = false;
      net.Request(url, BODY, [&](std::optional<std::string>, std::string status) {
        done = true;
        if (status != "success") state.SkipWithError("Net POST failed");
      });
      // The frame loop, without the frame pacing: poll whenever the network has something.
      while (!done) {
        engine::WebRequest::WaitForActivity(10);
        engine::MainThread::PollAndDrain();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * POSTS);
}
BENCHMARK(NetRequestPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The connection limit both sides of the concurrent POSTs use: the web layer's default.
constexpr long HOST_CONNECTIONS = 16;

void RawCurlMultiPosts(benchmark::State& state) {
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, HOST_CONNECTIONS);
  std::string url = HttpServer().Url("/echo");
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");
  std::vector<CURL*> easies(POSTS);
  for (auto& easy : easies) {
    easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, BODY.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(BODY.size()));
  }
  for (auto _ : state) {
    for (CURL* easy : easies)
      curl_multi_add_handle(multi, easy);
    int done = 0;
    while (done < POSTS) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (msg->data.result != CURLE_OK) state.SkipWithError("raw POST failed");
        curl_multi_remove_handle(multi, msg->easy_handle);
        ++done;
      }
      if (done < POSTS) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
  }
  for (CURL* easy : easies)
    curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  curl_multi_cleanup(multi);
  state.SetItemsProcessed(state.iterations() * POSTS);
}
BENCHMARK(RawCurlMultiPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

// All the POSTs are sent in one frame, and the loop runs paced until the last answer has arrived.
void NetRequestPostsPaced60(benchmark::State& state) {
  engine::MainThread::Adopt();
  engine::Settings::Set("web.maxHostConnections", std::to_string(HOST_CONNECTIONS));
  engine::WebRequest::InstallIdleWaiter();
  Net net;
  std::string url = HttpServer().Url("/echo");
  using Clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  for (auto _ : state) {
    int answered = 0;
    for (int i = 0; i < POSTS; ++i) {
      net.Request(url, BODY, [&](std::optional<std::string>, std::string status) {
        ++answered;
        if (status != "success") state.SkipWithError("Net POST failed");
      });
    }
    auto next = Clock::now();
    while (answered < POSTS) {
      next += frame;
      if (next < Clock::now()) next = Clock::now();
      while (Clock::now() < next)
        engine::MainThread::WaitIdle(next);
      engine::MainThread::PollAndDrain();
    }
  }
  state.SetItemsProcessed(state.iterations() * POSTS);
}
BENCHMARK(NetRequestPostsPaced60)->Unit(benchmark::kMillisecond)->UseRealTime();

void RawBeastEchoes(benchmark::State& state) {
  namespace beast = boost::beast;
  const int window = static_cast<int>(state.range(0));
  boost::asio::io_context io;
  boost::asio::ip::tcp::resolver resolver(io);
  beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
  boost::asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(WsServer().port())));
  ws.next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
  ws.handshake("127.0.0.1", "/");
  ws.text(true);
  beast::flat_buffer greeting;
  ws.read(greeting);
  std::string message(100, 'm');
  for (auto _ : state) {
    // `window` messages in flight at a time: 1 is strict ping-pong.
    for (int sent = 0; sent < ECHOES; sent += window) {
      for (int i = 0; i < window; ++i)
        ws.write(boost::asio::buffer(message));
      for (int i = 0; i < window; ++i) {
        beast::flat_buffer reply;
        ws.read(reply);
        if (reply.size() != 100) state.SkipWithError("raw echo came back wrong");
      }
    }
  }
  ws.close(beast::websocket::close_code::normal);
  state.SetItemsProcessed(state.iterations() * ECHOES);
}
BENCHMARK(RawBeastEchoes)
    ->Arg(1)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void NetWebSocketEchoes(benchmark::State& state) {
  engine::MainThread::Adopt();
  Net net;
  size_t received = 0;
  bool open = false;
  bool failed = false;
  net.NewWebSocket(WsServer().Url("/"), {{"AppId", "a"}, {"ServerId", "s"}, {"Token", "t"}},
                   [&](std::optional<std::string> data, std::string status) {
                     if (status != "success") failed = true;
                     if (data == "ready") open = true;
                     if (data && data->size() == 100) ++received;
                   });
  std::string message(100, 'm');
  // The greeting says the connection is open.
  while (!open && !failed)
    engine::MainThread::PollAndDrain();
  const int window = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int sent = 0; sent < ECHOES; sent += window) {
      size_t expected = received + static_cast<size_t>(window);
      for (int i = 0; i < window; ++i)
        net.WebSocketSend(message);
      // The frame loop without frame pacing, blocked between pieces as the raw client blocks in its
      // read: the I/O thread wakes the idle wait when a piece is handed over.
      engine::MainThread::PollAndDrain();
      while (received < expected && !failed) {
        engine::MainThread::WaitIdle(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
        engine::MainThread::PollAndDrain();
      }
    }
  }
  if (failed) state.SkipWithError("Net WebSocket failed");
  state.SetItemsProcessed(state.iterations() * ECHOES);
}
BENCHMARK(NetWebSocketEchoes)
    ->Arg(1)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  engine::MainThread::Adopt();
  benchfigures::InitializeInterleaved(argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Figure("1000 POSTs, sequential, unpaced", "NetRequestPosts", "RawCurlPosts", "<= 1.2x");
  reporter.Figure("1000 POSTs, paced 60 fps", "NetRequestPostsPaced60", "RawCurlMultiPosts", "<= 1.5x");
  for (const char* window : {"1", "50"}) {
    const std::string ours = std::string("NetWebSocketEchoes/") + window;
    const std::string raw = std::string("RawBeastEchoes/") + window;
    // Time rather than throughput, so that every ratio reads the same way: ours over the baseline.
    std::string wall = std::string("10000 WebSocket echoes, ") + window + " in flight, wall";
    std::string cpu = std::string("10000 WebSocket echoes, ") + window + " in flight, CPU";
    benchfigures::MedianReporter::Print(wall.c_str(), reporter.WallOf(ours), reporter.WallOf(raw),
                                        "<= 1.25x");
    benchfigures::MedianReporter::Print(cpu.c_str(), reporter.CpuOf(ours), reporter.CpuOf(raw), "");
  }
  benchmark::Shutdown();
  return 0;
}
