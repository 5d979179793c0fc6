// Starting, watching and stopping a stock nginx for a test.
#include "tests/support/NginxServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace fs = std::filesystem;
namespace {

// Runs nginx as a child process that serves one folder on a loopback port, and reads its access
// log to tell what was requested. Construction picks the port, writes the configuration and starts
// the child. Start returns once the port accepts connections; Stop kills the child and then binds
// a placeholder socket to hold the port. pid_ and placeholder_ carry this state between Start,
// Stop and the destructor. The port stays the same for the object's lifetime, so URLs handed out
// earlier work again after a restart.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Port and address are stored in network byte order. Port 0 tells bind to choose a free port,
// which FreePort relies on.
sockaddr_in Loopback(unsigned short port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port the system just handed out and took back: free unless someone takes it in the meantime.
unsigned short FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("nginx: cannot open a socket to find a free port");
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // getsockname overwrites the address with the one actually bound, which is how the chosen port
  // becomes known.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw std::runtime_error("nginx: cannot find a free port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// A completed connect shows that something is listening. A socket that is bound but not listening,
// like the placeholder, refuses it, so the probe cannot mistake the placeholder for the server.
bool Accepts(unsigned short port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address = Loopback(port);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

// Tries /usr/sbin first, since an ordinary user's PATH may omit it, then the PATH folders in
// order; the first executable file wins. Empty PATH entries are skipped.
std::string NginxServer::Executable() {
  std::vector<fs::path> candidates = {"/usr/sbin/nginx"};
  if (const char* path = std::getenv("PATH")) {
    std::istringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (!dir.empty()) candidates.push_back(fs::path(dir) / "nginx");
  }
  for (const fs::path& candidate : candidates) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

NginxServer::NginxServer(fs::path root, fs::path workFolder)
    : root_(std::move(root)), work_(std::move(workFolder)), port_(FreePort()) {
  fs::create_directories(work_);
  // Single-process and in the foreground, so the child is the server and killing it stops it all;
  // every path nginx would otherwise take from its build (logs, temporary bodies) points into the
  // work folder. The access log is written line by line, as requests are answered.
  std::ofstream(work_ / "nginx.conf") << "daemon off;\n"
                                      << "master_process off;\n"
                                      << "worker_processes 1;\n"
                                      << "pid " << (work_ / "nginx.pid").string() << ";\n"
                                      << "error_log " << (work_ / "error.log").string() << " warn;\n"
                                      << "events { worker_connections 64; }\n"
                                      << "http {\n"
                                      << "  default_type application/octet-stream;\n"
                                      << "  log_format hits '$status $request_uri';\n"
                                      << "  access_log " << (work_ / "access.log").string() << " hits;\n"
                                      << "  client_body_temp_path " << (work_ / "body").string() << ";\n"
                                      << "  proxy_temp_path " << (work_ / "proxy").string() << ";\n"
                                      << "  fastcgi_temp_path " << (work_ / "fastcgi").string() << ";\n"
                                      << "  uwsgi_temp_path " << (work_ / "uwsgi").string() << ";\n"
                                      << "  scgi_temp_path " << (work_ / "scgi").string() << ";\n"
                                      << "  server {\n"
                                      << "    listen 127.0.0.1:" << port_ << ";\n"
                                      << "    root " << root_.string() << ";\n"
                                      << "    location / { }\n"
                                      << "  }\n"
                                      << "}\n";
  // The temporary stream above is destroyed at the end of its statement, so the configuration is
  // flushed and closed before nginx reads it.
  Start();
}

// Stop leaves a placeholder socket behind when it kills a running server, so the socket is closed
// after it.
NginxServer::~NginxServer() {
  Stop();
  if (placeholder_ >= 0) ::close(placeholder_);
}

void NginxServer::Start() {
  if (running()) return;
  const std::string executable = Executable();
  if (executable.empty()) throw std::runtime_error("nginx is not installed");
  const std::string prefix = work_.string() + "/";
  const std::string config = (work_ / "nginx.conf").string();
  const std::string startupLog = (work_ / "error.log").string();
  const std::string output = (work_ / "output.log").string();
  // -e sets the error log for the time before the configuration has been read, when nginx would
  // otherwise use its built-in path.
  std::vector<std::string> args = {executable, "-p", prefix, "-c", config, "-e", startupLog};
  // These pointers refer into the strings of `args`, which must stay unchanged until execv.
  // Building them before the fork spares the child any allocation.
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("nginx: fork failed");
  if (pid == 0) {
    // Closes the child's copy only; the parent's copy goes on holding the port.
    if (placeholder_ >= 0) ::close(placeholder_);
    // Appends, so output from earlier starts is kept.
    int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
    // from the test process, and the parent notices the exit in its wait loop.
    _exit(127);
  }
  pid_ = pid;

  // Up once it accepts connections; a server that exits or takes too long fails the start.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Accepts(port_)) {
    int status = 0;
    // With WNOHANG the call returns 0 while the child lives and its pid once it has exited. The
    // child is then reaped, so pid_ is cleared to keep a later Stop from signalling a pid the
    // system may have reused.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("nginx exited at start:\n" + ReadFile(work_ / "error.log") +
                               ReadFile(work_ / "output.log"));
    }
    if (std::chrono::steady_clock::now() > giveUp) {
      // Kills and reaps the child first, so a failed start leaves no process behind.
      Stop();
      throw std::runtime_error("nginx did not accept connections in time:\n" + ReadFile(work_ / "error.log"));
    }
    std::this_thread::yield();
  }
  // Released only now that nginx is listening, so the port is held throughout the restart.
  if (placeholder_ >= 0) {
    ::close(placeholder_);
    // Marks it as closed, so that the destructor does not close the same descriptor number again.
    placeholder_ = -1;
  }
}

void NginxServer::Stop() {
  if (!running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Waits until the process is really gone, and its listening socket with it, before the port is
  // bound again below.
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // Both sockets reuse the address and this one never listens, so nginx can bind beside it later.
  placeholder_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (placeholder_ < 0) return;
  int on = 1;
  // Must precede bind to have an effect. It also lets the bind succeed while old connections on
  // this port linger in TIME_WAIT.
  setsockopt(placeholder_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(placeholder_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(placeholder_);
    placeholder_ = -1;
  }
}

std::string NginxServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Splits each line at its first space, matching the configured log format: "200 /a.bin?v=1" gives
// status 200 and target "/a.bin?v=1". A log that does not exist reads as empty and gives no hits.
std::vector<NginxServer::Hit> NginxServer::Hits() const {
  std::vector<Hit> hits;
  std::istringstream lines(ReadFile(work_ / "access.log"));
  for (std::string line; std::getline(lines, line);) {
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    hits.push_back({std::atoi(line.substr(0, space).c_str()), line.substr(space + 1)});
  }
  return hits;
}

// Reads the log afresh on each call. The target must match in full, query included, and status 0
// stands for any status: after a 200 and a 404 for /a, Requests("/a") is 2 and Requests("/a", 404)
// is 1.
int NginxServer::Requests(const std::string& target, int status) const {
  int n = 0;
  for (const Hit& hit : Hits())
    n += hit.target == target && (status == 0 || hit.status == status) ? 1 : 0;
  return n;
}

}  // namespace testsupport
