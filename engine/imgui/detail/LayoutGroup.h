// The automatic layout behind GUILayout: during the layout event every control adds an entry (its
// natural size and stretch rules) to the group it is in; once the event's code has run, each root
// is laid out (widths first, then heights, so wrapped text knows its width), and the other events
// hand the entries' rectangles back to the same calls in the same order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/imgui/GUILayoutOption.h"
#include "engine/imgui/RectOffset.h"

namespace engine::detail {

struct LayoutEntry {
  virtual ~LayoutEntry() = default;
  float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;  // a max of 0 is no limit
  bool stretchWidth = false, stretchHeight = false;
  RectOffset margin;
  std::function<float(float)> heightForWidth;  // wrapped text: its height at a width
  std::vector<GUILayoutOption> options;
  bool detached = false;  // an area: placed by its own rectangle, taking no room in its group
  Rect rect;

  virtual bool isGroup() const { return false; }
  virtual void CalcWidth();
  virtual void SetHorizontal(float x, float width);
  virtual void CalcHeight();
  virtual void SetVertical(float y, float height);
  void ApplyWidthOptions();
  void ApplyHeightOptions();
  float FitWidth(float available) const;
  float FitHeight(float available) const;
};

struct LayoutGroup : LayoutEntry {
  bool vertical = true;
  RectOffset padding;
  std::vector<std::shared_ptr<LayoutEntry>> children;
  size_t cursor = 0;  // the next entry handed out outside the layout event

  bool isGroup() const override { return true; }
  void CalcWidth() override;
  void SetHorizontal(float x, float width) override;
  void CalcHeight() override;
  void SetVertical(float y, float height) override;

 private:
  std::vector<LayoutEntry*> Placed() const;
};

// A scroll view: a stretching entry whose content group is laid out on its own, at the view's
// width (less the vertical bar when the content is taller than the view).
struct ScrollViewEntry : LayoutEntry {
  std::shared_ptr<LayoutGroup> content = std::make_shared<LayoutGroup>();
  bool alwaysHorizontal = false, alwaysVertical = false;
  float barWidth = 0;
  Vector2 contentSize;

  bool isGroup() const override { return true; }
  void SetVertical(float y, float height) override;
};

// Lays a root group out over `area`.
void LayoutRoot(LayoutEntry& root, const Rect& area);

}  // namespace engine::detail
