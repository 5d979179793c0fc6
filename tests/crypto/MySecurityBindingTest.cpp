// Scripts reaching the script cipher through Host.MyUtils.MySecurity.
#include "crypto/MySecurity_lua.h"

#include <gtest/gtest.h>

#include <string>

#include "lua/Binding.h"

namespace {

// Encrypts and decrypts a script text through the Lua binding, then checks that undecodable text
// surfaces as a Lua error.
TEST(MySecurityBinding, ScriptCipherRoundTripsAndBadTextIsALuaError) {
  lua::Vm vm;
  MyUtils::RegisterMySecurityLua(vm.State());
  auto results = vm.DoString(
      "return Host.MyUtils.MySecurity.AesDecrypt(Host.MyUtils.MySecurity.AesEncrypt('print(1)\\0',"
      " '0123456789abcdef'), '0123456789abcdef')");
  lua_State* L = vm.State();
  results.at(0).Push(L);
  // Nine bytes are expected: eight for print(1) and the zero byte, which must survive both
  // crossings between Lua and C++.
  EXPECT_EQ(lua::Stack<std::string>::Get(L, -1), std::string("print(1)\0", 9));
  lua_pop(L, 1);
  EXPECT_THROW(vm.DoString("Host.MyUtils.MySecurity.AesDecrypt('not base64!', '0123456789abcdef')"),
               lua::Error);
}

}  // namespace
