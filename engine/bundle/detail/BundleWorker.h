// The bundle worker: one background thread that does the file work of asynchronous bundle opening, in
// request order. It lives for the whole process, like the bundles it opens.
#pragma once

#include <functional>

namespace engine::detail {

class BundleWorker {
 public:
  // Thread-safe: runs `job` on the worker thread after the jobs queued before it.
  static void Run(std::function<void()> job);
};

}  // namespace engine::detail
