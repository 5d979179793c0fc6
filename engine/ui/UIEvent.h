// A list of listeners called in the order they were added (a button's onClick, a toggle's
// onValueChanged). Listeners added or removed while the event runs take effect from the next run.
// A listener may carry a key (a script function's identity) so that it can be removed by that key.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener, const void* key = nullptr) {
    int id = ++nextId_;
    listeners_.push_back({id, key, std::move(listener)});
    return id;
  }
  void RemoveListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; }),
        listeners_.end());
  }
  // Removes the first listener added with `key`; false when there is none.
  bool RemoveListenerByKey(const void* key) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [key](const Entry& e) { return key != nullptr && e.key == key; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    std::vector<Entry> snapshot = listeners_;
    for (auto& entry : snapshot) {
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    int id;
    const void* key;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace engine
