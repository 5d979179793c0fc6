// The static server. Requests are mapped onto the root only after the path has been checked segment by
// segment and the resolved file is confirmed to lie inside the root (symbolic links included).
#include "tools/shellpack/StaticServer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace fs = std::filesystem;

namespace shellpack {
namespace {

// Serves the regular files below one root folder over HTTP on 127.0.0.1. Start resolves the root,
// registers a handler for GET requests, binds the port and then listens on a thread of its own;
// Stop ends that thread, and the destructor calls it. The handler checks the request text with
// SafeRequestPath, resolves the path on disk and checks the result again with Inside, since a
// symbolic link can lead out without any "..".
bool SafeRequestPath(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos) {
    return false;
  }
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Whole parts are compared: "/a/../b" is refused, while "/a..b" passes.
    std::string_view part(path.data() + start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Compares part by part rather than as text, so /srv/database does not count as inside /srv/data.
bool Inside(const fs::path& root, const fs::path& file) {
  auto r = root.begin(), f = file.begin();
  for (; r != root.end(); ++r, ++f) {
    if (f == file.end() || *r != *f) return false;
  }
  return true;
}

}  // namespace

struct StaticServer::Impl {
  fs::path root;
  httplib::Server server;
  std::thread thread;
};

StaticServer::StaticServer(std::string root) : impl_(std::make_unique<Impl>()) {
  impl_->root = std::move(root);
}

// Destroying a thread that is still joinable would end the process, so it is joined first.
StaticServer::~StaticServer() {
  Stop();
}

int StaticServer::Start(int port) {
  std::error_code ec;
  fs::path root = fs::canonical(impl_->root, ec);
  if (ec || !fs::is_directory(root))
    throw std::runtime_error("'" + impl_->root.string() + "' is not a folder");
  impl_->server.Get(R"(/.*)", [root](const httplib::Request& req, httplib::Response& res) {
    if (!SafeRequestPath(req.path)) {
      res.status = 403;
      res.set_content("paths with \"..\" are refused\n", "text/plain");
      return;
    }
    std::error_code ec;
    // The leading slash is dropped because joining an absolute path would replace the root.
    // weakly_canonical accepts a missing file, which can then be answered with 404.
    fs::path file = fs::weakly_canonical(root / req.path.substr(1), ec);
    if (ec || !Inside(root, file) || !fs::is_regular_file(file, ec)) {
      res.status = Inside(root, file) ? 404 : 403;
      res.set_content(res.status == 404 ? "not found\n" : "refused\n", "text/plain");
      return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), {});
    res.set_content(body, file.extension() == ".json" ? "application/json" : "application/octet-stream");
  });
  int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1") : port;
  if (port != 0 && !impl_->server.bind_to_port("127.0.0.1", port)) bound = -1;
  if (bound <= 0)
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + "; pick another --port");
  // The port is bound before the thread starts, so a failure reaches the caller as an exception.
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  return bound;
}

void StaticServer::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->server.stop();
  impl_->thread.join();
}

}  // namespace shellpack
