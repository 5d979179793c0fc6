// The shell's modules, in the one order they join a process: each registers its component types by
// name (for scene documents and AddComponent) and adds its script bindings to every Lua machine made
// afterwards. Both `gameshell` and `gameshell script` apply this table, so scripts see the same Host
// tables whichever way the shell started.
#pragma once

#include <span>

#include "lua/Vm.h"

namespace gameshell {

struct Module {
  // The folder (and, where a folder has several, the part) the module comes from.
  const char* name;
  // Registers the module's component types; null when it has none.
  void (*components)();
  // The module's script bindings; null when it has none.
  lua::Vm::Registration bindings;
};

// Every module, lowest layer first: a module's bindings may derive only from types of modules earlier
// in the table.
std::span<const Module> Modules();

// Registers every module's component types and adds its bindings with lua::Vm::AddRegistration, in
// table order, then wires the modules that call each other. Only the first call does anything.
void RegisterModules();

}  // namespace gameshell
