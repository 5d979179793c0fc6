// GUILayout over GUI: the layout event records entries, the others take their rectangles back in
// call order and draw through the rectangle-based controls, so control ids match in every event.
#include "engine/imgui/GUILayout.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/detail/GuiState.h"

namespace engine {
namespace {

using detail::Gui;
using detail::LayoutEntry;
using detail::LayoutGroup;

LayoutGroup& CurrentLayout(const char* what) {
  detail::RequirePass(what);
  auto& stack = Gui().layoutStack;
  if (stack.empty()) throw InvalidOperationException(std::string(what) + ": no layout group is open here");
  return *stack.back();
}

void LogMismatch() {
  auto& g = Gui();
  if (g.layoutMismatchLogged) return;
  g.layoutMismatchLogged = true;
  Debug::LogError(
      "GUILayout: this event's calls differ from the layout event's; make the same GUILayout calls in every "
      "event of a frame (change what is shown in the layout event only)");
}

// Replays the layout event: each call takes the next recorded child, so matching goes by call
// order alone. The cursor moves on even when the child is of another kind, so one swapped call
// does not shift the ones after it. On a mismatch the caller gets a fresh default entry instead of
// null.
template <typename T>
std::shared_ptr<T> Next(LayoutGroup& group) {
  if (group.cursor < group.children.size()) {
    auto entry = std::dynamic_pointer_cast<T>(group.children[group.cursor++]);
    if (entry) return entry;
  }
  LogMismatch();
  return std::make_shared<T>();
}

// The layout event measures the content and appends an entry; the later event takes back the
// rectangle that detail::LayoutRoot worked out for it in between.
Rect GetRect(const char* what, const GUIContent& content, const std::shared_ptr<GUIStyle>& style,
             const GUILayout::Options& options) {
  LayoutGroup& group = CurrentLayout(what);
  if (!detail::IsLayout()) return Next<LayoutEntry>(group)->rect;
  auto entry = std::make_shared<LayoutEntry>();
  Vector2 size = style->CalcSize(content);
  entry->minWidth = size.x;
  entry->minHeight = size.y;
  entry->stretchWidth = style->stretchWidth && style->fixedWidth <= 0;
  entry->stretchHeight = style->stretchHeight && style->fixedHeight <= 0;
  entry->margin = style->margin;
  // The minimum drops to the horizontal padding plus 32 pixels, so long text can be squeezed and
  // wrap: with 2 pixels of padding on each side, text 300 wide asks for 36, while text 20 wide
  // still asks for 20.
  if (style->wordWrap && style->fixedHeight <= 0) {
    // Wrapped text takes the width it is given and is as tall as its lines at that width.
    entry->minWidth = std::min(size.x, static_cast<float>(style->padding.horizontal()) + 32.0f);
    // Captured by copy because the layout calls it after this function has returned, when the
    // caller's content may be gone.
    entry->heightForWidth = [style, content](float width) { return style->CalcHeight(content, width); };
  }
  entry->options = options;
  group.children.push_back(entry);
  return {0, 0, 1, 1};
}

// Records a group in the layout event and reopens the same one in the others. Either way it goes
// on the stack, so the calls up to the matching End act on it. With a null style no background is
// drawn.
void BeginLayoutGroup(const char* what, bool vertical, const std::shared_ptr<GUIStyle>& style,
                      const GUILayout::Options& options) {
  LayoutGroup& parent = CurrentLayout(what);
  std::shared_ptr<LayoutGroup> group;
  if (detail::IsLayout()) {
    group = std::make_shared<LayoutGroup>();
    group->vertical = vertical;
    group->options = options;
    if (style) {
      group->padding = style->padding;
      group->margin = style->margin;
    }
    parent.children.push_back(group);
  } else {
    group = Next<LayoutGroup>(parent);
    group->cursor = 0;
    // Drawn on opening, before any child adds its commands, so the background lies behind them.
    if (style && detail::IsRepaint())
      detail::DrawStyle(group->rect, GUIContent(), *style, false, false, false);
  }
  Gui().layoutStack.push_back(group);
}

// The bottom entry is the root put there by the pass or by the window being run, so a stack of one
// means there is nothing to close.
void EndLayoutGroup(const char* what) {
  detail::RequirePass(what);
  auto& stack = Gui().layoutStack;
  if (stack.size() <= 1) throw InvalidOperationException(std::string(what) + " without its Begin");
  stack.pop_back();
}

}  // namespace

void GUILayout::Label(const GUIContent& content, const StylePtr& style, const Options& options) {
  auto s = detail::StyleOr(style, &GUISkin::label);
  GUI::Label(GetRect("GUILayout.Label", content, s, options), content, s);
}

void GUILayout::Box(const GUIContent& content, const StylePtr& style, const Options& options) {
  auto s = detail::StyleOr(style, &GUISkin::box);
  GUI::Box(GetRect("GUILayout.Box", content, s, options), content, s);
}

bool GUILayout::Button(const GUIContent& content, const StylePtr& style, const Options& options) {
  auto s = detail::StyleOr(style, &GUISkin::button);
  return GUI::Button(GetRect("GUILayout.Button", content, s, options), content, s);
}

bool GUILayout::Toggle(bool value, const GUIContent& content, const StylePtr& style, const Options& options) {
  auto s = detail::StyleOr(style, &GUISkin::toggle);
  return GUI::Toggle(GetRect("GUILayout.Toggle", content, s, options), value, content, s);
}

int GUILayout::Toolbar(int selected, const std::vector<std::string>& texts, const StylePtr& style,
                       const Options& options) {
  auto s = detail::StyleOr(style, &GUISkin::button);
  // Room for the widest text on every button.
  GUIContent widest;
  float width = 0;
  for (const std::string& t : texts) {
    float w = s->TextWidth(t);
    if (w >= width) {
      width = w;
      widest.text = t;
    }
  }
  Rect r = GetRect("GUILayout.Toolbar", widest, s, options);
  if (detail::IsLayout()) {
    // GetRect has just appended this entry, so it is the last child. It was measured for one
    // button and is scaled to the row: a widest button of 72 pixels and three texts ask for 216.
    // An empty toolbar counts as one button.
    auto& entry = *CurrentLayout("GUILayout.Toolbar").children.back();
    entry.minWidth *= static_cast<float>(std::max<size_t>(1, texts.size()));
  }
  return GUI::Toolbar(r, selected, texts, s);
}

void GUILayout::Space(float pixels) {
  LayoutGroup& group = CurrentLayout("GUILayout.Space");
  if (!detail::IsLayout()) {
    // The rectangle is not needed, but the entry must be consumed, or the next control would get
    // the spacer's rectangle.
    Next<LayoutEntry>(group);
    return;
  }
  auto entry = std::make_shared<LayoutEntry>();
  (group.vertical ? entry->minHeight : entry->minWidth) = pixels;
  group.children.push_back(entry);
}

void GUILayout::FlexibleSpace() {
  LayoutGroup& group = CurrentLayout("GUILayout.FlexibleSpace");
  if (!detail::IsLayout()) {
    Next<LayoutEntry>(group);
    return;
  }
  auto entry = std::make_shared<LayoutEntry>();
  (group.vertical ? entry->stretchHeight : entry->stretchWidth) = true;
  group.children.push_back(entry);
}

void GUILayout::BeginHorizontal(const StylePtr& style, const Options& options) {
  BeginLayoutGroup("GUILayout.BeginHorizontal", false, style, options);
}
void GUILayout::EndHorizontal() {
  EndLayoutGroup("GUILayout.EndHorizontal");
}
void GUILayout::BeginVertical(const StylePtr& style, const Options& options) {
  BeginLayoutGroup("GUILayout.BeginVertical", true, style, options);
}
void GUILayout::EndVertical() {
  EndLayoutGroup("GUILayout.EndVertical");
}

// GUI::BeginGroup carries the position, so the area's own rectangle starts at zero: an area at
// (100, 50) sized 200 by 80 is recorded as (0, 0, 200, 80).
void GUILayout::BeginArea(const Rect& screenRect) {
  LayoutGroup& parent = CurrentLayout("GUILayout.BeginArea");
  std::shared_ptr<LayoutGroup> area;
  if (detail::IsLayout()) {
    area = std::make_shared<LayoutGroup>();
    area->detached = true;
    area->rect = Rect(0, 0, screenRect.width, screenRect.height);
    parent.children.push_back(area);
  } else {
    area = Next<LayoutGroup>(parent);
    area->cursor = 0;
  }
  GUI::BeginGroup(screenRect);
  Gui().layoutStack.push_back(area);
}

void GUILayout::EndArea() {
  detail::RequirePass("GUILayout.EndArea");
  auto& stack = Gui().layoutStack;
  // Also throws when a group opened inside the area is still open, since the top of the stack is
  // then not the detached area.
  if (stack.size() <= 1 || !stack.back()->detached)
    throw InvalidOperationException("GUILayout.EndArea without BeginArea");
  auto area = stack.back();
  stack.pop_back();
  // The area's size is known from the start, so its children are placed here, without waiting for
  // the root to be laid out.
  if (detail::IsLayout()) detail::LayoutRoot(*area, Rect(0, 0, area->rect.width, area->rect.height));
  GUI::EndGroup();
}

// The layout event hands the scroll position back untouched; the others return what
// GUI::BeginScrollView makes of it. Both push the content group, so the calls inside stack there
// and not in the parent.
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysH, bool alwaysV,
                                   const Options& options) {
  LayoutGroup& parent = CurrentLayout("GUILayout.BeginScrollView");
  auto& g = Gui();
  if (detail::IsLayout()) {
    auto view = std::make_shared<detail::ScrollViewEntry>();
    view->stretchWidth = view->stretchHeight = true;
    view->alwaysHorizontal = alwaysH;
    view->alwaysVertical = alwaysV;
    auto skin = GUI::skin();
    view->barWidth = skin->verticalScrollbar->fixedWidth > 0 ? skin->verticalScrollbar->fixedWidth : 12;
    view->options = options;
    parent.children.push_back(view);
    // The ids GUI.BeginScrollView takes in the other events; the scroll position is left as it is
    // until the view's size is known.
    for (int i = 0; i < 3; ++i)
      detail::NextControlId();
    // Repeats the current offset and clip, so nothing moves or is cut; it gives EndScrollView a
    // group to pop and lets the pass notice a view left open.
    detail::PushGroup(detail::CurrentGroup().offset, detail::CurrentGroup().clip);
    g.layoutStack.push_back(view->content);
    return scrollPosition;
  }
  auto view = Next<detail::ScrollViewEntry>(parent);
  view->content->cursor = 0;
  Vector2 scroll = GUI::BeginScrollView(
      view->rect, scrollPosition, Rect(0, 0, view->contentSize.x, view->contentSize.y), alwaysH, alwaysV);
  g.layoutStack.push_back(view->content);
  return scroll;
}

void GUILayout::EndScrollView() {
  detail::RequirePass("GUILayout.EndScrollView");
  auto& stack = Gui().layoutStack;
  if (stack.size() <= 1) throw InvalidOperationException("GUILayout.EndScrollView without BeginScrollView");
  stack.pop_back();
  if (detail::IsLayout()) {
    detail::PopGroup();
  } else {
    GUI::EndScrollView(true);
  }
}

// The pass runs a window's function after OnGUI, with a layout root of its own, so the calls in it
// do not land in the group open here.
Rect GUILayout::Window(int id, const Rect& rect, std::function<void(int)> func, const std::string& title,
                       const StylePtr& style, const Options& options) {
  return detail::Window(id, rect, std::move(func), title, style, true, options);
}

}  // namespace engine
