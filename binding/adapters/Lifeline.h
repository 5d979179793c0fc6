// Widget events outlive the adapters that listen to them (nothing unsubscribes, and a widget may
// stay when its adapter is destroyed), so every listener an adapter hands to a widget is guarded by
// the adapter's lifeline and does nothing once the adapter is destroyed or gone.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Object.h"

namespace Morvel {

class Lifeline {
 public:
  // `owner` is the adapter itself: a destroyed component may still be held (by scripts, say) and
  // must report nothing either.
  template <typename F>
  auto Guard(const engine::Object* owner, F call) const {
    return [alive = std::weak_ptr<const char>(token_), owner, call = std::move(call)](auto&&... args) {
      if (!alive.expired() && !owner->IsDestroyed()) call(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace Morvel
