// ObjAdapter: the deferred sub-view.
#include "binding/adapters/ObjAdapter.h"

#include "binding/BindPath.h"
#include "binding/ContextManager.h"
#include "binding/adapters/Checked.h"
#include "engine/core/Instantiate.h"

namespace Morvel {

// Shows and hides either the target or a sub-view made from Item on demand. SetValue notes in
// _value that the sub-view is wanted and calls MakeItem, which does nothing until Start has
// cleared noStart; Start then calls it again to carry out an earlier request. UpdateBindTo has to
// run before the sub-view is made, because MakeItem reads ItemBind only then.
void ObjAdapter::SetValue(bool v) {
  bool shown = v != Opposite;
  if (!Item) {
    Checked(Target, "Target").SetActive(shown);
    return;
  }
  if (shown && engine::IsNull(_item)) {
    _value = true;
    MakeItem();
  }
  if (!engine::IsNull(_item)) _item->SetActive(shown);
}

void ObjAdapter::Start() {
  noStart = false;
  MakeItem();
}

void ObjAdapter::MakeItem() {
  // The last test keeps a living sub-view from being made twice, since both Start and SetValue
  // come here.
  if (!_value || noStart || !engine::IsNull(_item)) return;
  _item = engine::Instantiate(*Item, transform());
  if (!_item) return;
  _item->SetActive(true);
  if (luaVM.empty()) return;
  if (!ItemBind.empty()) {
    // Paths are moved before Attach, so the context is handed adapters that already have their
    // final paths.
    for (auto& adapter : _item->GetComponentsInChildren<AdapterBase>(true))
      adapter->UpdateBindTo(ItemBind, -1);
  }
  if (!context_) context_ = ContextManager::Get(luaVM);
  context_->Attach(_item, false);
}

void ObjAdapter::UpdateBindTo(const std::string& listBindTo, int index) {
  (void)index;
  // The authored paths are copied on the first call only; without the copies, a second call would
  // put a prefix on an already prefixed path.
  if (!setFlag) {
    setFlag = true;
    _ItemBind = ItemBind;
    _BindTo = BindTo;
  }
  if (NotSub) return;
  BindTo = MemberPath(listBindTo, _BindTo);
  ItemBind = _ItemBind.empty() ? listBindTo : MemberPath(listBindTo, _ItemBind);
}

void ObjAdapter::OnDestroy() {
  // Only MakeItem sets context_, so Dispose below runs only after a matching Get.
  if (!context_) return;
  // The context is shared by every view of the view-model: forget the sub-view first, so the
  // binding of a destroyed object does not stay in it.
  if (!context_->disposed() && _item) context_->Detach(_item, false);
  context_.reset();
  ContextManager::Dispose(luaVM);
}

void ObjAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("Item", Item);
  fields("Opposite", Opposite);
  fields("ItemBind", ItemBind);
  fields("luaVM", luaVM);
}

}  // namespace Morvel
