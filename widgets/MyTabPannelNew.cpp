// Tab panel with a normal and a selected look per button.
#include "widgets/MyTabPannelNew.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

namespace {

// Marks the selected tab by switching between two looks under each button, so that one is active
// at a time. Start selects tab 0 and then adds listeners that pass their child index to ShowTab,
// which resets the button at preShowTabId_ before selecting the new one. That order leaves the
// button selected when both are the same.
void SetLook(const std::shared_ptr<engine::GameObject>& buttons, int index, bool selected) {
  auto button = buttons->transform()->GetChild(index);
  button->GetChild(0)->gameObject()->SetActive(!selected);
  button->GetChild(1)->gameObject()->SetActive(selected);
}

}  // namespace

void MyTabPannelNew::Start() {
  if (engine::IsNull(Btns)) return;
  // Needs at least one button with both looks; otherwise this throws before any listener is added.
  ShowTab(0);
  std::weak_ptr<engine::Object> weak = weak_from_this();
  auto buttons = Btns->transform();
  for (int i = 0; i < buttons->childCount(); ++i) {
    // A button hidden by its own look still gets its listener.
    auto button = buttons->GetChild(i)->gameObject()->GetComponentInChildren<engine::Button>(true);
    if (!button) continue;
    button->onClick().AddListener([weak, i] {
      if (auto self = std::static_pointer_cast<MyTabPannelNew>(weak.lock()); !engine::IsNull(self))
        self->ShowTab(i);
    });
  }
}

void MyTabPannelNew::ShowTab(int tabId) {
  if (engine::IsNull(Btns))
    throw engine::InvalidOperationException("MyTabPannelNew needs Btns to show a tab");
  SetLook(Btns, preShowTabId_, false);
  SetLook(Btns, tabId, true);
  // Stored last, so a failed lookup keeps the previous index.
  preShowTabId_ = tabId;
}

void MyTabPannelNew::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("Btns", Btns);
}
