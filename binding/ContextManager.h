// The registry of binding contexts by view-model name. Every view that binds to one view-model goes
// through the one context registered under its name; Get takes a reference and Dispose returns one,
// disposing the context when the count falls to zero.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "binding/Context.h"

struct ContextTable {
  std::shared_ptr<Morvel::Context> context;
  int32_t refCount = 0;
};

class ContextManager : public engine::Object {
 public:
  std::string TypeName() const override { return "ContextManager"; }

  // The single instance (`_insetance` to scripts), made on first use; it holds no state.
  static std::shared_ptr<ContextManager> Instance();
  static const std::shared_ptr<ContextManager>& _insetance();

  // The registered contexts by view-model name.
  static std::map<std::string, ContextTable>& LoadedContexs();

  // The context of `vmName`, made in the global host's machine (lua::Vm::Process) on first use;
  // takes one reference.
  static std::shared_ptr<Morvel::Context> Get(const std::string& vmName);
  // Returns one reference; at zero the context is disposed and the name forgotten. Unknown names
  // are ignored.
  static void Dispose(const std::string& vmName);

  // Disposes every context and forgets every name (tests).
  static void ResetForTests();
};
