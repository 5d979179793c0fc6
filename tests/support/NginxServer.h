// Debian's nginx as a stock static web server for tests: it serves a folder on 127.0.0.1 at a free
// port, the way a CDN or a plain web host would serve patch content. It runs as a child process in
// the foreground, single-process, with a configuration written into its own work folder (pid file,
// logs and temporary paths there too, so no root is needed), and is killed when stopped. Its access
// log shows every request it answered.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class NginxServer {
 public:
  // The nginx executable, or empty when it is not installed.
  static std::string Executable();

  // Writes the configuration that serves `root` into `workFolder` (created) and starts the server.
  // Throws std::runtime_error, with nginx's own error log, when it does not come up.
  NginxServer(std::filesystem::path root, std::filesystem::path workFolder);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // Kills the server: connections are dropped, new ones refused. Nothing happens when it is stopped.
  void Stop();
  // Starts it again on the same port (after Stop).
  void Start();
  bool running() const { return pid_ > 0; }

  unsigned short port() const { return port_; }
  // "http://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;

  // One line of the access log: the status answered and the request target (path and query).
  struct Hit {
    int status = 0;
    std::string target;
  };
  // Every request answered so far, in order, across restarts.
  std::vector<Hit> Hits() const;
  // Requests answered for `target`, or those answered for it with `status` only.
  int Requests(const std::string& target, int status = 0) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path work_;
  unsigned short port_ = 0;
  pid_t pid_ = -1;
  // While stopped, a bound but not listening socket holds the port, so no other test's server or
  // client takes it before the restart; connections are still refused.
  int placeholder_ = -1;
};

}  // namespace testsupport
