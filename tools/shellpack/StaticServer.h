// A small static file server on loopback (`shellpack serve`, and the patch server of tests and the
// demo). It serves regular files below its root and refuses any path that would leave it.
#pragma once

#include <memory>
#include <string>

namespace shellpack {

class StaticServer {
 public:
  explicit StaticServer(std::string root);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  // Binds 127.0.0.1:`port` (0 picks a free port) and serves on a thread of its own; returns the bound
  // port. Throws std::runtime_error when the root is no folder or the port cannot be bound.
  int Start(int port);
  // Stops serving and joins the thread; safe to call twice.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace shellpack
