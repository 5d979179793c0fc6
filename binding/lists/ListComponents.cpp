// Type names of the list adapters, as scene documents and scripts spell them.
#include "binding/lists/ListComponents.h"

#include "binding/lists/ListAdapter.h"
#include "binding/lists/LoopListAdapterV2.h"
#include "binding/lists/ScrollBarAdapter.h"
#include "binding/lists/ScrollListAdapter.h"
#include "binding/lists/ScrollListStateAdapter.h"
#include "engine/core/ComponentRegistry.h"

// RegisterListsLua spells "ListAdapter" and "LoopListAdapterV2" again as literals instead of using
// TYPE_NAME, so a rename has to be made in both places or scripts and scene documents will
// disagree on the name.
void RegisterListComponents() {
  engine::ComponentRegistry::Register<ListAdapter>(ListAdapter::TYPE_NAME);
  engine::ComponentRegistry::Register<LoopListAdapterV2>(LoopListAdapterV2::TYPE_NAME);
  engine::ComponentRegistry::Register<ScrollListAdapter>(ScrollListAdapter::TYPE_NAME);
  engine::ComponentRegistry::Register<ScrollListStateAdapter>(ScrollListStateAdapter::TYPE_NAME);
  engine::ComponentRegistry::Register<ScrollBarAdapter>(ScrollBarAdapter::TYPE_NAME);
}
