// The roles a component takes in the layout system. Layout elements report the sizes they want
// (minimum, preferred, flexible share of what is left) per axis; layout controllers size and place
// rectangles from those reports: layout groups drive their children, self controllers (the content
// size fitter) drive their own rectangle. Layout runs in the frame's layout phase, before meshes are
// rebuilt, horizontally first (sizes gathered from the leaves up, then set from the root down), then
// vertically, so heights may depend on widths.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/CanvasUpdateRegistry.h"

namespace engine {

class RectTransform;

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called before the sizes of an axis are read, children before parents.
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  // A negative value means "no opinion": the next element on the object (or the default) decides.
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Among several elements on one object, the highest priority with an opinion wins.
  virtual int layoutPriority() const = 0;
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Drives the rectangles of its object's children.
class ILayoutGroup : public ILayoutController {};

// Drives its own object's rectangle; runs before the groups on the same object.
class ILayoutSelfController : public ILayoutController {};

// An element whose object the parent's group leaves alone.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

// Base of the layout controllers: the one a layout root registers with the frame's layout pass, so a
// whole tree of groups is laid out once however many of its parts changed.
class LayoutControllerBehaviour : public Behaviour, public ICanvasElement {
 public:
  // Lays out the tree this controller roots (the pass calls it for the registered root).
  void Rebuild(CanvasUpdate phase) override;

 protected:
  // Asks for the layout around this object to be redone in the next pass.
  void SetDirty();
  std::shared_ptr<RectTransform> rect() const;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override;
};

}  // namespace engine
