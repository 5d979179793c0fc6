// The binding context: introduces views to the Lua binding module "morvel". A context made with a
// view-model name asks the module's `new(vmName)` for an attach function; attaching a view calls it
// once and keeps the detach function it returns until the view is detached or the context disposed.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "lua/Value.h"
#include "lua/Vm.h"

namespace engine {
class GameObject;
}

namespace Morvel {

// Marks of host-module methods (see HostModule::DeclaredMethods).
struct CommandAttribute {};
struct ExportAttribute {};

// A host object whose marked methods the binding module may expose to view-models.
class HostModule : public engine::Object {
 public:
  struct Method {
    std::string name;
    bool command = false;   // carries CommandAttribute
    bool exported = false;  // carries ExportAttribute
  };
  std::string TypeName() const override { return "HostModule"; }
  // The public instance methods the module's own class declares (inherited ones excluded), in
  // declaration order, with their marks.
  virtual std::vector<Method> DeclaredMethods() const = 0;
};

// The binding module's `new`: view-model name in, attach function out.
using ContextCreator = std::function<lua::Value(const std::string& vmName)>;
// (options, module name, method name, module)
using ModuleSetter =
    std::function<void(const lua::Value& options, const std::string& moduleName,
                       const std::string& methodName, const std::shared_ptr<HostModule>& module)>;
using ReloadCallback = std::function<void(const std::string& moduleName, bool reloadData)>;

class Context {
 public:
  // The chunk that fetches the module's constructor, and its chunk name.
  static constexpr const char* INIT_CHUNK = "\nreturn (require 'morvel').new\n        ";
  static constexpr const char* INIT_CHUNK_NAME = "@morvel_init.lua";

  // Binds to the view-model `vmName` in `env`. The context does not own a machine it is given (the
  // machine may well hold the context); with none it makes a machine of its own and owns that.
  Context(const std::string& vmName, lua::VmRef env);
  // A context with an empty options table and no attach function.
  explicit Context(lua::VmRef env);
  // A context whose options are the table `compiled` returns (see Compile).
  Context(const lua::Value& compiled, lua::VmRef env);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Compiles `script` under the chunk name "chunk" into a function that returns an options table.
  lua::Value Compile(const std::string& script);
  void init(lua::Value newOptions) { options = std::move(newOptions); }

  // Asks the binding module to bind `view` unless it is already attached (then: an error with
  // throwIfFound, nothing without).
  void Attach(const std::shared_ptr<engine::GameObject>& view, bool throwIfFound = false);
  // Forgets `view` and then calls its detach function; an unattached view is an error only with
  // throwIfNotFound ("not attached yet!").
  void Detach(const std::shared_ptr<engine::GameObject>& view, bool throwIfNotFound = false);
  bool IsAttached(const std::shared_ptr<engine::GameObject>& view) const;
  int attachedCount() const { return static_cast<int>(detachs.size()); }

  // Calls the reload hook; nothing when no hook was installed.
  void ReloadModule(const std::string& moduleName, bool reloadData);
  // Hands every command method, then every export method, of `module` to the matching setter.
  void AddHostModule(const std::string& moduleName, const std::shared_ptr<HostModule>& module);

  // Calls every detach function in attach order, drops every callback and table, and disposes of
  // the machine when the context made it.
  void Dispose();
  bool disposed() const { return disposed_; }

  // Fields in declaration order, as scripts see them. Using the context once `luaEnv` has closed is
  // a lua::Error that says so.
  lua::VmRef luaEnv;
  ContextCreator creator;
  ModuleSetter commandSetter;
  ModuleSetter exportSetter;
  bool disposeLuaEnv = false;
  lua::Value attach;
  ReloadCallback reload;
  lua::Value options;
  std::vector<std::pair<std::shared_ptr<engine::GameObject>, lua::Value>> detachs;

 private:
  void PrepareCreator(lua::VmRef env);
  // The machine, or a lua::Error saying why there is none.
  lua::Vm& Machine() const;
  // The machine the context made itself (disposeLuaEnv).
  std::unique_ptr<lua::Vm> ownLuaEnv_;
  bool disposed_ = false;
};

}  // namespace Morvel
