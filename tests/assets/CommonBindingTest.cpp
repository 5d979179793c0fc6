// Scripts reaching MyUtils.Common and the patch list records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Common_lua.h"
#include "engine/core/Log.h"
#include "lua/Binding.h"

namespace {

// Each test gets its own Lua state with the Common bindings registered, and gathers what the
// engine logs as errors, so it can check both a script's result and its complaints.
class CommonBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MyUtils::RegisterCommonLua(vm.State());
    // The callback captures this fixture, so TearDown has to put the previous one back. Otherwise
    // a later log call would reach a destroyed object.
    previous = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Error) errors.push_back(message);
        });
  }
  void TearDown() override { engine::Debug::SetLogCallback(previous); }

  std::string Text(const std::string& expression) {
    auto results = vm.DoString("return " + expression);
    lua_State* L = vm.State();
    // Push leaves the value on the Lua stack, where index -1 reads it. The text is held in a
    // std::string before the pop, because Lua may collect its own copy once nothing refers to it.
    results.at(0).Push(L);
    std::string text = lua::Stack<std::string>::Get(L, -1);
    lua_pop(L, 1);
    return text;
  }

  lua::Vm vm;
  std::vector<std::string> errors;
  engine::Debug::Callback previous;
};

TEST_F(CommonBindingTest, StrReplaceFillsPlaceholdersInOrderSoLaterOnesChain) {
  struct Case {
    const char* call;
    const char* expected;
  };
  // With {'#1#', 'x'}, '#0#' first becomes '#1#', and the pass for the second argument turns that
  // into 'x'. Arguments may come as a table or one by one, and a number is filled in as text, at
  // every occurrence of its placeholder.
  const Case cases[] = {
      {"StrReplace('#0#-#1#', {'a', 'b'})", "a-b"}, {"StrReplace('#0#', {'#1#', 'x'})", "x"},
      {"StrReplace('#0#-#1#', 'a', 'b')", "a-b"},   {"StrReplace('#1# #0#', {})", "#1# #0#"},
      {"StrReplace('#0##0#', {7})", "77"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(std::string("Host.MyUtils.Common.") + c.call), c.expected) << c.call;
  }
}

TEST_F(CommonBindingTest, HashPairsArgumentsAndRejectsOddCountsAndRepeatedKeys) {
  EXPECT_EQ(
      Text("(function() local h = Host.MyUtils.Common.Hash('a', 1, 2, 'two'); return h.a .. h[2] end)()"),
      "1two");
  EXPECT_EQ(Text("tostring(next(Host.MyUtils.Common.Hash()))"), "nil");
  // An odd count logs an error and returns no value at all. select('#') tells this apart from a
  // returned nil, which would count as 1.
  EXPECT_EQ(Text("select('#', Host.MyUtils.Common.Hash('a', 1, 'b'))"), "0");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Tween Error: Hash requires an even number of arguments!");
  struct Bad {
    const char* args;
    const char* message;
  };
  // The key number counts pairs from 1, so the second 'b' is key #3. A key given with nil still
  // counts as used, and 1 and 1.0 are the same key to Lua.
  const Bad bad[] = {
      {"'a', 1, 'a', 2", "same key has already been added (key #2, 'a')"},
      {"'a', nil, 'a', 2", "same key has already been added (key #2, 'a')"},
      {"'a', nil, 'b', false, 'b', 3", "(key #3, 'b')"},
      {"1, nil, 1.0, 2", "(key #2, '1.0')"},
      {"nil, 1", "key #1 is nil"},
      {"0/0, 1", "key #1 is NaN"},
  };
  for (const Bad& b : bad) {
    try {
      vm.DoString(std::string("Host.MyUtils.Common.Hash(") + b.args + ")");
      // Reached only when the script did not throw, so accepted arguments fail the test.
      ADD_FAILURE() << b.args << ": accepted";
    } catch (const lua::Error& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << b.args << ": " << e.what();
    }
  }
  // A nil value keeps its key out of the table, as a Lua table cannot hold it.
  EXPECT_EQ(
      Text("(function() local h = Host.MyUtils.Common.Hash('a', nil, 'b', 2); return tostring(h.a) .. h.b "
           "end)()"),
      "nil2");
}

TEST_F(CommonBindingTest, ScriptsFindTheBodyCipherInCommon) {
  EXPECT_EQ(Text("Host.MyUtils.Common.AesEncrypt('hello', '0123456789abcdef')"), "zeROJ1tBZSD77+YTfY6QRw==");
  EXPECT_EQ(Text("Host.MyUtils.Common.AesDecrypt('zeROJ1tBZSD77+YTfY6QRw==', '0123456789abcdef')"), "hello");
  EXPECT_EQ(Text("tostring(Host.MyUtils.Common.AesDecrypt('', '0123456789abcdef'))"), "nil");
}

TEST_F(CommonBindingTest, PatchRecordsAreReadableAndWritable) {
  EXPECT_EQ(Text("(function() local p = Host.MyUtils.Patch(); p.version = '1.0.3';"
                 " local ab = Host.MyUtils.ABObj(); ab.ABName = 'ui.ab'; p.abList = {ab};"
                 " return Host.MyUtils.Patch.FromJson(p:ToJson()).abList[1].ABName .. p.version end)()"),
            "ui.ab1.0.3");
  EXPECT_EQ(Text("tostring(Host.MyUtils.ABObj().Hash)"), "nil");
  // The constructor taking every field, in declaration order.
  EXPECT_EQ(
      Text("Host.MyUtils.Patch('1.0.4', {Host.MyUtils.ABObj('ui.ab', 'ab/9f', {'fonts.ab'})}):ToJson()"),
      R"({"version":"1.0.4","abList":[{"ABName":"ui.ab","Hash":"ab/9f","Dependencies":["fonts.ab"]}]})");
  // A nil hash and a left-out one are both taken, and the left-out field reads as nil.
  EXPECT_EQ(Text("Host.MyUtils.ABObj('ui.ab', nil, {}).ABName .. tostring(Host.MyUtils.ABObj('ui.ab').Hash)"),
            "ui.abnil");
}

}  // namespace
