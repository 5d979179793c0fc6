// The on-screen console: while enabled it is the engine's log callback and keeps every message it
// is handed (the terminal and file sinks go on printing them); a "Show/Hide" button at the top of
// the screen, its toggle key or a shake of the device shows the messages in a draggable window drawn
// with the immediate-mode GUI, coloured by type, with "Clear" and a "Collapse" toggle that hides
// consecutive repeats. It keeps its object across scene loads.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "diagnostics/LogRows.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/imgui/GUIContent.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/ui/Input.h"

class ScreenLoger : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "ScreenLoger";
  std::string TypeName() const override { return TYPE_NAME; }

  static constexpr int WINDOW_ID = 123456;
  static constexpr const char* WINDOW_TITLE = "Console";
  static constexpr int MARGIN = 20;  // between the window and the screen's edges
  static constexpr int FONT_SIZE = 25;

  // One captured message; the stack trace is kept but not shown.
  struct Log {
    std::string message;
    std::string stackTrace;
    engine::LogType type = engine::LogType::Log;
  };

  ScreenLoger();
  ~ScreenLoger() override;
  // Makes the type buildable from documents and copyable by name.
  static void RegisterType();

  engine::KeyCode toggleKey = engine::KeyCode::F1;
  bool shakeToOpen = true;
  // Threshold on the squared length of the device's acceleration, in g (at rest it is 1).
  float shakeAcceleration = 3;
  bool restrictLogCount = false;
  int maxLogs = 1000;  // the cap while restrictLogCount is on

  // What the console holds and shows now (tests, scripts that inspect it).
  const std::deque<Log>& logs() const { return logs_; }
  bool visible() const { return visible_; }
  bool collapse() const { return collapse_; }
  const engine::Rect& windowRect() const { return windowRect_; }
  engine::Vector2 scrollPosition() const { return scrollPosition_; }
  // The text colour of a type of message.
  static engine::Color ColorOf(engine::LogType type);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnGUI() override;
  void Transfer(engine::Fields& fields) override;

 private:
  class Capture;

  void Keep(const std::string& message, const std::string& stackTrace, engine::LogType type);
  void DrawWindow();
  void DrawList();
  // The list's view inside the window as its layout places it: width and height.
  engine::Vector2 ListView() const;
  // Brings the rows up to date for a view of `view`, with or without room for the vertical bar.
  void UpdateRows(engine::Vector2 view);

  std::deque<Log> logs_;
  uint64_t firstSerial_ = 0;  // messages removed from the front so far: the first entry's place
  diagnostics::LogRows rows_;
  float rowsWidth_ = -1;
  engine::Vector2 scrollPosition_;
  bool visible_ = false;
  bool collapse_ = false;
  bool capturing_ = false;
  uint64_t session_ =
      0;  // counts enables, so messages queued from other threads for an earlier one are dropped
  engine::Rect titleBarRect_{0, 0, 10000, 20};
  engine::Rect windowRect_;
  std::shared_ptr<engine::GUIStyle> rowStyle_;
};
