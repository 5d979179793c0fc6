// Scripts using the host's list of integers: members, the 0-based indexer with its range errors, and
// conversion to and from Lua sequences; maths functions that return a velocity beside the value.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IntList_lua.h"
#include "lua/Error.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace {

// GoogleTest builds a new fixture object for each test, so a test gets its own Vm and SetUp must
// register the host types in it again. The rows of one table do share a Vm, which is why their
// variables are local.
class IntListLua : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::RegisterEngineCoreLua(vm.State());
    engine::RegisterIntListLua(vm.State());
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(vm, code); }
  // The error a chunk raises, or "" when it runs.
  std::string ErrorOf(const std::string& code) {
    // Only lua::Error becomes text; another exception type would escape and fail the test.
    try {
      vm.DoString(code);
    } catch (const lua::Error& e) {
      return e.what();
    }
    return "";
  }
  lua::Vm vm;
};

TEST_F(IntListLua, MembersBehaveAsAHostList) {
  struct Case {
    const char* code;
    const char* expected;
  };
  // List positions count from 0, so Insert(1, 9) places 9 before the 2, and Insert(3, 4) on three
  // elements appends. Remove drops just the first match: {5, 6, 5} becomes {6, 5}. ToTable returns
  // a Lua sequence, read from 1.
  const Case cases[] = {
      {"local l = Host.Engine.IntList() l:Add(4) l:Add(7) return l.Count", "2"},
      {"local l = Host.Engine.IntList({1, 2, 3}) l:Insert(1, 9) return tostring(l)", "IntList[1, 9, 2, 3]"},
      {"local l = Host.Engine.IntList({1, 2, 3}) l:Insert(3, 4) return l[3]", "4"},
      {"local l = Host.Engine.IntList({5, 6, 5}) return tostring(l:Remove(5)) .. ' ' .. tostring(l)",
       "true IntList[6, 5]"},
      {"local l = Host.Engine.IntList({5, 6}) return tostring(l:Remove(8)) .. ' ' .. l.Count", "false 2"},
      {"local l = Host.Engine.IntList({5, 6, 7}) l:RemoveAt(0) return tostring(l)", "IntList[6, 7]"},
      {"local l = Host.Engine.IntList({5, 6}) l:Clear() return l.Count .. ' ' .. #l", "0 0"},
      {"local l = Host.Engine.IntList({5, 6}) return tostring(l:Contains(6)) .. tostring(l:Contains(1))",
       "truefalse"},
      {"local l = Host.Engine.IntList({5, 6, 6}) return l:IndexOf(6) .. ' ' .. l:IndexOf(9)", "1 -1"},
      {"local l = Host.Engine.IntList({5, 6}) l[1] = 60 return l[0] + l[1]", "65"},
      {"local t = Host.Engine.IntList.FromTable({3, 4}):ToTable() return #t .. ':' .. t[1] .. ',' .. t[2]",
       "2:3,4"},
      // One list seen through two names is one list.
      {"local a = Host.Engine.IntList() local b = a b:Add(1) return a.Count", "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

TEST_F(IntListLua, BadIndicesAreErrorsNamingTheValidRange) {
  struct Case {
    const char* code;
    const char* message;
  };
  // The valid range depends on the operation. With one element, RemoveAt(1) fails because it needs
  // an existing element, while Insert could still take an index equal to the count, so its row
  // uses 3.
  const Case cases[] = {
      {"local l = Host.Engine.IntList({1, 2}) return l[2]",
       "index 2 is out of range: valid indices are 0 to 1"},
      {"local l = Host.Engine.IntList({1, 2}) return l[-1]", "index -1 is out of range"},
      {"local l = Host.Engine.IntList() l[0] = 1", "index 0 is out of range: the list is empty"},
      {"local l = Host.Engine.IntList({1}) l:RemoveAt(1)",
       "index 1 is out of range: valid indices are 0 to 0"},
      {"local l = Host.Engine.IntList({1}) l:Insert(3, 1)", "index 3 is out of range"},
      {"local l = Host.Engine.IntList() l:Add(1.5)", "no integer representation"},
      {"local l = Host.Engine.IntList() l.Nope = 1", "cannot set 'Nope'"},
  };
  for (const Case& c : cases) {
    std::string error = ErrorOf(c.code);
    // A substring match lets the error carry other text around the message. A script that raises
    // nothing gives "", in which no message is found, so it fails too.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " gave: " << error;
  }
}

TEST_F(IntListLua, SmoothDampGivesTheNewVelocityAsASecondResult) {
  // The nil leaves the fifth argument unset so that the sixth, the 0.1 time step, can be given.
  // The old velocity goes in as the third argument and the new one comes back as the second
  // result.
  EXPECT_EQ(Eval("local v, vel = Host.Engine.Mathf.SmoothDamp(0, 100, 0, 1, nil, 0.1) "
                 "return string.format('%.2f %.2f', v, vel)"),
            "1.73 32.76");
  // The same move of 100, laid along the x axis, must give the same numbers as the scalar form.
  EXPECT_EQ(Eval("local V = Host.Engine.Vector3 "
                 "local v, vel = V.SmoothDamp(V(0, 0, 0), V(100, 0, 0), V.zero, 1, nil, 0.1) "
                 "return string.format('%.2f %.2f', v.x, vel.x)"),
            "1.73 32.76");
  // The target is 5 away, so a step of 2.5 covers half the way: (1.5, 2).
  EXPECT_EQ(
      Eval("local V = Host.Engine.Vector2 local v = V.MoveTowards(V(0, 0), V(3, 4), 2.5) return tostring(v)"),
      "(1.50, 2.00)");
  // 100 lies between 64 and 128 and is nearer to 128, by 28 against 36.
  EXPECT_EQ(Eval("return tostring(Host.Engine.Mathf.ClosestPowerOfTwo(100)) .. ' ' .. "
                 "tostring(Host.Engine.Mathf.IsPowerOfTwo(64))"),
            "128 true");
}

}  // namespace
