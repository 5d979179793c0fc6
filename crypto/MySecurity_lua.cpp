// Script binding of MySecurity: scripts encrypt and decrypt with the same functions as the loader.
#include "crypto/MySecurity_lua.h"

#include <string>
#include <string_view>

#include "crypto/MySecurity.h"
#include "lua/Binding.h"

namespace MyUtils {

void RegisterMySecurityLua(lua_State* L) {
  // Scripts hand over strings, so encryption takes the text form of the bytes.
  lua::Class<MySecurity>(L, "MyUtils.MySecurity")
      .Function("AesEncrypt", [](std::string_view bytes,
                                 const std::string& key) { return MySecurity::AesEncrypt(bytes, key); })
      .Function("AesDecrypt", &MySecurity::AesDecrypt);
}

}  // namespace MyUtils
