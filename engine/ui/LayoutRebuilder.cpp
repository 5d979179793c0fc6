// LayoutRebuilder and the controllers' shared base: finding the root, and the four sweeps of a layout.
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

namespace {

// Turns a change anywhere in a tree of groups into one layout of the whole tree. Marking climbs
// from the changed rectangle to the topmost linked group and registers a controller there; the
// layout pass later calls that controller's Rebuild, which runs the sweeps from its rectangle.
// Sizes are calculated and then applied for the horizontal axis, and after that for the vertical.
// Destroyed components and disabled behaviours are passed over throughout.
bool Live(const Component& c) {
  if (c.IsDestroyed()) return false;
  auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->isActiveAndEnabled();
}

template <typename I>
std::vector<I*> Enabled(const GameObject& object) {
  // The pointers are borrowed from the object's components and keep that order; they must not
  // outlive them.
  std::vector<I*> out;
  for (const auto& component : object.components()) {
    if (auto* i = dynamic_cast<I*>(component.get()); i && Live(*component)) out.push_back(i);
  }
  return out;
}

std::shared_ptr<RectTransform> ParentRect(const RectTransform& rect) {
  // Null at the top of the hierarchy or under a parent that is not a RectTransform, which ends the
  // climb to the root.
  return std::dynamic_pointer_cast<RectTransform>(rect.parent());
}

bool HasGroup(const RectTransform& rect) {
  return !Enabled<ILayoutGroup>(*rect.gameObject()).empty();
}

// Children first: a group's sizes are sums of its children's.
template <typename F>
void Calculate(const RectTransform& rect, const F& calculate) {
  auto& object = *rect.gameObject();
  if (!object.activeInHierarchy()) return;
  auto elements = Enabled<ILayoutElement>(object);
  // Below an object that neither reports sizes nor groups, layout starts again at new roots.
  if (elements.empty() && !HasGroup(rect)) return;
  for (int i = 0; i < rect.childCount(); ++i) {
    if (auto child = std::dynamic_pointer_cast<RectTransform>(rect.GetChild(i))) Calculate(*child, calculate);
  }
  for (auto* element : elements)
    calculate(*element);
}

// Parents first: children are placed inside rectangles already sized.
template <typename F>
void Control(const RectTransform& rect, const F& control) {
  auto& object = *rect.gameObject();
  if (!object.activeInHierarchy()) return;
  auto controllers = Enabled<ILayoutController>(object);
  // Stricter than the calculating sweep, which also goes on below plain elements: placement stops
  // at the first object with no live controller. A group further down is not reached from here and
  // is laid out as a root of its own.
  if (controllers.empty()) return;
  // Self controllers may resize this rectangle, so they go first; otherwise the groups would place
  // children inside the old size.
  for (auto* c : controllers)
    if (dynamic_cast<ILayoutSelfController*>(c)) control(*c);
  for (auto* c : controllers)
    if (!dynamic_cast<ILayoutSelfController*>(c)) control(*c);
  for (int i = 0; i < rect.childCount(); ++i) {
    if (auto child = std::dynamic_pointer_cast<RectTransform>(rect.GetChild(i))) Control(*child, control);
  }
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(const std::shared_ptr<RectTransform>& rect) {
  if (IsNull(rect)) return;
  auto root = rect;
  if (!rect->gameObject()->activeInHierarchy()) {
    // An object switched off leaves a gap for its parent's group to close.
    root = ParentRect(*rect);
    if (!root || !root->gameObject()->activeInHierarchy() || !HasGroup(*root)) return;
  }
  // If A and B are groups and C sits in B inside A, marking C ends at A. If B has no live group,
  // the climb stops at once and C is its own root.
  for (auto parent = ParentRect(*root); parent && HasGroup(*parent); parent = ParentRect(*parent))
    root = parent;
  // One live controller is enough, since its Rebuild sweeps the whole object and everything on it.
  // A root without any, such as a lone element outside a group, registers nothing.
  for (auto& component : root->gameObject()->components()) {
    auto* controller = dynamic_cast<LayoutControllerBehaviour*>(component.get());
    if (controller && Live(*component)) {
      CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(component);
      return;
    }
  }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(const std::shared_ptr<RectTransform>& rect) {
  if (IsNull(rect)) return;
  Calculate(*rect, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  Control(*rect, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  // Must follow the horizontal placement: measured earlier, a height that depends on width, as
  // with wrapped text, would come from the old width.
  Calculate(*rect, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  Control(*rect, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

// ---- LayoutControllerBehaviour ------------------------------------------------------------------

void LayoutControllerBehaviour::Rebuild(CanvasUpdate phase) {
  // The controller may have been disabled between registering and the pass, so its state is
  // checked again here.
  if (phase != CanvasUpdate::Layout || !isActiveAndEnabled()) return;
  LayoutRebuilder::ForceRebuildLayoutImmediate(rect());
}

std::shared_ptr<RectTransform> LayoutControllerBehaviour::rect() const {
  return std::dynamic_pointer_cast<RectTransform>(transform());
}

void LayoutControllerBehaviour::SetDirty() {
  if (IsDestroyed()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

void LayoutControllerBehaviour::OnEnable() {
  SetDirty();
}
void LayoutControllerBehaviour::OnDisable() {
  // A disabled controller no longer counts as live, so the request reaches a group above it or
  // another controller on the object.
  SetDirty();
}
void LayoutControllerBehaviour::OnDestroy() {
  // Withdraws any pending request, so the pass is not left with a destroyed controller.
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
}
void LayoutControllerBehaviour::OnRectTransformDimensionsChange() {
  SetDirty();
}
void LayoutControllerBehaviour::OnTransformParentChanged() {
  SetDirty();
}

}  // namespace engine
