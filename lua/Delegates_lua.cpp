// Host.Lua.<shape>: each delegate shape of lua/Delegates.h as a host object holding the callback.
#include "lua/Delegates_lua.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "lua/Binding.h"

namespace lua {
namespace {

// A host callback of shape F, as host code holds it.
template <typename F>
struct Delegate {
  F fn;
};

template <typename F, typename... A>
void RegisterShape(lua_State* L, const char* name) {
  using D = Delegate<F>;
  auto invoke = [](D& d, A... args) {
    if (!d.fn) throw std::invalid_argument("the delegate holds no function");
    return d.fn(std::move(args)...);
  };
  Class<D>(L, std::string("Lua.") + name)
      .ByReference()
      .Function("New", [](F fn) { return std::make_shared<D>(D{std::move(fn)}); })
      .Method("Invoke", invoke)
      .Metamethod("__call", invoke);
}

}  // namespace

void RegisterDelegatesLua(lua_State* L) {
  RegisterShape<Action>(L, "Action");
  RegisterShape<ActionString, std::string>(L, "ActionString");
  RegisterShape<ActionStringString, std::string, std::string>(L, "ActionStringString");
  RegisterShape<ActionDouble, double>(L, "ActionDouble");
  RegisterShape<ActionBool, bool>(L, "ActionBool");
  RegisterShape<FuncDoubleDoubleDouble, double, double>(L, "FuncDoubleDoubleDouble");
  // The UI action is the shape of Action under the name UI code declares.
  lua_getglobal(L, "Host");
  lua_getfield(L, -1, "Lua");
  lua_getfield(L, -1, "Action");
  detail::SetAtPath(L, "Lua.UiAction");
  lua_pop(L, 2);
}

}  // namespace lua
