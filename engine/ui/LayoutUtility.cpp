// LayoutUtility: the winning opinion per size among the elements of one object.
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <functional>

#include "engine/bundle/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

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
      visit(Opinion{0, text->preferredWidth(), -1, 0, text->preferredHeight(), -1, 0});
    } else if (auto* image = dynamic_cast<const Image*>(component.get())) {
      Rect sprite = IsNull(image->sprite()) ? Rect() : image->sprite()->rect();
      visit(Opinion{0, sprite.width, -1, 0, sprite.height, -1, 0});
    }
  }
}

float Property(const RectTransform& rect, float fallback, const std::function<float(const Opinion&)>& read) {
  float value = fallback;
  int bestPriority = -1 << 30;
  ForEachOpinion(*rect.gameObject(), [&](const Opinion& o) {
    float v = read(o);
    if (v < 0) return;  // no opinion
    if (o.priority > bestPriority) {
      bestPriority = o.priority;
      value = v;
    } else if (o.priority == bestPriority && v > value) {
      value = v;
    }
  });
  return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? Property(rect, 0, [](const Opinion& o) { return o.minWidth; })
                   : Property(rect, 0, [](const Opinion& o) { return o.minHeight; });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  float preferred = axis == 0 ? Property(rect, 0, [](const Opinion& o) { return o.preferredWidth; })
                              : Property(rect, 0, [](const Opinion& o) { return o.preferredHeight; });
  return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? Property(rect, 0, [](const Opinion& o) { return o.flexibleWidth; })
                   : Property(rect, 0, [](const Opinion& o) { return o.flexibleHeight; });
}

bool LayoutUtility::HasLayoutElement(const GameObject& object) {
  bool any = false;
  ForEachOpinion(object, [&](const Opinion&) { any = true; });
  return any;
}

bool LayoutUtility::IgnoresLayout(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (!Live(*component)) continue;
    if (auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(component.get());
        ignorer && ignorer->ignoreLayout()) {
      return true;
    }
  }
  return false;
}

}  // namespace engine
