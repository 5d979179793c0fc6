// LayoutUtility: the winning opinion per size among the elements of one object.
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/bundle/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Gathers what the components of one object say about its size and settles on one value per size.
// Each live component becomes an Opinion, either from its own element interface or, for text and
// images, built from their content at priority 0. Resolve folds these into six winners, and
// GetSizes picks the three of the asked axis. Nothing is cached, so a caller needing several sizes
// of an axis should call GetSizes once instead of the single getters, which each repeat the walk.
struct Opinion {
  float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
  float minHeight = -1, preferredHeight = -1, flexibleHeight = -1;
  int priority = 0;
};

bool Live(const Component& c) {
  if (c.IsDestroyed()) return false;
  auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->isActiveAndEnabled();
}

// Calls `visit` with the opinion of every enabled element on the object, in component order.
template <typename F>
void ForEachOpinion(const GameObject& object, F&& visit) {
  for (const auto& component : object.components()) {
    if (!Live(*component)) continue;
    if (auto* e = dynamic_cast<const ILayoutElement*>(component.get())) {
      visit(Opinion{e->minWidth(), e->preferredWidth(), e->flexibleWidth(), e->minHeight(),
                    e->preferredHeight(), e->flexibleHeight(), e->layoutPriority()});
    } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
      // A minimum of 0 is an opinion, while the -1 for flexible leaves that size to other
      // elements.
      visit(Opinion{0, text->preferredWidth(), -1, 0, text->preferredHeight(), -1, 0});
    } else if (auto* image = dynamic_cast<const Image*>(component.get())) {
      Rect sprite = IsNull(image->sprite()) ? Rect() : image->sprite()->rect();
      visit(Opinion{0, sprite.width, -1, 0, sprite.height, -1, 0});
    }
  }
}

// The winning value of each size in one walk over the object's elements: the highest priority with
// an opinion, the largest value among equals, 0 without any.
struct Resolved {
  float value[6] = {0, 0, 0, 0, 0, 0};
  int priority[6];
  // Starting at the lowest int lets the first real opinion win whatever its priority, negative
  // ones included.
  Resolved() { std::fill(std::begin(priority), std::end(priority), std::numeric_limits<int>::min()); }
};

Resolved Resolve(const RectTransform& rect) {
  Resolved r;
  ForEachOpinion(*rect.gameObject(), [&](const Opinion& o) {
    const float values[6] = {o.minWidth,  o.preferredWidth,  o.flexibleWidth,
                             o.minHeight, o.preferredHeight, o.flexibleHeight};
    for (int k = 0; k < 6; ++k) {
      float v = values[k];
      if (v < 0) continue;  // no opinion
      // Each size is settled separately. Text preferring 120 at priority 0 loses to an element
      // preferring 80 at priority 1, giving 80; if that element leaves its minimum at -1, the
      // text's 0 stands. Two opinions of 120 and 150 at equal priority give 150.
      if (o.priority > r.priority[k]) {
        r.priority[k] = o.priority;
        r.value[k] = v;
      } else if (o.priority == r.priority[k] && v > r.value[k]) {
        r.value[k] = v;
      }
    }
  });
  return r;
}

}  // namespace

LayoutUtility::Sizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
  Resolved r = Resolve(rect);
  int base = axis == 0 ? 0 : 3;
  // Widths fill slots 0 to 2 and heights 3 to 5, each as minimum, preferred, flexible. Preferred
  // is raised to the minimum, so a minimum of 100 with a preferred 80 returns 100 for both.
  return {r.value[base], std::max(r.value[base], r.value[base + 1]), r.value[base + 2]};
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return GetSizes(rect, axis).min;
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  return GetSizes(rect, axis).preferred;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return GetSizes(rect, axis).flexible;
}

bool LayoutUtility::HasLayoutElement(const GameObject& object) {
  bool any = false;
  // Counts an element even when all its sizes are negative, and text and images too.
  ForEachOpinion(object, [&](const Opinion&) { any = true; });
  return any;
}

bool LayoutUtility::IgnoresLayout(const GameObject& object) {
  for (const auto& component : object.components()) {
    // A disabled ignorer has no say; among live ones, a single true is enough.
    if (!Live(*component)) continue;
    if (auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(component.get());
        ignorer && ignorer->ignoreLayout()) {
      return true;
    }
  }
  return false;
}

}  // namespace engine
