// CanvasUpdateRegistry: two ordered queues of weak entries, drained layout first.
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct Entry {
  std::weak_ptr<Component> owner;
  const Component* key;
};
// A queue in registration order, with its keys for the duplicate check (whole trees of elements
// register at once when a layout moves them).
struct Queue {
  std::vector<Entry> entries;
  std::unordered_set<const Component*> keys;
};
struct RegistryState {
  Queue layout;
  Queue graphic;
  bool rebuildingLayout = false;
  bool rebuildingGraphics = false;
};
RegistryState& S() {
  static RegistryState s;
  return s;
}

void Add(Queue& queue, const std::shared_ptr<Component>& owner) {
  if (!owner || !dynamic_cast<ICanvasElement*>(owner.get())) return;
  if (!queue.keys.insert(owner.get()).second) return;
  queue.entries.push_back({owner, owner.get()});
}

void Drain(Queue& queue, CanvasUpdate phase) {
  // Indexing rather than iterating: rebuilding may register more elements.
  for (size_t i = 0; i < queue.entries.size(); ++i) {
    auto owner = queue.entries[i].owner.lock();
    if (IsNull(owner)) continue;
    try {
      dynamic_cast<ICanvasElement&>(*owner).Rebuild(phase);
    } catch (const std::exception& e) {
      Debug::LogException(fmt::format("UI rebuild of \"{}\" failed: {}", owner->name(), e.what()));
    }
  }
  queue.entries.clear();
  queue.keys.clear();
}
}  // namespace

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(const std::shared_ptr<Component>& owner) {
  Add(S().layout, owner);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(const std::shared_ptr<Component>& owner) {
  Add(S().graphic, owner);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(const Component* owner) {
  auto drop = [owner](Queue& q) {
    if (q.keys.erase(owner) == 0) return;
    std::erase_if(q.entries, [owner](const Entry& e) { return e.key == owner; });
  };
  auto& s = S();
  // While a queue drains, its entries stay; destroyed owners are skipped by the drain.
  if (!s.rebuildingLayout) drop(s.layout);
  if (!s.rebuildingGraphics) drop(s.graphic);
}

void CanvasUpdateRegistry::PerformUpdate() {
  auto& s = S();
  if (s.rebuildingLayout || s.rebuildingGraphics) return;
  s.rebuildingLayout = true;
  Drain(s.layout, CanvasUpdate::Layout);
  s.rebuildingLayout = false;
  s.rebuildingGraphics = true;
  Drain(s.graphic, CanvasUpdate::PreRender);
  s.rebuildingGraphics = false;
}

bool CanvasUpdateRegistry::IsRebuildingLayout() {
  return S().rebuildingLayout;
}
bool CanvasUpdateRegistry::IsRebuildingGraphics() {
  return S().rebuildingGraphics;
}
void CanvasUpdateRegistry::Reset() {
  S() = RegistryState{};
}

}  // namespace engine
