// Where a recycling list sits: on the content of a scroll view, whose parent is the viewport, whose
// parent is the view holding the ScrollRect. Both recycling lists (rows and chat) find their parts
// and keep their one scroll listener the same way.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Component;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Morvel {

struct ListScrollView {
  std::shared_ptr<engine::RectTransform> content;
  std::shared_ptr<engine::RectTransform> view;
  std::shared_ptr<engine::ScrollRect> scroll;

  // The parts around `list`; throws InvalidOperationException naming `typeName` and the list's
  // object when it is not on the content of a scroll view.
  static ListScrollView Of(const engine::Component& list, const std::string& typeName);
  // Removes `listener` from the view's value-changed event, if the view is still there, and clears it.
  static void RemoveListener(const std::weak_ptr<engine::ScrollRect>& scroll, int& listener);
};

}  // namespace Morvel
