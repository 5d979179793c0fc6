// Net's two channels against the raw libraries on the same loopback servers, in one run:
//   1,000 sequential small POSTs through Net.Request  vs  the same POSTs on one raw curl easy handle
//   10,000 WebSocket echoes of 100 bytes through Net  vs  a raw synchronous Beast client
// Each benchmark runs its whole batch once per iteration; the ratios are printed at the end. Echoes
// run as strict ping-pong (latency-bound: two thread hand-offs per echo on our side) and with 50 in
// flight (throughput).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <map>
#include <thread>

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
BENCHMARK(RawBeastEchoes)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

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
      // The frame loop without frame pacing; yielding leaves the I/O thread its core on a busy machine.
      while (received < expected && !failed) {
        engine::MainThread::PollAndDrain();
        std::this_thread::yield();
      }
    }
  }
  if (failed) state.SkipWithError("Net WebSocket failed");
  state.SetItemsProcessed(state.iterations() * ECHOES);
}
BENCHMARK(NetWebSocketEchoes)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Remembers each benchmark's time per iteration so the ratios can be printed after the run. With
// --benchmark_repetitions the median of the repetitions is used (steadier on a shared machine).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      std::string name = run.run_name.function_name + "/" + run.run_name.args;
      double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[name] = perIteration;
      } else if (run.run_type == Run::RT_Iteration) {
        times[name] = perIteration;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) {
    if (medians.count(name)) return medians[name];
    return times.count(name) ? times[name] : 0.0;
  }
  std::map<std::string, double> times;
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  engine::MainThread::Adopt();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const std::string& ours, const std::string& raw) {
    double o = reporter.Time(ours);
    double r = reporter.Time(raw);
    return o > 0 && r > 0 ? o / r : 0.0;
  };
  std::printf("POSTs: Net.Request takes %.2fx the time of the raw easy handle (goal: at most 1.2x)\n",
              ratio("NetRequestPosts/", "RawCurlPosts/"));
  for (const char* window : {"1", "50"}) {
    double r = ratio(std::string("RawBeastEchoes/") + window, std::string("NetWebSocketEchoes/") + window);
    std::printf(
        "Echoes, %s in flight: Net reaches %.2fx the throughput of the raw Beast client (goal: at least "
        "0.8x)\n",
        window, r);
  }
  benchmark::Shutdown();
  return 0;
}
