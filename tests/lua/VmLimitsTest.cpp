// The machine's guards against runaway scripts: the deadline and the process's stop request, checked
// by an instruction-count hook on a clock the test drives, and the memory limit.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "lua/Binding.h"

namespace {

using Clock = lua::Vm::Clock;

class VmLimitsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    lua::Vm::ClearStopRequest();
    engine::Settings::Clear();
  }

  // The first result of `code`.
  template <typename T>
  T Result(lua::Vm& vm, const std::string& code) {
    auto results = vm.DoString(code);
    lua_State* L = vm.State();
    results.at(0).Push(L);
    T value = lua::Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return value;
  }

  // Runs code that must fail; returns the Lua error text.
  std::string Failure(lua::Vm& vm, const std::string& code) {
    try {
      vm.DoString(code);
    } catch (const lua::Error& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error from: " << code;
    return {};
  }
};

// A script that never returns to the host, however it loops, ends with an error naming the cause;
// once the cause is cleared the same machine runs scripts again.
TEST_F(VmLimitsTest, ARunawayScriptStopsAtTheDeadlineOrOnAStopRequest) {
  const char* loops[] = {
      "while true do end",
      "while true do pcall(function() while true do end end) end",
      "local co = coroutine.wrap(function() while true do end end) co()",
      "Host.Test.CallBack(function() while true do end end)",
  };
  struct Cause {
    const char* name;
    double deadline;
    // The test's clock, consulted by the hook: it moves 100 ms at every look.
    std::function<void(int looks)> onLook;
    const char* message;
  };
  const Cause causes[] = {
      {"deadline", 1, [](int) {}, "script stopped: ran past its deadline of 1 s"},
      {"stop request", 1000,
       [](int looks) {
         if (looks == 3) lua::Vm::RequestStop();
       },
       "script stopped: the process is terminating"},
  };
  for (const Cause& cause : causes) {
    for (const char* loop : loops) {
      SCOPED_TRACE(std::string(cause.name) + ": " + loop);
      lua::Vm vm;
      lua::SetFunction(vm.State(), "Test.CallBack",
                       [](const std::function<void()>& callback) { callback(); });
      Clock::time_point now{};
      int looks = 0;
      vm.SetClock([&] {
        cause.onLook(++looks);
        return now += std::chrono::milliseconds(100);
      });
      vm.SetDeadline(cause.deadline);
      std::string error = Failure(vm, loop);
      EXPECT_NE(error.find(cause.message), std::string::npos) << error;
      EXPECT_LT(looks, 100);

      vm.ClearDeadline();
      lua::Vm::ClearStopRequest();
      EXPECT_EQ(Result<int>(vm, "local n = 0 for i = 1, 100000 do n = n + 1 end return n"), 100000);
    }
  }
}

TEST_F(VmLimitsTest, AScriptWithinItsDeadlineRunsToItsEnd) {
  lua::Vm vm;
  Clock::time_point now{};
  vm.SetClock([&] { return now; });
  vm.SetDeadline(1);
  EXPECT_EQ(Result<int>(vm, "local n = 0 for i = 1, 1000000 do n = n + 1 end return n"), 1000000);
  EXPECT_FALSE(vm.DeadlinePassed());
  now += std::chrono::seconds(1);
  EXPECT_TRUE(vm.DeadlinePassed());
}

TEST_F(VmLimitsTest, TheMemoryLimitComesFromTheSettings) {
  struct Case {
    const char* value;
    size_t limit;
  };
  const Case cases[] = {
      {nullptr, size_t{1024} << 20},
      {"64", size_t{64} << 20},
      {"0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    engine::Settings::Clear();
    if (c.value) engine::Settings::Set("lua.memoryLimitMiB", c.value);
    lua::Vm vm;
    EXPECT_EQ(vm.memoryLimit(), c.limit);
  }
}

// A script that eats memory fails at the limit; the machine collects what it left and goes on.
TEST_F(VmLimitsTest, AScriptThatEatsMemoryFailsAtTheLimit) {
  lua::Vm vm;
  vm.SetMemoryLimit(size_t{16} << 20);
  std::string error = Failure(vm, "local t = {} while true do t[#t + 1] = string.rep('x', 1 << 16) end");
  EXPECT_NE(error.find("not enough memory: the scripts' memory limit of 16 MiB is reached"),
            std::string::npos)
      << error;
  vm.DoString("collectgarbage()");
  EXPECT_LT(vm.memoryInUse(), size_t{1} << 20);
  EXPECT_EQ(Result<int>(vm, "return #string.rep('x', 1 << 20)"), 1 << 20);
}

// Host code a script calls is never cut short by the limit (a memory error would jump over its
// frames, leaking what they hold); running out of memory in host code is a Lua error the script sees.
TEST_F(VmLimitsTest, HostCodeIsNotCutShortByTheLimitAndItsOwnShortageIsALuaError) {
  lua::Vm vm;
  lua_State* L = vm.State();
  lua::SetFunction(L, "Test.Many", [] { return std::vector<std::string>(2000, std::string(1000, 'x')); });
  lua::SetFunction(L, "Test.Exhaust", []() -> int { throw std::bad_alloc(); });
  vm.DoString("collectgarbage()");
  vm.SetMemoryLimit(vm.memoryInUse() + (size_t{256} << 10));
  EXPECT_EQ(Result<int>(vm, "return #Host.Test.Many()"), 2000);
  EXPECT_EQ(Result<std::string>(vm, "return select(2, pcall(function() return Host.Test.Exhaust() end))"),
            "(host):1: out of memory in host code");
}

}  // namespace
