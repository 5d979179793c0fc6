// Tab panel with hidden selected buttons.
#include "widgets/MyTabPannel.h"

#include <fmt/format.h>

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

namespace {

// Switches tabs by toggling children that share an index under two parents, buttons and pages.
// Start gives the buttons click listeners that pass their child index to ShowTab, which undoes the
// previous tab and then applies the new one. preShowTabId_ links one switch to the next; it starts
// at 0, so the first switch shows button 0 and hides page 0.
const std::shared_ptr<engine::GameObject>& Required(const std::shared_ptr<engine::GameObject>& ref,
                                                    const char* field) {
  if (engine::IsNull(ref))
    throw engine::InvalidOperationException(fmt::format("MyTabPannel needs {} to show a tab", field));
  return ref;
}

void SetChildActive(const std::shared_ptr<engine::GameObject>& parent, int index, bool active) {
  parent->transform()->GetChild(index)->gameObject()->SetActive(active);
}

}  // namespace

void MyTabPannel::Start() {
  // The view's authored state stands until the first tap: no tab is selected here.
  if (engine::IsNull(Btns)) return;
  // The listeners hold a weak pointer, so they neither keep the panel alive nor act once it is
  // gone.
  std::weak_ptr<engine::Object> weak = weak_from_this();
  auto buttons = Btns->transform();
  for (int i = 0; i < buttons->childCount(); ++i) {
    auto button = buttons->GetChild(i)->gameObject()->GetComponentInChildren<engine::Button>();
    // A child without a button is skipped but still uses up its index, which keeps buttons and
    // pages paired.
    if (!button) continue;
    button->onClick().AddListener([weak, i] {
      if (auto self = std::static_pointer_cast<MyTabPannel>(weak.lock()); !engine::IsNull(self))
        self->ShowTab(i);
    });
  }
}

void MyTabPannel::ShowTab(int tabId) {
  const auto& buttons = Required(Btns, "Btns");
  const auto& pages = Required(Tabs, "Tabs");
  SetChildActive(buttons, preShowTabId_, true);
  SetChildActive(buttons, tabId, false);
  SetChildActive(pages, preShowTabId_, false);
  SetChildActive(pages, tabId, true);
  // Reached only when all four lookups succeeded, so a tab without a child leaves the old index in
  // place.
  preShowTabId_ = tabId;
}

void MyTabPannel::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("Btns", Btns);
  fields("Tabs", Tabs);
}
