// The controls and the shared machinery of the GUI: group stack, pointer tests, drawing into the
// repaint's command list, windows and scroll views.
#include "engine/imgui/GUI.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/imgui/detail/GuiState.h"

namespace engine {
namespace detail {

GuiState& Gui() {
  static GuiState* state = new GuiState();  // outlives static destructors that may still draw
  return *state;
}

// Public entry points call this first, because the helpers behind them dereference g.event without
// a test of their own. It throws before any state has changed.
Event& RequirePass(const char* what) {
  auto& g = Gui();
  if (!g.event) {
    throw InvalidOperationException(std::string(what) +
                                    ": GUI functions can only be called from OnGUI, during the GUI pass");
  }
  return *g.event;
}

// Uses the arrival type, since type() would answer Ignore for a window that lies under another,
// and that window still has to draw.
bool IsRepaint() {
  return Gui().event && Gui().event->rawType() == EventType::Repaint;
}

bool IsLayout() {
  return Gui().event && Gui().event->rawType() == EventType::Layout;
}

// Needs at least one group on the stack; PopGroup keeps the bottom one for this. The reference
// points into the vector, so don't hold it across a PushGroup.
const GuiGroup& CurrentGroup() {
  return Gui().groups.back();
}

// Offsets are kept relative to the screen, not to the parent group, so one addition is enough at
// any nesting depth. With offset (100, 50), a rect at (10, 10) lands at (110, 60); its size is
// unchanged.
Rect ToScreen(const Rect& local) {
  Vector2 o = CurrentGroup().offset;
  return {local.x + o.x, local.y + o.y, local.width, local.height};
}

// Rectangles that don't meet give a zero size, never a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The point must be inside the group's clip as well as the rectangle, so a control scrolled out of
// view can't be hit. Both tests are done in screen coordinates.
bool PointerOver(const Rect& local) {
  auto& g = Gui();
  if (g.pointerBlocked || !g.event) return false;
  Vector2 p = g.event->screenMousePosition;
  return CurrentGroup().clip.Contains(p) && ToScreen(local).Contains(p);
}

// Both arguments are already in screen coordinates: offset is where the new group's local (0, 0)
// falls. Callers convert with ToScreen before the push, while the outer group is still current.
void PushGroup(Vector2 offset, const Rect& clip) {
  auto& g = Gui();
  // Cutting to the parent's clip keeps nested content inside all the groups around it.
  Rect cut = Intersect(clip, CurrentGroup().clip);
  g.groups.push_back({offset, cut});
  // Derived afresh from the screen position rather than shifted, so entering and leaving groups
  // leaves no rounding error behind.
  g.event->mousePosition = g.event->screenMousePosition - offset;
  if (IsRepaint()) {
    GUIDrawCommand c;
    c.kind = GUIDrawCommand::Kind::PushClip;
    c.rect = cut;
    c.clip = cut;
    c.depth = g.depth;
    c.window = g.currentWindow ? g.currentWindow->id : -1;
    g.sink->push_back(std::move(c));
  }
}

// The bottom group is never popped, so an unmatched End throws instead of emptying the stack that
// CurrentGroup relies on.
void PopGroup() {
  auto& g = Gui();
  if (g.groups.size() <= 1) {
    throw InvalidOperationException(
        "EndGroup, EndScrollView or EndArea without its Begin: every Begin needs exactly one End");
  }
  g.groups.pop_back();
  g.event->mousePosition = g.event->screenMousePosition - CurrentGroup().offset;
  if (IsRepaint()) {
    GUIDrawCommand c;
    c.kind = GUIDrawCommand::Kind::PopClip;
    // Read after the pop, so the command carries the outer clip that applies again from here on.
    c.clip = CurrentGroup().clip;
    c.rect = c.clip;
    c.depth = g.depth;
    c.window = g.currentWindow ? g.currentWindow->id : -1;
    g.sink->push_back(std::move(c));
  }
}

// Ids come purely from call order. A press stores its id in hotControl and a later drag or release
// compares against it, so code must make the same control calls in the same order for each event,
// or the hold passes to another control.
int NextControlId() {
  return Gui().nextControlId++;
}

// Expects the rectangle in screen coordinates and does nothing outside the repaint, so drawing
// helpers may be called in any event.
void Emit(GUIDrawCommand command) {
  auto& g = Gui();
  if (!IsRepaint() || !g.sink) return;
  // A clip of zero width and height counts as not set and becomes the group's clip.
  if (command.clip.width == 0 && command.clip.height == 0) command.clip = CurrentGroup().clip;
  // What the clip hides entirely is left out, so a long scrolled list costs only what shows.
  if (!command.rect.Overlaps(command.clip)) return;
  // Fades disabled controls here, once for rectangles and text alike: alpha 0.8 becomes 0.4.
  if (!g.enabled) command.color.a *= 0.5f;
  command.depth = g.depth;
  command.window = g.currentWindow ? g.currentWindow->id : -1;
  g.sink->push_back(std::move(command));
}

// The tints multiply, so a zero alpha in any of the three colours drops the rectangle before a
// command is built. Styles without a visible background therefore add nothing to the list.
void DrawRect(const Rect& local, Color color) {
  auto& g = Gui();
  Color tinted = color * g.backgroundColor * g.color;
  if (tinted.a <= 0) return;
  GUIDrawCommand c;
  c.kind = GUIDrawCommand::Kind::Rect;
  c.rect = ToScreen(local);
  c.color = tinted;
  Emit(std::move(c));
}

namespace {

void DrawTextInside(const Rect& inner, const std::string& text, const GUIStyle& style, Color color,
                    TextAnchor anchor, const Rect& clipTo) {
  auto& g = Gui();
  if (text.empty()) return;
  auto lines = style.Lines(text, inner.width);
  float lh = style.lineHeight();
  float total = lh * static_cast<float>(lines.size());
  // The anchor is read as a cell of a 3 by 3 grid, row by row: 5 gives row 1 and column 2, which
  // is middle right.
  int row = static_cast<int>(anchor) / 3, col = static_cast<int>(anchor) % 3;
  // For a height of 100 and 40 of text, the middle row starts 30 down and the bottom row 60. Text
  // taller than the box gives a negative start: it spills over both edges when centred and over
  // the top when at the bottom.
  float y = inner.y + (row == 0 ? 0 : row == 1 ? (inner.height - total) / 2 : inner.height - total);
  Color tinted = color * g.contentColor * g.color;
  for (const std::string& line : lines) {
    if (!line.empty()) {
      float w = style.TextWidth(line);
      float x = inner.x + (col == 0 ? 0 : col == 1 ? (inner.width - w) / 2 : inner.width - w);
      GUIDrawCommand c;
      c.kind = GUIDrawCommand::Kind::Text;
      // Each line gets its own tight rectangle, which lets Emit drop the lines that are out of
      // sight one by one.
      c.rect = ToScreen({x, y, w, lh});
      c.color = tinted;
      c.text = line;
      c.fontSize = style.effectiveFontSize();
      c.font = style.font;
      c.clip = clipTo;
      Emit(std::move(c));
    }
    // Blank lines emit no command but still take up their height.
    y += lh;
  }
}

// The cut is made to the whole control, padding included, so text may run into the padding but not
// past the control's edge.
Rect TextClip(const Rect& local, const GUIStyle& style) {
  const Rect& clip = CurrentGroup().clip;
  return style.clipping == TextClipping::Clip ? Intersect(clip, ToScreen(local)) : clip;
}

}  // namespace

void DrawText(const Rect& local, const std::string& text, const GUIStyle& style, Color color) {
  DrawTextInside(style.padding.Remove(local), text, style, color, style.alignment, TextClip(local, style));
}

void DrawStyle(const Rect& local, const GUIContent& content, const GUIStyle& style, bool hover, bool active,
               bool on) {
  // A held control shows its active look even while hovered. The chosen state pointer is
  // dereferenced, so a style must have all six states set.
  const GUIStyleState& state = on ? (active  ? *style.onActive
                                     : hover ? *style.onHover
                                             : *style.onNormal)
                                  : (active  ? *style.active
                                     : hover ? *style.hover
                                             : *style.normal);
  DrawRect(local, state.background);
  DrawText(local, content.text, style, state.textColor);
}

// A click spans two events. The press stores the id in hotControl; the release clears it and
// returns true only if the pointer is still over the control. Pressing, sliding off and releasing
// therefore gives false. Events already taken or ignored reach the default case.
bool ButtonBehaviour(int id, const Rect& local) {
  auto& g = Gui();
  Event& e = *g.event;
  switch (e.type()) {
    case EventType::MouseDown:
      if (g.enabled && e.button == 0 && PointerOver(local)) {
        g.hotControl = id;
        // Taking the press keeps an enclosing scroll view, which looks at the event in
        // EndScrollView, from claiming hotControl and starting a drag.
        e.Use();
      }
      return false;
    case EventType::MouseDrag:
      if (g.hotControl == id) e.Use();
      return false;
    case EventType::MouseUp:
      if (g.hotControl == id) {
        // Cleared wherever the pointer is, otherwise a release outside would leave the control
        // held.
        g.hotControl = 0;
        e.Use();
        return PointerOver(local);
      }
      return false;
    default:
      return false;
  }
}

// The fallback is a pointer to a GUISkin member, so each control names its default style, as in
// &GUISkin::label, without knowing which skin is in use.
std::shared_ptr<GUIStyle> StyleOr(const std::shared_ptr<GUIStyle>& style,
                                  std::shared_ptr<GUIStyle> GUISkin::*fallback) {
  if (style) return style;
  auto skin = Gui().skin ? Gui().skin : GUISkin::BuiltIn();
  return (*skin).*fallback;
}

// Only records the window for this pass; func is stored, not called. The caller's rectangle is
// used unless it equals the one returned last time, in which case the window's own result replaces
// it.
Rect Window(int id, const Rect& rect, std::function<void(int)> func, const std::string& title,
            const std::shared_ptr<GUIStyle>& style, bool layout,
            const std::vector<GUILayoutOption>& options) {
  RequirePass("GUI.Window");
  auto& g = Gui();
  if (g.currentWindow)
    throw InvalidOperationException("GUI.Window inside a window function: windows do not nest");
  // A repeated id returns before the stored entry is touched, so the first window keeps its
  // function and place.
  if (std::find(g.passWindows.begin(), g.passWindows.end(), id) != g.passWindows.end()) {
    Debug::LogErrorf("GUI.Window: a second window with id {} in one OnGUI pass is left out", id);
    return rect;
  }
  GuiWindow& w = g.windows[id];
  // New windows join at the back of the order, which is the front of the screen; known ones keep
  // their place.
  if (std::find(g.zOrder.begin(), g.zOrder.end(), id) == g.zOrder.end()) g.zOrder.push_back(id);
  // The caller stores what we return; a rectangle other than that one was moved by the caller, and wins.
  Rect out = w.hasResult && rect == w.lastReturned ? w.result : rect;
  w.id = id;
  w.rect = out;
  // Say 10 was returned for x and a drag made the result 30. A caller passing 10 again gets 30,
  // and one passing 50 gets 50. A caller that doesn't store the 30 passes 10 next time, which no
  // longer matches, and the window jumps back.
  w.lastReturned = out;
  w.func = std::move(func);
  w.title = title;
  w.style = StyleOr(style, &GUISkin::window);
  w.layout = layout;
  w.options = options;
  w.calledThisFrame = true;
  // Depth, tints and the enabled flag are copied because func runs later, when the calling code
  // may have changed them.
  w.depth = g.depth;
  w.color = g.color;
  w.contentColor = g.contentColor;
  w.backgroundColor = g.backgroundColor;
  w.enabled = g.enabled;
  g.passWindows.push_back(id);
  return out;
}

}  // namespace detail

using detail::Gui;

// Takes no control id, so labels can come and go without shifting the ids of the controls after
// them.
void GUI::Label(const Rect& position, const GUIContent& content, const std::shared_ptr<GUIStyle>& style) {
  detail::RequirePass("GUI.Label");
  if (!detail::IsRepaint()) return;
  auto s = detail::StyleOr(style, &GUISkin::label);
  detail::DrawStyle(position, content, *s, false, false, false);
}

void GUI::Box(const Rect& position, const GUIContent& content, const std::shared_ptr<GUIStyle>& style) {
  detail::RequirePass("GUI.Box");
  if (!detail::IsRepaint()) return;
  auto s = detail::StyleOr(style, &GUISkin::box);
  detail::DrawStyle(position, content, *s, false, false, false);
}

namespace {
// While one control is held, others don't light up as the pointer crosses them.
bool Hover(int id, const Rect& r) {
  auto& g = Gui();
  return g.enabled && (g.hotControl == 0 || g.hotControl == id) && detail::PointerOver(r);
}
}  // namespace

bool GUI::Button(const Rect& position, const GUIContent& content, const std::shared_ptr<GUIStyle>& style) {
  detail::RequirePass("GUI.Button");
  // Taken in every event, even those the button ignores, to keep the numbering the same from event
  // to event.
  int id = detail::NextControlId();
  bool clicked = detail::ButtonBehaviour(id, position);
  if (detail::IsRepaint()) {
    auto s = detail::StyleOr(style, &GUISkin::button);
    detail::DrawStyle(position, content, *s, Hover(id, position), Gui().hotControl == id, false);
  }
  return clicked;
}

// Nothing is remembered here: the caller must pass the returned value in again, or the next
// repaint shows the old state.
bool GUI::Toggle(const Rect& position, bool value, const GUIContent& content,
                 const std::shared_ptr<GUIStyle>& style) {
  detail::RequirePass("GUI.Toggle");
  int id = detail::NextControlId();
  if (detail::ButtonBehaviour(id, position)) {
    value = !value;
    Gui().changed = true;
  }
  // Doesn't go through DrawStyle, because the state's background fills only the check box and not
  // the whole control.
  if (detail::IsRepaint()) {
    auto s = detail::StyleOr(style, &GUISkin::toggle);
    bool hover = Hover(id, position), active = Gui().hotControl == id;
    const GUIStyleState& state = value ? (active  ? *s->onActive
                                          : hover ? *s->onHover
                                                  : *s->onNormal)
                                       : (active  ? *s->active
                                          : hover ? *s->hover
                                                  : *s->normal);
    // The check box sits in the left padding, centred on the control's height.
    float box = std::min(14.0f, position.height);
    // A height of 20 gives a 14 pixel box placed 3 down; a height of 10 shrinks the box to 10.
    Rect check(position.x + 2, position.y + (position.height - box) / 2, box, box);
    detail::DrawRect(check, state.background);
    if (value)
      detail::DrawRect({check.x + 3, check.y + 3, check.width - 6, check.height - 6}, state.textColor);
    detail::DrawText(position, content.text, *s, state.textColor);
  }
  return value;
}

// An empty list returns before the division by its size and takes no ids. Otherwise each entry
// takes one, so changing the number of texts shifts the ids of later controls.
int GUI::Toolbar(const Rect& position, int selected, const std::vector<std::string>& texts,
                 const std::shared_ptr<GUIStyle>& style) {
  detail::RequirePass("GUI.Toolbar");
  if (texts.empty()) return selected;
  auto s = detail::StyleOr(style, &GUISkin::button);
  float w = position.width / static_cast<float>(texts.size());
  int chosen = selected;
  for (size_t i = 0; i < texts.size(); ++i) {
    Rect r(position.x + w * static_cast<float>(i), position.y, w, position.height);
    int id = detail::NextControlId();
    // ButtonBehaviour stands first so that the selected button also handles its events. Clicking
    // it takes the click but doesn't set changed.
    if (detail::ButtonBehaviour(id, r) && static_cast<int>(i) != selected) {
      chosen = static_cast<int>(i);
      Gui().changed = true;
    }
    if (detail::IsRepaint())
      detail::DrawStyle(r, GUIContent(texts[i]), *s, Hover(id, r), Gui().hotControl == id,
                        static_cast<int>(i) == selected);
  }
  return chosen;
}

Rect GUI::Window(int id, const Rect& rect, std::function<void(int)> func, const std::string& title,
                 const std::shared_ptr<GUIStyle>& style) {
  return detail::Window(id, rect, std::move(func), title, style, false, {});
}

// Call it after the window's other controls: it takes any primary press inside position, and
// controls called later would see that press as used.
void GUI::DragWindow(const Rect& position) {
  Event& e = detail::RequirePass("GUI.DragWindow");
  auto& g = Gui();
  if (!g.currentWindow)
    throw InvalidOperationException("GUI.DragWindow: only a window function can drag its window");
  detail::GuiWindow& w = *g.currentWindow;
  int id = detail::NextControlId();
  switch (e.type()) {
    case EventType::MouseDown:
      if (e.button == 0 && detail::PointerOver(position)) {
        g.hotControl = id;
        // Kept in screen coordinates, because local ones would shift along with the window being
        // dragged.
        w.dragMouse = e.screenMousePosition;
        w.dragOrigin = w.rect.position();
        e.Use();
      }
      break;
    case EventType::MouseDrag:
      if (g.hotControl == id) {
        // From where the press began, so events that repeat a position never move it twice.
        Vector2 at = w.dragOrigin + (e.screenMousePosition - w.dragMouse);
        // Only result is changed; Window hands it to the caller on a later call. With the origin
        // at (40, 40), a press at (100, 60) and the pointer at (130, 75), the window goes to (70,
        // 55).
        w.result.x = at.x;
        w.result.y = at.y;
        e.Use();
      }
      break;
    case EventType::MouseUp:
      if (g.hotControl == id) {
        g.hotControl = 0;
        e.Use();
      }
      break;
    default:
      break;
  }
}

void GUI::DragWindow() {
  detail::RequirePass("GUI.DragWindow");
  if (!Gui().currentWindow)
    throw InvalidOperationException("GUI.DragWindow: only a window function can drag its window");
  const Rect& r = Gui().currentWindow->rect;
  // The rectangle starts at (0, 0) because it is local to the window. The control id is taken in
  // the other overload, so this call uses just one.
  DragWindow(Rect(0, 0, r.width, r.height));
}

// The last id in the order is the front window. An id that was never registered is ignored.
void GUI::BringWindowToFront(int id) {
  auto& z = Gui().zOrder;
  auto it = std::find(z.begin(), z.end(), id);
  if (it == z.end()) return;
  z.erase(it);
  z.push_back(id);
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scroll, const Rect& viewRect, bool alwaysH,
                             bool alwaysV) {
  Event& e = detail::RequirePass("GUI.BeginScrollView");
  auto& g = Gui();
  // All three ids are taken whether or not the bars show, so a bar that appears doesn't renumber
  // the controls inside the view.
  int id = detail::NextControlId();
  int vbarId = detail::NextControlId();
  int hbarId = detail::NextControlId();
  detail::GuiScrollView& sv = g.scrollViews[id];
  // EndScrollView can't return a value, so it leaves a new position here. It overrides the
  // caller's once and is then dropped.
  if (sv.pending) {
    scroll = *sv.pending;
    sv.pending.reset();
  }
  auto skin = g.skin ? g.skin : GUISkin::BuiltIn();
  float barW = skin->verticalScrollbar->fixedWidth > 0 ? skin->verticalScrollbar->fixedWidth : 12;
  float barH = skin->horizontalScrollbar->fixedHeight > 0 ? skin->horizontalScrollbar->fixedHeight : 12;
  // Each bar takes room from the other axis. With a 200 by 100 position and 12 pixel bars, a 205
  // by 95 view needs the horizontal bar, which leaves a height of 88, so the last test adds the
  // vertical one too.
  bool needV = alwaysV || viewRect.height > position.height;
  bool needH = alwaysH || viewRect.width > position.width - (needV ? barW : 0);
  if (!needV && needH && viewRect.height > position.height - barH) needV = true;
  Rect clip(position.x, position.y, position.width - (needV ? barW : 0),
            position.height - (needH ? barH : 0));
  Vector2 maxScroll(std::max(0.0f, viewRect.width - clip.width),
                    std::max(0.0f, viewRect.height - clip.height));
  auto clampScroll = [&](Vector2 s) {
    return Vector2(Mathf::Clamp(s.x, 0.0f, maxScroll.x), Mathf::Clamp(s.y, 0.0f, maxScroll.y));
  };
  // Brings the position back into range when the content has shrunk: at 300 with 400 of content in
  // a 200 high clip, it becomes 200.
  scroll = clampScroll(scroll);

  // One bar per axis: drag its thumb, or press the track beside it to move a page.
  auto bar = [&](bool vertical, int barId, const Rect& track, float view, float content) {
    float along = vertical ? track.height : track.width;
    float thick = vertical ? track.width : track.height;
    // The thumb is to the track as the view is to the content: a 200 track showing 200 of 800
    // gives 50. It is never shorter than the bar is thick, and content smaller than the view can't
    // make it longer than the track.
    float thumbLen = std::max(thick, along * view / std::max(content, view));
    float maxS = vertical ? maxScroll.y : maxScroll.x;
    // A reference into scroll, so writing s moves the view, and clampScroll on scroll then limits
    // it.
    float& s = vertical ? scroll.y : scroll.x;
    // The thumb travels along minus thumbLen while the scroll travels maxS: at 300 of 600 it sits
    // at 150 * 300 / 600 = 75.
    float thumbAt = maxS > 0 ? (along - thumbLen) * s / maxS : 0;
    Rect thumb = vertical ? Rect(track.x, track.y + thumbAt, track.width, thumbLen)
                          : Rect(track.x + thumbAt, track.y, thumbLen, track.height);
    float mouseAlong = vertical ? e.screenMousePosition.y : e.screenMousePosition.x;
    switch (e.type()) {
      case EventType::MouseDown:
        if (e.button != 0 || !g.enabled) break;
        // The thumb lies within the track, so it has to be tested first.
        if (detail::PointerOver(thumb)) {
          g.hotControl = barId;
          sv.dragMouse = e.screenMousePosition;
          sv.dragScroll = scroll;
          e.Use();
        } else if (detail::PointerOver(track)) {
          Vector2 local = e.mousePosition;
          float at = vertical ? local.y : local.x;
          float thumbStart = vertical ? thumb.y : thumb.x;
          // Moves by one full view towards the pressed side. The local mouse position fits here
          // because the view's own group isn't pushed yet, so the thumb is in the same
          // coordinates.
          s += (at < thumbStart ? -1.0f : 1.0f) * view;
          scroll = clampScroll(scroll);
          g.changed = true;
          e.Use();
        }
        break;
      case EventType::MouseDrag:
        // A thumb that fills the track has nowhere to go, and the test also prevents a division by
        // zero below.
        if (g.hotControl == barId && along > thumbLen) {
          float start = vertical ? sv.dragMouse.y : sv.dragMouse.x;
          float from = vertical ? sv.dragScroll.y : sv.dragScroll.x;
          // Reverses the thumb placement: with 150 of travel for 600 of scroll, 15 pixels of
          // pointer motion scroll by 60. Measuring from the press keeps errors from adding up.
          s = from + (mouseAlong - start) * maxS / (along - thumbLen);
          scroll = clampScroll(scroll);
          g.changed = true;
          e.Use();
        }
        break;
      case EventType::MouseUp:
        if (g.hotControl == barId) {
          g.hotControl = 0;
          e.Use();
        }
        break;
      default:
        break;
    }
    if (detail::IsRepaint()) {
      const GUIStyle& trackStyle = vertical ? *skin->verticalScrollbar : *skin->horizontalScrollbar;
      const GUIStyle& thumbStyle = vertical ? *skin->verticalScrollbarThumb : *skin->horizontalScrollbarThumb;
      maxS = vertical ? maxScroll.y : maxScroll.x;
      thumbAt = maxS > 0 ? (along - thumbLen) * s / maxS : 0;
      thumb = vertical ? Rect(track.x, track.y + thumbAt, track.width, thumbLen)
                       : Rect(track.x + thumbAt, track.y, thumbLen, track.height);
      detail::DrawRect(track, trackStyle.normal->background);
      detail::DrawRect(thumb, (g.hotControl == barId ? thumbStyle.active : thumbStyle.normal)->background);
    }
  };
  // The bars run before the content and so get the press first. Their tracks lie just outside
  // clip, and the vertical one may already have changed scroll when the horizontal one runs.
  if (needV)
    bar(true, vbarId, Rect(clip.xMax(), position.y, barW, clip.height), clip.height, viewRect.height);
  if (needH) bar(false, hbarId, Rect(position.x, clip.yMax(), clip.width, barH), clip.width, viewRect.width);

  g.scrollStack.push_back({id, position, clip, scroll, maxScroll});
  // Must come before PushGroup, since ToScreen uses the group that is current now.
  Rect screenClip = detail::ToScreen(clip);
  // Puts the content point at viewRect's corner plus scroll on the clip's corner: with the clip at
  // y 50, a scroll of 30 and viewRect at 0, the offset is 20, and content at y 30 shows at 50.
  detail::PushGroup(screenClip.position() - scroll - viewRect.position(), screenClip);
  return scroll;
}

void GUI::EndScrollView(bool handleScrollWheel) {
  Event& e = detail::RequirePass("GUI.EndScrollView");
  auto& g = Gui();
  if (g.scrollStack.empty()) throw InvalidOperationException("GUI.EndScrollView without BeginScrollView");
  detail::GuiOpenScrollView open = g.scrollStack.back();
  g.scrollStack.pop_back();
  // Popped before the pointer tests, because open.position and open.clip are in the outer group's
  // coordinates.
  detail::PopGroup();
  detail::GuiScrollView& sv = g.scrollViews[open.id];
  auto clampScroll = [&](Vector2 s) {
    return Vector2(Mathf::Clamp(s.x, 0.0f, open.maxScroll.x), Mathf::Clamp(s.y, 0.0f, open.maxScroll.y));
  };
  auto setScroll = [&](Vector2 s) {
    s = clampScroll(s);
    // A position that clamps to the current one isn't stored, so turning the wheel at the end of
    // the range doesn't set changed.
    if (!(s == open.scroll)) {
      sv.pending = s;
      g.changed = true;
    }
  };
  // The content's own controls had the event first; what they left scrolls the view.
  switch (e.type()) {
    case EventType::ScrollWheel:
      if (handleScrollWheel && detail::PointerOver(open.position)) {
        // One unit of delta scrolls 20 pixels. The event is taken even at the end of the range, so
        // an outer scroll view doesn't move instead.
        setScroll(open.scroll + e.delta * 20.0f);
        e.Use();
      }
      break;
    case EventType::MouseDown:
      // Tests clip rather than position, which keeps presses on the bars from starting a content
      // drag.
      if (e.button == 0 && g.enabled && detail::PointerOver(open.clip)) {
        g.hotControl = open.id;
        sv.dragMouse = e.screenMousePosition;
        sv.dragScroll = open.scroll;
        e.Use();
      }
      break;
    case EventType::MouseDrag:
      if (g.hotControl == open.id) {
        // Subtracted so that the content follows the pointer: dragging up by 40 raises the scroll
        // by 40.
        setScroll(sv.dragScroll - (e.screenMousePosition - sv.dragMouse));
        e.Use();
      }
      break;
    case EventType::MouseUp:
      if (g.hotControl == open.id) {
        g.hotControl = 0;
        e.Use();
      }
      break;
    default:
      break;
  }
}

void GUI::BeginGroup(const Rect& position) {
  detail::RequirePass("GUI.BeginGroup");
  Rect screen = detail::ToScreen(position);
  // The same corner serves as origin and clip, so local (0, 0) is the top left of position.
  detail::PushGroup(screen.position(), screen);
}

void GUI::EndGroup() {
  detail::RequirePass("GUI.EndGroup");
  detail::PopGroup();
}

// Multiplies into backgrounds and text alike, while contentColor affects only text and
// backgroundColor only rectangles.
Color GUI::color() {
  return Gui().color;
}
void GUI::SetColor(Color value) {
  Gui().color = value;
}
Color GUI::contentColor() {
  return Gui().contentColor;
}
void GUI::SetContentColor(Color value) {
  Gui().contentColor = value;
}
Color GUI::backgroundColor() {
  return Gui().backgroundColor;
}
void GUI::SetBackgroundColor(Color value) {
  Gui().backgroundColor = value;
}
int GUI::depth() {
  return Gui().depth;
}
// Copied into each command as it is emitted, so commands already in the list keep their depth.
void GUI::SetDepth(int value) {
  Gui().depth = value;
}
bool GUI::enabled() {
  return Gui().enabled;
}
void GUI::SetEnabled(bool value) {
  Gui().enabled = value;
}
bool GUI::changed() {
  return Gui().changed;
}
// The controls here set the flag and don't clear it, so code that wants to know about one control
// sets it to false first.
void GUI::SetChanged(bool value) {
  Gui().changed = value;
}
std::shared_ptr<GUISkin> GUI::skin() {
  return Gui().skin ? Gui().skin : GUISkin::Active();
}
// Null stores the skin active at this moment.
void GUI::SetSkin(std::shared_ptr<GUISkin> value) {
  Gui().skin = value ? std::move(value) : GUISkin::Active();
}

// Draws from the same counter as the built-in controls, so it too must be called in every event.
int GUIUtility::GetControlID() {
  detail::RequirePass("GUIUtility.GetControlID");
  return detail::NextControlId();
}
int GUIUtility::hotControl() {
  return Gui().hotControl;
}
// Zero lets go of the pointer; while another id is set, the remaining controls show no hover.
void GUIUtility::SetHotControl(int id) {
  Gui().hotControl = id;
}
// Without any group there is no offset, and the point comes back unchanged.
Vector2 GUIUtility::GUIToScreenPoint(Vector2 local) {
  auto& g = Gui();
  return g.groups.empty() ? local : local + g.groups.back().offset;
}
Vector2 GUIUtility::ScreenToGUIPoint(Vector2 screen) {
  auto& g = Gui();
  return g.groups.empty() ? screen : screen - g.groups.back().offset;
}

}  // namespace engine
