// Morvel::Context: the creator from the module, the record of attached views, disposal.
#include "binding/Context.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "lua/Binding.h"

namespace Morvel {

namespace {
bool IsFunction(const lua::Value& v) {
  // The value is tested first, so an empty one is simply not a function and its type is not asked
  // for.
  return v && v.Type() == LUA_TFUNCTION;
}
}  // namespace

lua::Vm& Context::Machine() const {
  // Dispose clears luaEnv too, so a missing machine has two possible causes; disposed_ decides
  // which message the caller gets.
  if (lua::Vm* vm = luaEnv.get()) return *vm;
  if (disposed_)
    throw lua::Error("this binding context has been disposed; get a live one from ContextManager.Get");
  throw lua::Error(
      "the Lua machine of this binding context has been closed; make the context again in a live machine");
}

void Context::PrepareCreator(lua::VmRef env) {
  // Without a given machine the context makes one: ownLuaEnv_ owns it, while luaEnv merely refers
  // to it, as it does to a machine passed in.
  if (env == nullptr) {
    ownLuaEnv_ = std::make_unique<lua::Vm>();
    env = lua::VmRef(*ownLuaEnv_);
    disposeLuaEnv = true;
  }
  luaEnv = std::move(env);
  // Running the chunk loads the module through require and yields its `new`. A chunk that returns
  // nothing is handled like one that returns a non-function.
  auto results = Machine().DoString(INIT_CHUNK, INIT_CHUNK_NAME);
  lua::Value newFn = results.empty() ? lua::Value() : results.front();
  if (!IsFunction(newFn)) {
    throw lua::Error(
        "the binding module \"morvel\" has no function `new`; it must return a table with new(vmName)");
  }
  // The closure holds a Lua function of this machine, which is why Dispose drops creator before
  // the machine.
  creator = [newFn](const std::string& vmName) { return lua::Call<lua::Value>(newFn, vmName); };
}

Context::Context(const std::string& vmName, lua::VmRef env) {
  PrepareCreator(std::move(env));
  attach = creator(vmName);
  if (!IsFunction(attach)) {
    throw lua::Error("the binding module's new(\"" + vmName + "\") returned no attach function");
  }
}

Context::Context(lua::VmRef env) {
  PrepareCreator(std::move(env));
  lua_State* L = Machine().State();
  lua_newtable(L);
  // The value keeps its own hold on the table, so the stack copy can be popped and the stack is
  // left balanced.
  options = lua::Value(L, -1);
  lua_pop(L, 1);
}

Context::Context(const lua::Value& compiled, lua::VmRef env) {
  PrepareCreator(std::move(env));
  // The compiled function runs once, here, without arguments. attach stays empty, so Attach
  // refuses views on such a context.
  options = lua::Call<lua::Value>(compiled);
}

Context::~Context() = default;

lua::Value Context::Compile(const std::string& script) {
  lua_State* L = Machine().State();
  // Loading compiles without running. Lua leaves one value on the stack either way, the function
  // or the error, and each path pops it.
  if (luaL_loadbuffer(L, script.data(), script.size(), "chunk") != LUA_OK) {
    std::string message =
        lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
    lua_pop(L, 1);
    throw lua::Error(message);
  }
  lua::Value fn(L, -1);
  lua_pop(L, 1);
  return fn;
}

bool Context::IsAttached(const std::shared_ptr<engine::GameObject>& view) const {
  // Views are compared by pointer, so two objects with the same name are different entries.
  return std::any_of(detachs.begin(), detachs.end(), [&](const auto& entry) { return entry.first == view; });
}

void Context::Attach(const std::shared_ptr<engine::GameObject>& view, bool throwIfFound) {
  if (IsAttached(view)) {
    if (throwIfFound) {
      throw engine::InvalidOperationException("the view \"" + (view ? view->name() : std::string("none")) +
                                              "\" is already attached to this context; detach it first");
    }
    return;
  }
  // A closed machine says so, rather than passing for a context that has no attach function.
  Machine();
  if (!IsFunction(attach)) {
    throw engine::InvalidOperationException(
        "this context has no attach function: only a context made with a view-model name can attach views");
  }
  // The view is recorded only after this call returns; if the attach function fails, the view
  // stays unattached and can be tried again.
  lua::Value detach = lua::Call<lua::Value>(attach, view);
  detachs.emplace_back(view, std::move(detach));
}

void Context::Detach(const std::shared_ptr<engine::GameObject>& view, bool throwIfNotFound) {
  auto it =
      std::find_if(detachs.begin(), detachs.end(), [&](const auto& entry) { return entry.first == view; });
  if (it == detachs.end()) {
    if (throwIfNotFound) throw engine::InvalidOperationException("not attached yet!");
    return;
  }
  // Forget the view first: a failing detach function still leaves it unattached.
  lua::Value detach = std::move(it->second);
  detachs.erase(it);
  // An attach function may have returned nothing to call, in which case forgetting the view is all
  // there is to do.
  if (detach) lua::Call(detach);
}

void Context::ReloadModule(const std::string& moduleName, bool reloadData) {
  if (reload) reload(moduleName, reloadData);
}

void Context::AddHostModule(const std::string& moduleName, const std::shared_ptr<HostModule>& module) {
  if (!module) throw std::invalid_argument("AddHostModule(\"" + moduleName + "\") needs a module object");
  // The list is fetched once and walked twice, so all commands are set before the first export. A
  // method with both marks goes to both setters.
  auto methods = module->DeclaredMethods();
  for (const auto& m : methods) {
    if (m.command && commandSetter) commandSetter(options, moduleName, m.name, module);
  }
  for (const auto& m : methods) {
    if (m.exported && exportSetter) exportSetter(options, moduleName, m.name, module);
  }
}

void Context::Dispose() {
  if (disposed_) return;
  // Set before any Lua runs, so a detach function that calls Dispose again returns at once.
  disposed_ = true;
  // The record is moved out first: a detach function that calls Detach finds no entry and cannot
  // disturb the loop below.
  auto record = std::move(detachs);
  detachs.clear();
  for (auto& [view, detach] : record) {
    if (!detach) continue;
    // One failing view must not keep the others bound.
    try {
      lua::Call(detach);
    } catch (const std::exception& e) {
      engine::Debug::LogError(
          fmt::format("detaching view \"{}\" while disposing its binding context failed: {}",
                      view && !view->IsDestroyed() ? view->name() : std::string("(destroyed)"), e.what()));
    }
  }
  // From here on, what refers to Lua is released before the machine. For a machine that was passed
  // in, ownLuaEnv_ is empty and the final reset does nothing.
  record.clear();
  creator = nullptr;
  commandSetter = nullptr;
  exportSetter = nullptr;
  attach = lua::Value();
  reload = nullptr;
  options = lua::Value();
  luaEnv = nullptr;
  ownLuaEnv_.reset();
}

}  // namespace Morvel
