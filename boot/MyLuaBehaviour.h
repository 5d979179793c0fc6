// Joins its scene object tree to the shared binding context of a view-model when a script asks it
// to; at destruction it detaches the tree and returns the context reference.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "boot/MyInjection.h"
#include "engine/core/Behaviour.h"

namespace Morvel {
class Context;
}

class MyLuaBehaviour : public engine::Behaviour {
 public:
  // View name for scripts; the component does not use it.
  std::string luaView;
  // The view-model whose binding context this tree joins.
  std::string luaVM;
  // Objects for scripts; cleared at destruction.
  std::vector<MyInjection> injections;
  // The context joined, or none.
  std::shared_ptr<Morvel::Context> context;

  // Takes a reference to the context of luaVM and attaches this object to it (nothing when luaVM is
  // empty). Every call takes one more reference; destruction returns one.
  void Attach();

  // Registers the component type "MyLuaBehaviour".
  static void RegisterType();

  std::string TypeName() const override { return "MyLuaBehaviour"; }
  void OnDestroy() override;
  void Transfer(engine::Fields& fields) override;
};
