// Two passes per axis: natural sizes bottom-up, then placement top-down, the room left over shared
// equally by the entries that stretch along the group's direction.
#include "engine/imgui/detail/LayoutGroup.h"

#include <algorithm>

namespace engine::detail {

// Lays out a tree of entries one axis at a time, in an order that has to hold: CalcWidth,
// SetHorizontal, CalcHeight, SetVertical. The Calc steps climb from the children and leave natural
// sizes in minWidth and minHeight; the Set steps descend and write rect, handing spare room to
// stretching entries. Heights come second because wrapped text needs the width already stored in
// its rect. Groups leave detached children out of all four steps, and a scroll view runs the whole
// sequence on its content from inside its own SetVertical.
void LayoutEntry::ApplyWidthOptions() {
  for (const GUILayoutOption& o : options) {
    switch (o.type) {
      case GUILayoutOption::Type::FixedWidth:
        minWidth = maxWidth = o.value;
        stretchWidth = false;
        break;
      case GUILayoutOption::Type::MinWidth:
        minWidth = o.value;
        break;
      case GUILayoutOption::Type::MaxWidth:
        maxWidth = o.value;
        // Options apply in list order, so a limit pulls down a minimum set earlier, while a
        // MinWidth that follows can rise above the limit again. FitWidth settles that case in
        // favour of the minimum.
        minWidth = std::min(minWidth, o.value);
        break;
      case GUILayoutOption::Type::StretchWidth:
        stretchWidth = o.value != 0;
        break;
      default:
        break;
    }
  }
}

void LayoutEntry::ApplyHeightOptions() {
  for (const GUILayoutOption& o : options) {
    switch (o.type) {
      case GUILayoutOption::Type::FixedHeight:
        minHeight = maxHeight = o.value;
        stretchHeight = false;
        break;
      case GUILayoutOption::Type::MinHeight:
        minHeight = o.value;
        break;
      case GUILayoutOption::Type::MaxHeight:
        maxHeight = o.value;
        minHeight = std::min(minHeight, o.value);
        break;
      case GUILayoutOption::Type::StretchHeight:
        stretchHeight = o.value != 0;
        break;
      default:
        break;
    }
  }
}

float LayoutEntry::FitWidth(float available) const {
  float w = stretchWidth ? std::max(available, minWidth) : minWidth;
  // A maximum of 0 means no limit. With minWidth 50, maxWidth 80 and stretching on, 110 available
  // gives 80 and 30 available gives 50.
  return maxWidth > 0 ? std::min(w, std::max(maxWidth, minWidth)) : w;
}

float LayoutEntry::FitHeight(float available) const {
  float h = stretchHeight ? std::max(available, minHeight) : minHeight;
  return maxHeight > 0 ? std::min(h, std::max(maxHeight, minHeight)) : h;
}

void LayoutEntry::CalcWidth() {
  ApplyWidthOptions();
}

void LayoutEntry::SetHorizontal(float x, float width) {
  rect.x = x;
  rect.width = width;
}

void LayoutEntry::CalcHeight() {
  // Reads rect.width, so SetHorizontal must have run first. Options come afterwards so that a
  // fixed or minimum height overrides the measured one.
  if (heightForWidth) minHeight = heightForWidth(rect.width);
  ApplyHeightOptions();
}

void LayoutEntry::SetVertical(float y, float height) {
  rect.y = y;
  rect.height = height;
}

// The pointers are borrowed from children and hold only while that list is unchanged.
std::vector<LayoutEntry*> LayoutGroup::Placed() const {
  std::vector<LayoutEntry*> out;
  for (const auto& c : children) {
    if (!c->detached) out.push_back(c.get());
  }
  return out;
}

namespace {

// Gaps along the group's direction: the larger of two neighbours' margins between them.
float Gaps(const std::vector<LayoutEntry*>& items, bool vertical) {
  float sum = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const RectOffset& m = items[i]->margin;
    float before = static_cast<float>(vertical ? m.top : m.left);
    float after = static_cast<float>(vertical ? m.bottom : m.right);
    // The outer margins of the first and last entries count in full; between neighbours only the
    // larger one does, so a right margin of 4 beside a left margin of 6 makes a gap of 6.
    if (i == 0) sum += before;
    if (i + 1 < items.size()) {
      const RectOffset& n = items[i + 1]->margin;
      sum += std::max(after, static_cast<float>(vertical ? n.top : n.left));
    } else {
      sum += after;
    }
  }
  return sum;
}

}  // namespace

void LayoutGroup::CalcWidth() {
  auto items = Placed();
  float natural = 0;
  for (LayoutEntry* c : items) {
    c->CalcWidth();
    if (vertical) {
      natural = std::max(natural, c->minWidth + static_cast<float>(c->margin.horizontal()));
    } else {
      natural += c->minWidth;
    }
  }
  if (!vertical) natural += Gaps(items, false);
  minWidth = natural + static_cast<float>(padding.horizontal());
  // Limits and stretching are reset before the options run, so a group can be measured again, as a
  // scroll view does with its content.
  maxWidth = 0;
  stretchWidth = true;  // groups take their parent's width unless an option says otherwise
  ApplyWidthOptions();
}

void LayoutGroup::SetHorizontal(float x, float width) {
  LayoutEntry::SetHorizontal(x, width);
  auto items = Placed();
  float inner = width - static_cast<float>(padding.horizontal());
  if (vertical) {
    for (LayoutEntry* c : items) {
      float avail = inner - static_cast<float>(c->margin.horizontal());
      c->SetHorizontal(x + static_cast<float>(padding.left + c->margin.left), c->FitWidth(avail));
    }
    return;
  }
  float used = Gaps(items, false);
  int stretchers = 0;
  for (LayoutEntry* c : items) {
    used += c->minWidth;
    if (c->stretchWidth) ++stretchers;
  }
  // When the minimums already exceed the room, extra is 0 and entries keep their minimum sizes,
  // running past the group's edge instead of shrinking.
  float extra = std::max(0.0f, inner - used);
  float pen = x + static_cast<float>(padding.left);
  for (size_t i = 0; i < items.size(); ++i) {
    LayoutEntry* c = items[i];
    if (i == 0) pen += static_cast<float>(c->margin.left);
    // With 300 inside, 180 used and two stretchers, each is offered its minimum plus 60. What a
    // maximum cuts off is not passed on to the others. The division runs only for a stretching
    // entry, so stretchers is at least 1.
    float w =
        c->stretchWidth ? c->FitWidth(c->minWidth + extra / static_cast<float>(stretchers)) : c->minWidth;
    c->SetHorizontal(pen, w);
    pen += w;
    if (i + 1 < items.size()) pen += static_cast<float>(std::max(c->margin.right, items[i + 1]->margin.left));
  }
}

void LayoutGroup::CalcHeight() {
  auto items = Placed();
  float natural = 0;
  bool anyStretch = false;
  for (LayoutEntry* c : items) {
    c->CalcHeight();
    anyStretch = anyStretch || c->stretchHeight;
    if (vertical) {
      natural += c->minHeight;
    } else {
      natural = std::max(natural, c->minHeight + static_cast<float>(c->margin.vertical()));
    }
  }
  if (vertical) natural += Gaps(items, true);
  minHeight = natural + static_cast<float>(padding.vertical());
  maxHeight = 0;
  // Unlike width, height stretches only if some placed child does, unless an option decides
  // otherwise.
  stretchHeight = anyStretch;
  ApplyHeightOptions();
}

void LayoutGroup::SetVertical(float y, float height) {
  LayoutEntry::SetVertical(y, height);
  auto items = Placed();
  float inner = height - static_cast<float>(padding.vertical());
  if (!vertical) {
    for (LayoutEntry* c : items) {
      float avail = inner - static_cast<float>(c->margin.vertical());
      c->SetVertical(y + static_cast<float>(padding.top + c->margin.top), c->FitHeight(avail));
    }
    return;
  }
  float used = Gaps(items, true);
  int stretchers = 0;
  for (LayoutEntry* c : items) {
    used += c->minHeight;
    if (c->stretchHeight) ++stretchers;
  }
  float extra = std::max(0.0f, inner - used);
  float pen = y + static_cast<float>(padding.top);
  for (size_t i = 0; i < items.size(); ++i) {
    LayoutEntry* c = items[i];
    if (i == 0) pen += static_cast<float>(c->margin.top);
    float h =
        c->stretchHeight ? c->FitHeight(c->minHeight + extra / static_cast<float>(stretchers)) : c->minHeight;
    c->SetVertical(pen, h);
    pen += h;
    if (i + 1 < items.size()) pen += static_cast<float>(std::max(c->margin.bottom, items[i + 1]->margin.top));
  }
}

void ScrollViewEntry::SetVertical(float y, float height) {
  LayoutEntry::SetVertical(y, height);
  auto layoutAt = [&](float width) {
    content->CalcWidth();
    // Content is placed from 0,0 in its own space and may be wider than the view, but never
    // narrower than its minimum.
    content->SetHorizontal(0, std::max(width, content->minWidth));
    content->CalcHeight();
    content->SetVertical(0, content->minHeight);
  };
  float width = rect.width;
  if (alwaysVertical) width -= barWidth;
  layoutAt(width);
  // The bar takes width, which can rewrap text and change the height, so the content is laid out
  // again. A view 200 wide with a 15 wide bar gives the second pass 185.
  if (!alwaysVertical && content->rect.height > rect.height) {
    width -= barWidth;
    layoutAt(width);
  }
  contentSize = {content->rect.width, content->rect.height};
}

void LayoutRoot(LayoutEntry& root, const Rect& area) {
  root.CalcWidth();
  root.SetHorizontal(area.x, area.width);
  root.CalcHeight();
  root.SetVertical(area.y, area.height);
}

}  // namespace engine::detail
