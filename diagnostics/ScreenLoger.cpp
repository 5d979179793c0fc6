// The on-screen console: capturing, the toggles of every frame, and the window of the GUI pass.
#include "diagnostics/ScreenLoger.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/imgui/Event.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUILayout.h"
#include "engine/imgui/GUISkin.h"

using engine::Color;
using engine::GUI;
using engine::GUIContent;
using engine::GUILayout;
using engine::LogType;
using engine::Rect;
using engine::Vector2;

namespace {

const GUIContent& ClearLabel() {
  static const GUIContent label("Clear", "Clear the contents of the console.");
  return label;
}
const GUIContent& CollapseLabel() {
  static const GUIContent label("Collapse", "Hide repeated messages.");
  return label;
}

}  // namespace

// The log callback. The console takes the place of the callback that was there and hands it every
// message, so whoever listened before (a test, the script runner) still hears everything. Messages
// from other threads (bundle worker, platform threads) are queued for the main thread, where the
// console lives; the session they were logged in comes with them, so a message that arrives after
// the console was disabled, or disabled and enabled again, is dropped. The console is reached only
// through a weak handle: a callback installed later may keep this one and outlive the console.
class ScreenLoger::Capture {
 public:
  Capture(ScreenLoger* console, uint64_t session, engine::Debug::Callback previous)
      : owner_(console),
        weak_(std::static_pointer_cast<ScreenLoger>(console->shared_from_this())),
        session_(session),
        previous_(std::move(previous)) {}

  void operator()(const std::string& message, const std::string& stackTrace, LogType type) const {
    if (engine::MainThread::IsCurrent()) {
      KeepIn(weak_.lock(), session_, message, stackTrace, type);
    } else {
      engine::MainThread::Post([weak = weak_, session = session_, message, stackTrace, type] {
        KeepIn(weak.lock(), session, message, stackTrace, type);
      });
    }
    if (previous_) previous_(message, stackTrace, type);
  }

  // Which console installed it (compared, never followed).
  const ScreenLoger* owner() const { return owner_; }
  const engine::Debug::Callback& previous() const { return previous_; }

 private:
  static void KeepIn(const std::shared_ptr<ScreenLoger>& console, uint64_t session,
                     const std::string& message, const std::string& stackTrace, LogType type) {
    if (console && console->capturing_ && console->session_ == session)
      console->Keep(message, stackTrace, type);
  }

  const ScreenLoger* owner_;
  std::weak_ptr<ScreenLoger> weak_;
  uint64_t session_;
  engine::Debug::Callback previous_;
};

ScreenLoger::ScreenLoger()
    : windowRect_(MARGIN, MARGIN, static_cast<float>(engine::Screen::width() - 2 * MARGIN),
                  static_cast<float>(engine::Screen::height() - 2 * MARGIN)),
      rowStyle_(std::make_shared<engine::GUIStyle>()) {
  // White text, so the content colour of each message's type is the colour it shows in.
  rowStyle_->normal->textColor = Color::white();
  rowStyle_->fontSize = FONT_SIZE;
  rowStyle_->wordWrap = true;
  rowStyle_->richText = true;
}

ScreenLoger::~ScreenLoger() {
  // Destroyed without being disabled first: the log goes back to the callback before the console.
  if (capturing_) OnDisable();
}

void ScreenLoger::RegisterType() {
  engine::ComponentRegistry::Register<ScreenLoger>(TYPE_NAME);
}

Color ScreenLoger::ColorOf(LogType type) {
  switch (type) {
    case LogType::Error:
    case LogType::Exception:
      return Color(1, 0, 0, 1);
    case LogType::Warning:
      return Color(1, 0.9215686f, 0.0156863f, 1);
    case LogType::Assert:
    case LogType::Log:
      break;
  }
  return Color::white();
}

void ScreenLoger::Awake() {
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void ScreenLoger::OnEnable() {
  capturing_ = true;
  ++session_;
  engine::Debug::Callback previous = engine::Debug::SetLogCallback(nullptr);
  engine::Debug::SetLogCallback(Capture(this, session_, std::move(previous)));
}

void ScreenLoger::OnDisable() {
  capturing_ = false;
  // The callback that was there before comes back; one installed after the console's stays, and
  // the console's, if it kept it, passes messages on without keeping them.
  engine::Debug::Callback current = engine::Debug::SetLogCallback(nullptr);
  const Capture* capture = current.target<Capture>();
  if (capture != nullptr && capture->owner() == this) {
    engine::Debug::SetLogCallback(capture->previous());
  } else {
    engine::Debug::SetLogCallback(std::move(current));
  }
}

void ScreenLoger::Keep(const std::string& message, const std::string& stackTrace, LogType type) {
  logs_.push_back({message, stackTrace, type});
  if (!restrictLogCount) return;
  auto limit = static_cast<size_t>(std::max(0, maxLogs));
  while (logs_.size() > limit) {
    logs_.pop_front();
    ++firstSerial_;
  }
}

void ScreenLoger::Update() {
  if (engine::Input::GetKeyDown(toggleKey)) visible_ = !visible_;
  // Shaking only opens the window; it never hides it.
  if (shakeToOpen && engine::Input::acceleration().sqrMagnitude() > shakeAcceleration) visible_ = true;
}

void ScreenLoger::OnGUI() {
  if (visible_) {
    windowRect_ = GUILayout::Window(
        WINDOW_ID, windowRect_, [this](int) { DrawWindow(); }, WINDOW_TITLE);
  }
  // Drawn in every pass, after the window call: a press shows or hides the window from the next
  // event on, whose layout then sees it.
  int w = engine::Screen::width(), h = engine::Screen::height();
  GUI::BeginGroup(
      Rect(static_cast<float>(w / 2 - w / 10), 0, static_cast<float>(w / 5), static_cast<float>(h / 10)));
  // Wider than its area, which cuts it.
  if (GUI::Button(Rect(0, 0, static_cast<float>(w / 4), static_cast<float>(h / 10)), GUIContent("Show/Hide")))
    visible_ = !visible_;
  GUI::EndGroup();
}

void ScreenLoger::DrawWindow() {
  scrollPosition_ = GUILayout::BeginScrollView(scrollPosition_);
  DrawList();
  GUILayout::EndScrollView();

  GUILayout::BeginHorizontal();
  if (GUILayout::Button(ClearLabel())) {
    firstSerial_ += logs_.size();
    logs_.clear();
  }
  collapse_ = GUILayout::Toggle(collapse_, CollapseLabel(), nullptr, {GUILayout::ExpandWidth(false)});
  GUILayout::EndHorizontal();

  GUI::DragWindow(titleBarRect_);
}

// The list takes its full height in the layout, but only the rows in view are drawn: the rows know
// their heights and places, so a frame costs the same with ten messages as with ten thousand.
void ScreenLoger::DrawList() {
  Vector2 view = ListView();
  UpdateRows(view);
  GUILayout::Space(static_cast<float>(rows_.contentHeight()));
  if (engine::Event::current()->rawType() != engine::EventType::Repaint) return;
  auto [first, last] = rows_.RowsIn(scrollPosition_.y, view.y);
  for (size_t i = first; i < last; ++i) {
    diagnostics::LogRows::Row row = rows_.at(i);
    const Log& log = logs_[static_cast<size_t>(row.serial - firstSerial_)];
    GUI::SetContentColor(ColorOf(log.type));
    GUI::Label(Rect(0, static_cast<float>(row.top), rowsWidth_, row.height), GUIContent(log.message),
               rowStyle_);
  }
  GUI::SetContentColor(Color::white());
}

Vector2 ScreenLoger::ListView() const {
  auto skin = GUI::skin();
  const engine::GUIStyle& window = *skin->window;
  // Below the list, the toolbar row is as tall as its taller control with its margins.
  float toolbar = std::max(
      skin->button->CalcSize(ClearLabel()).y + static_cast<float>(skin->button->margin.vertical()),
      skin->toggle->CalcSize(CollapseLabel()).y + static_cast<float>(skin->toggle->margin.vertical()));
  return {windowRect_.width - static_cast<float>(window.padding.horizontal()),
          windowRect_.height - static_cast<float>(window.padding.vertical()) - toolbar};
}

void ScreenLoger::UpdateRows(Vector2 view) {
  auto skin = GUI::skin();
  float bar = skin->verticalScrollbar->fixedWidth > 0 ? skin->verticalScrollbar->fixedWidth : 12;
  auto messageAt = [this](size_t i) -> const std::string& { return logs_[i].message; };
  auto measure = [this](const std::string& message) {
    return rowStyle_->CalcHeight(GUIContent(message), rowsWidth_);
  };
  auto at = [&](float width) {
    rowsWidth_ = width;
    rows_.Update(firstSerial_, logs_.size(), messageAt, width, collapse_, measure);
  };
  // As the scroll view does: the full width, less the vertical bar when the content is taller than
  // the view. Rows measured with the bar stay so while they are taller, so a long list is not
  // measured twice a frame.
  if (rowsWidth_ == view.x - bar) {
    at(view.x - bar);
    if (rows_.contentHeight() > view.y) return;
  }
  at(view.x);
  if (rows_.contentHeight() > view.y) at(view.x - bar);
}

void ScreenLoger::Transfer(engine::Fields& f) {
  Behaviour::Transfer(f);
  f("toggleKey", toggleKey);
  f("shakeToOpen", shakeToOpen);
  f("shakeAcceleration", shakeAcceleration);
  f("restrictLogCount", restrictLogCount);
  f("maxLogs", maxLogs);
}
