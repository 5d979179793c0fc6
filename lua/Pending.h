// Work a script is still waiting for (running Lua routines, requests in flight with Lua callbacks).
// The script runner keeps the frame loop going while any is pending; hold a Pending::Token for as
// long as a script's callback may still be called.
#pragma once

#include <atomic>

namespace lua {

class Pending {
 public:
  class Token {
   public:
    Token() { Count().fetch_add(1); }
    ~Token() { Count().fetch_sub(1); }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
  };
  // Number of live tokens.
  static int Active() { return Count().load(); }

 private:
  static std::atomic<int>& Count() {
    static std::atomic<int> count{0};
    return count;
  }
};

}  // namespace lua
