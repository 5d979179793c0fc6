// Reads the sizes a layout rectangle asks for from the layout elements on its object. Besides the
// layout-element components, text reports the size of its string and an image the size of its
// sprite, so groups can size labels and icons without extra components.
#pragma once

#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class GameObject;

class LayoutUtility {
 public:
  struct Sizes {
    float min, preferred, flexible;
  };
  // All three sizes along an axis (0 horizontal, 1 vertical) from one look at the object.
  static Sizes GetSizes(const RectTransform& rect, int axis);
  static float GetMinSize(const RectTransform& rect, int axis);
  // At least the minimum size.
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }

  // Whether the object has an enabled layout element (a component or a text or image).
  static bool HasLayoutElement(const GameObject& object);
  // Whether a parent's group leaves the object alone.
  static bool IgnoresLayout(const GameObject& object);
};

}  // namespace engine
