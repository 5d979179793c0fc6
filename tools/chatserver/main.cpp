// chatserver: the demo's chat room on loopback. Prints the address it serves once it listens and
// runs until SIGINT or SIGTERM.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>

#include <pthread.h>

#include "tools/chatserver/ChatServer.h"

int main(int argc, char** argv) {
  CLI::App app{"A chat room on loopback speaking the shell's chat protocol over WebSocket"};
  chatserver::ChatServerOptions options;
  int history = 45;
  app.add_option("--port", options.port, "Port (0 picks a free one; the address is printed)");
  app.add_option("--app-id", options.appId, "Required AppId header value (default: any non-empty)");
  app.add_option("--server-id", options.serverId, "Required ServerId header value (default: any non-empty)");
  app.add_option("--token", options.token, "Required Token header value (default: any non-empty)");
  app.add_option("--history", history, "Messages the room starts with")->check(CLI::NonNegativeNumber);
  app.add_option("--page", options.maxPage, "Most messages in one history page")->check(CLI::PositiveNumber);
  app.add_option("--bot-every", options.botEverySeconds, "Seconds between the bot's messages (0: no bot)")
      ->check(CLI::NonNegativeNumber);
  CLI11_PARSE(app, argc, argv);
  options.history = chatserver::ChatServer::SampleHistory(history);

  // Block the stop signals before the server thread starts, so only sigwait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    chatserver::ChatServer server(options);
    int bound = server.Start();
    fmt::print("chat room at ws://127.0.0.1:{}/\n", bound);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
  } catch (const std::exception& e) {
    fmt::print(stderr, "chatserver: {}\n", e.what());
    return 1;
  }
  return 0;
}
