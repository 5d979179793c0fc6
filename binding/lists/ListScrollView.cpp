/*
 * Finds the scroll view around a list by climbing from the list's transform to its parent and
 * grandparent, and takes a scroll listener off again by its number, where 0 stands for no
 * listener.
 */
#include "binding/lists/ListScrollView.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Morvel {

ListScrollView ListScrollView::Of(const engine::Component& list, const std::string& typeName) {
  ListScrollView parts;
  parts.content = std::dynamic_pointer_cast<engine::RectTransform>(list.transform());
  // Each step up gives null when a parent is missing, so the single test below catches a chain
  // broken at any level.
  auto viewport = parts.content ? parts.content->parent() : nullptr;
  auto view = viewport ? viewport->parent() : nullptr;
  parts.scroll = view ? view->gameObject()->GetComponent<engine::ScrollRect>() : nullptr;
  parts.view = view ? std::dynamic_pointer_cast<engine::RectTransform>(view) : nullptr;
  if (!parts.content || !parts.scroll || !parts.view) {
    throw engine::InvalidOperationException(typeName + " on \"" + list.gameObject()->name() +
                                            "\" must sit on the content of a scroll view (content, viewport, "
                                            "scroll view)");
  }
  return parts;
}

void ListScrollView::RemoveListener(const std::weak_ptr<engine::ScrollRect>& scroll, int& listener) {
  if (listener == 0) return;
  // The scroll view may be destroyed before the list. The number is cleared in that case too, so a
  // repeated call does nothing.
  if (auto view = scroll.lock(); view && !engine::IsNull(view))
    view->onValueChanged().RemoveListener(listener);
  listener = 0;
}

}  // namespace Morvel
