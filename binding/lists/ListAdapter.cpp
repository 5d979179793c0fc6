// ListAdapter: items made once per element, shown, hidden and revealed in turn.
#include "binding/lists/ListAdapter.h"

#include "binding/BindPath.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"

namespace {

// The action is taken by value so that it lives in the coroutine frame during the wait; a
// reference could dangle once the caller has returned.
engine::Routine After(double seconds, std::function<void()> action) {
  co_await engine::WaitSeconds{seconds};
  action();
}

}  // namespace

void ListAdapter::SetValue(std::vector<int> value) {
  _value = static_cast<int>(value.size());
  Show();
}

// A list that arrived before Start waits in _value, where a later one replaces it; it is shown
// here. With none waiting, Show returns at the -1 test.
void ListAdapter::Start() {
  noStart = false;
  Show();
}

void ListAdapter::OnDisable() {
  // Routines stop with their object; the next list shown after re-enabling is revealed again.
  pending_.clear();
  showDelay = true;
}

// Delayed actions capture this and attach new items to the context, so they are stopped before the
// context is given back.
void ListAdapter::OnDestroy() {
  CancelPending();
  context_.Release();
}

void ListAdapter::Show() {
  // -1 means nothing is waiting. An empty list is 0 and does go on, because it has to hide the
  // existing children.
  if (_value == -1 || noStart) return;
  context_.Acquire(luaVM);
  const int count = _value;

  // Routines run on this object, so an inactive list shows everything at once and keeps showDelay
  // for a later list. An empty list does not use up the reveal either.
  const bool staggered = Delay != 0 && (showDelay || AlawaysDelay) && gameObject()->activeInHierarchy();
  if (staggered && count != 0) showDelay = false;
  // Reveals left over from the previous list would go by its length: after 5 and then 2 elements,
  // a late one could still show item 4.
  CancelPending();

  auto self = transform();
  const int children = self->childCount();
  if (AutoActive) {
    // With 3 children, 5 elements and a Delay of 0.1, child 0 shows at once, children 1 and 2
    // after 0.1 and 0.2 seconds, and the loop below makes items 3 and 4 after 0.3 and 0.4.
    for (int i = 0; i < children; ++i) {
      auto child = self->GetChild(i)->gameObject();
      if (i >= count) {
        child->SetActive(false);
      } else if (staggered && i > 0) {
        child->SetActive(false);
        // Held weakly, so a waiting reveal neither keeps a destroyed item alive nor touches it.
        std::weak_ptr<engine::GameObject> weak = child;
        Later(Delay * i, [weak] {
          if (auto c = weak.lock(); c && !engine::IsNull(c)) c->SetActive(true);
        });
      } else {
        child->SetActive(true);
      }
    }
  }
  for (int i = children; i < count; ++i) {
    if (staggered && i > 0) {
      Later(Delay * i, [this, i] { MakeItem(i); });
    } else {
      MakeItem(i);
    }
  }
  if (SetTop) {
    if (auto rect = std::dynamic_pointer_cast<engine::RectTransform>(self)) {
      rect->SetAnchoredPosition({rect->anchoredPosition().x, 0});
    }
  }
  // Marks the list as shown, so a Show without a new value does nothing.
  _value = -1;
}

void ListAdapter::MakeItem(int index) {
  if (!Item) return;
  auto self = transform();
  auto item = engine::Instantiate(*Item, self);
  if (!item) return;
  // Read before SetLayOut, which reparents the item and may be overridden, and written back after
  // it so the template's scale survives.
  const engine::Vector3 scale = item->transform()->localScale();
  item->SetName("item" + std::to_string(index + 1));
  item->SetActive(InitActive);
  SetLayOut(item, index);
  item->transform()->SetLocalScale(scale);

  // Paths count elements from 1, so index 0 is bound to element 1. The adapters get their paths
  // before the item is attached to the context.
  const std::string itemPath = Morvel::ElementPath(BindTo, index + 1);
  auto adapters = item->GetComponentsInChildren<Morvel::AdapterBase>(true);
  for (const auto& adapter : adapters) {
    adapter->UpdateBindTo(itemPath, index + 1);
    adapter->parentBindTo = BindTo;
  }
  if (!adapters.empty()) context_.Attach(item);
}

void ListAdapter::SetLayOut(const std::shared_ptr<engine::GameObject>& item, int index) {
  item->transform()->SetParent(transform(), false);
  item->transform()->SetSiblingIndex(index);
}

void ListAdapter::Later(double seconds, std::function<void()> action) {
  pending_.push_back(StartCoroutine(After(seconds, std::move(action))));
}

// Finished routines stay in pending_ until it is next cleared, hence the isDone test before
// stopping one.
void ListAdapter::CancelPending() {
  for (const auto& routine : pending_) {
    if (routine && !routine->isDone()) StopCoroutine(routine);
  }
  pending_.clear();
}

void ListAdapter::Transfer(engine::Fields& fields) {
  AdapterBase::Transfer(fields);
  fields("Item", Item);
  fields("luaVM", luaVM);
  fields("AutoActive", AutoActive);
  fields("InitActive", InitActive);
  fields("SetTop", SetTop);
  fields("Delay", Delay);
  fields("AlawaysDelay", AlawaysDelay);
}
