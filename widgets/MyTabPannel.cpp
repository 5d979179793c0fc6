// Tab panel with hidden selected buttons.
#include "widgets/MyTabPannel.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

namespace {

void SetChildActive(const std::shared_ptr<engine::GameObject>& parent, int index, bool active) {
  parent->transform()->GetChild(index)->gameObject()->SetActive(active);
}

}  // namespace

void MyTabPannel::Start() {
  // The view's authored state stands until the first tap: no tab is selected here.
  if (!Btns) return;
  std::weak_ptr<engine::Object> weak = weak_from_this();
  auto buttons = Btns->transform();
  for (int i = 0; i < buttons->childCount(); ++i) {
    auto button = buttons->GetChild(i)->gameObject()->GetComponentInChildren<engine::Button>();
    if (!button) continue;
    button->onClick().AddListener([weak, i] {
      if (auto self = std::static_pointer_cast<MyTabPannel>(weak.lock()); !engine::IsNull(self))
        self->ShowTab(i);
    });
  }
}

void MyTabPannel::ShowTab(int tabId) {
  SetChildActive(Btns, preShowTabId_, true);
  SetChildActive(Btns, tabId, false);
  SetChildActive(Tabs, preShowTabId_, false);
  SetChildActive(Tabs, tabId, true);
  preShowTabId_ = tabId;
}

void MyTabPannel::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("Btns", Btns);
  fields("Tabs", Tabs);
}
