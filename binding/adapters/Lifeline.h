// Widget events outlive the adapters that listen to them (nothing unsubscribes, and a widget may
// stay when its adapter is destroyed), so every listener an adapter hands to a widget is guarded by
// the adapter's lifeline and does nothing once the adapter is gone.
#pragma once

#include <memory>
#include <utility>

namespace Morvel {

class Lifeline {
 public:
  template <typename F>
  auto Guard(F call) const {
    return [alive = std::weak_ptr<const char>(token_), call = std::move(call)](auto&&... args) {
      if (!alive.expired()) call(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace Morvel
