// The on-screen console against the real log, the real GUI pass and synthetic input: what it keeps,
// when its window shows, and what the window draws (read back from the GUI's draw commands).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "diagnostics/ScreenLoger.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/imgui/GuiFixture.h"

using engine::Color;
using engine::Debug;
using engine::GUIDrawCommand;
using engine::KeyCode;
using engine::LogType;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

// Exercises the on-screen console through its real inputs and outputs: messages enter through the
// engine's log, keys, shakes and clicks through simulated input, and the window is read back from
// the GUI's draw commands. Input is queued first and takes effect when Frame() runs, so what the
// helpers read describes the last frame drawn. The log callback is shared by the whole process;
// the fixture saves and clears it beforehand, and most tests with several cases destroy each
// console before the next.
class ScreenLogerTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ScreenLoger::RegisterType();
    previous = Debug::SetLogCallback(nullptr);
    Debug::SetTerminalSink(false);
  }
  // The base teardown runs first, and the saved callback is put back last, over anything a console
  // restored while going away.
  void TearDown() override {
    GuiTest::TearDown();
    Debug::SetTerminalSink(true);
    Debug::SetLogCallback(previous);
  }

  // A console on its own object, awake and enabled at once; `configure` sets its fields first.
  std::shared_ptr<ScreenLoger> Console(const std::function<void(ScreenLoger&)>& configure = nullptr) {
    auto go = engine::GameObject::Create("Console");
    // Adding the component to an inactive object holds back its waking, so `configure` can set the
    // cap, key or shake fields before the console first uses them.
    go->SetActive(false);
    auto console = go->AddComponent<ScreenLoger>();
    if (configure) configure(*console);
    go->SetActive(true);
    return console;
  }

  // Opens the window with its key and runs the frame that draws it.
  void Open(ScreenLoger& console) {
    // The key toggles, so pressing it while the window is shown would hide it.
    if (console.visible()) return;
    engine::InputSimulator::KeyDown(console.toggleKey);
    Frame();
    engine::InputSimulator::KeyUp(console.toggleKey);
    Frame();
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_TRUE(console.visible());
  }

  // A press and release at one point, in one frame (GUI coordinates).
  void Click(Vector2 at) {
    Move(at.x, at.y);
    Press(at.x, at.y);
    Release(at.x, at.y);
    Frame();
  }

  // The message rows the window drew last frame, in order, as their text commands.
  static std::vector<GUIDrawCommand> Rows() {
    std::vector<GUIDrawCommand> out;
    for (const auto& c : Commands(GUIDrawCommand::Kind::Text)) {
      // The window id leaves out texts drawn elsewhere, and the font size sets the message rows
      // apart from the title and toolbar labels in the same window.
      if (c.window == ScreenLoger::WINDOW_ID && c.fontSize == ScreenLoger::FONT_SIZE) out.push_back(c);
    }
    return out;
  }
  // Returns one entry per drawn text, so a wrapped message appears as several.
  static std::vector<std::string> RowTexts() {
    std::vector<std::string> out;
    for (const auto& c : Rows())
      out.push_back(c.text);
    return out;
  }
  static bool Drew(const std::string& text) {
    auto texts = Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Where the last frame drew a text, at its centre.
  static Vector2 CentreOf(const std::string& text) {
    // The first match wins, so a text that is drawn more than once gives the place of its earliest
    // command.
    for (const auto& c : Commands(GUIDrawCommand::Kind::Text)) {
      if (c.text == text) return {c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2};
    }
    ADD_FAILURE() << "nothing drew '" << text << "'";
    return {};
  }
  // The clip of the list: the innermost clip of the window's rows.
  static Rect ListClip() {
    auto rows = Rows();
    return rows.empty() ? Rect() : rows.front().clip;
  }

  engine::Debug::Callback previous;
};

TEST_F(ScreenLogerTest, KeepsEveryMessageWithItsTypeAndStackTraceInOrder) {
  auto console = Console();
  Debug::Log("started");
  Debug::LogWarning("slow frame");
  // Write lets the test supply its own stack trace, so that field can be compared exactly.
  Debug::Write(LogType::Exception, "boom", "at line 3");
  ASSERT_EQ(console->logs().size(), 3u);
  EXPECT_EQ(console->logs()[0].message, "started");
  EXPECT_EQ(console->logs()[0].type, LogType::Log);
  EXPECT_EQ(console->logs()[1].type, LogType::Warning);
  EXPECT_EQ(console->logs()[2].message, "boom");
  EXPECT_EQ(console->logs()[2].stackTrace, "at line 3");
  EXPECT_EQ(console->logs()[2].type, LogType::Exception);
}

TEST_F(ScreenLogerTest, TheCapKeepsTheNewestMessagesOnlyWhileRestricted) {
  struct Case {
    const char* name;
    bool restrict;
    int maxLogs;
    int logged;
    size_t kept;
    std::string first;
  };
  // With a cap of 3, ten messages m0 to m9 leave m7, m8 and m9. The pair with 1000 and 1001
  // messages pins the boundary: a full list drops nothing until one more message arrives.
  const Case cases[] = {
      {"the 1,001st message drops the first", true, 1000, 1001, 1000, "m1"},
      {"up to the cap nothing is dropped", true, 1000, 1000, 1000, "m0"},
      {"unrestricted, the list grows past the cap", false, 1000, 1001, 1001, "m0"},
      {"a small cap keeps the last few", true, 3, 10, 3, "m7"},
      {"a cap of 0 keeps nothing", true, 0, 5, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto console = Console([&](ScreenLoger& s) {
      s.restrictLogCount = c.restrict;
      s.maxLogs = c.maxLogs;
    });
    for (int i = 0; i < c.logged; ++i)
      Debug::Log("m" + std::to_string(i));
    ASSERT_EQ(console->logs().size(), c.kept);
    // An empty list has no front or back to read, so the cap of 0 is checked by its size alone.
    if (c.kept > 0) {
      EXPECT_EQ(console->logs().front().message, c.first);
      EXPECT_EQ(console->logs().back().message, "m" + std::to_string(c.logged - 1));
    }
    // Removes this case's console so it does not go on capturing while the next one is measured.
    engine::GameObject::Destroy(console->gameObject());
  }
}

TEST_F(ScreenLogerTest, TheWindowTogglesByKeyOpensByShakeAndTheButtonFlipsIt) {
  struct Step {
    std::function<void()> input;  // queued before the frame
    bool visible;                 // after it
  };
  // These helpers return functions that hold their argument by value, so the input is sent when a
  // step runs and not while the table is being built.
  auto down = [](KeyCode k) { return [k] { engine::InputSimulator::KeyDown(k); }; };
  auto up = [](KeyCode k) { return [k] { engine::InputSimulator::KeyUp(k); }; };
  auto accel = [](float z) { return [z] { engine::InputSimulator::SetAcceleration(Vector3(0, 0, z)); }; };
  auto none = [] {};
  struct Case {
    const char* name;
    std::function<void(ScreenLoger&)> configure;
    std::vector<Step> steps;
  };
  // The shake cases fit a strict comparison of the squared acceleration with the threshold, which
  // is 3 by default. An acceleration of 2 gives 4 and opens the window, 1.7 gives 2.89 and does
  // not, and 2 against a threshold of 4 is only equal, so the window stays closed.
  const Case cases[] = {
      {"hidden at start", nullptr, {{none, false}}},
      {"F1 twice: shown, then hidden",
       nullptr,
       {{down(KeyCode::F1), true}, {up(KeyCode::F1), true}, {down(KeyCode::F1), false}}},
      {"holding the key toggles once", nullptr, {{down(KeyCode::F1), true}, {none, true}, {none, true}}},
      {"another toggle key",
       [](ScreenLoger& s) { s.toggleKey = KeyCode::Space; },
       {{down(KeyCode::F1), false}, {down(KeyCode::Space), true}}},
      {"a shake opens; calm again it stays open", nullptr, {{accel(-2), true}, {accel(-1), true}}},
      {"shaking while shown keeps it shown",
       nullptr,
       {{down(KeyCode::F1), true}, {accel(-2), true}, {accel(-2), true}}},
      {"a shake at the threshold does not open",
       [](ScreenLoger& s) { s.shakeAcceleration = 4; },
       {{accel(-2), false}}},
      {"a shake below the threshold does not open", nullptr, {{accel(-1.7f), false}}},
      {"shaking turned off", [](ScreenLoger& s) { s.shakeToOpen = false; }, {{accel(-3), false}}},
      {"the key still hides it after a shake",
       nullptr,
       {{accel(-2), true}, {accel(-1), true}, {down(KeyCode::F1), false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases end with a key held or an acceleration still set. Without the reset the next
    // case would start with that input.
    engine::Input::Reset();
    auto console = Console(c.configure);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      // Input goes in before the frame that processes it, so the visibility read afterwards
      // already reflects this step.
      c.steps[i].input();
      Frame();
      EXPECT_EQ(console->visible(), c.steps[i].visible) << "after step " << i;
      // The window is drawn exactly when it is shown.
      EXPECT_EQ(Drew(ScreenLoger::WINDOW_TITLE), c.steps[i].visible) << "after step " << i;
    }
    engine::GameObject::Destroy(console->gameObject());
  }
}

TEST_F(ScreenLogerTest, TheShowHideButtonSitsAtTheTopCentreCutToItsArea) {
  auto console = Console();
  Frame();
  // 800 x 600: the area is (320, 0, 160, 60); the button would reach 200 wide but is cut at 480.
  auto buttons = Commands(GUIDrawCommand::Kind::Rect);
  // Stops the test when nothing was drawn, since front() on an empty list is undefined.
  ASSERT_FALSE(buttons.empty());
  EXPECT_EQ(buttons.front().rect, Rect(320, 0, 200, 60));
  EXPECT_EQ(buttons.front().clip, Rect(320, 0, 160, 60));

  // The point lies inside the button's clipped area, and no window covers it yet.
  Click({400, 30});
  EXPECT_TRUE(console->visible());
  // The window, 20 pixels from the top, now covers the button's lower part and takes presses there.
  Click({400, 30});
  EXPECT_TRUE(console->visible());
  // At y 10 the press lands above the window's top edge at 20, on the strip of the button still
  // uncovered, so it hides the window.
  Click({400, 10});
  EXPECT_FALSE(console->visible());
  // The part of the button past its area is not there to press.
  Click({500, 30});
  EXPECT_FALSE(console->visible());
}

TEST_F(ScreenLogerTest, CollapseHidesOnlyConsecutiveRepeats) {
  struct Case {
    const char* name;
    int maxLogs;                                    // 0: unrestricted
    // Each inner list is logged and then drawn, so a run of repeats can be split over frames that
    // have already been shown.
    std::vector<std::vector<std::string>> batches;  // logged a frame apart
    bool collapse;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"A, A, B, A shows A, B, A", 0, {{"A", "A", "B", "A"}}, true, {"A", "B", "A"}},
      {"without collapse every message shows", 0, {{"A", "A", "B", "A"}}, false, {"A", "A", "B", "A"}},
      {"repeats across frames collapse too", 0, {{"A"}, {"A", "B"}, {"B"}}, true, {"A", "B"}},
      {"a run of one message is one row", 0, {{"A", "A", "A"}}, true, {"A"}},
      {"a repeat whose original fell off the front shows", 3, {{"X", "A", "A"}, {"B"}}, true, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto console = Console([&](ScreenLoger& s) {
      s.restrictLogCount = c.maxLogs > 0;
      s.maxLogs = c.maxLogs;
    });
    Open(*console);
    if (c.collapse) {
      // Collapse is switched on before anything is logged, so the batches arrive while it is
      // already active. The click finds the toggle where the frame drawn by Open() put it.
      Click(CentreOf("Collapse"));
      ASSERT_TRUE(console->collapse());
    }
    for (const auto& batch : c.batches) {
      for (const std::string& m : batch)
        Debug::Log(m);
      Frame();
    }
    EXPECT_EQ(RowTexts(), c.shown);
    engine::GameObject::Destroy(console->gameObject());
    // Runs a frame without the old console, so its rows are not left among the commands the next
    // case reads.
    Frame();
  }
}

TEST_F(ScreenLogerTest, CollapseTurnedOffShowsTheRepeatsAgain) {
  auto console = Console();
  Open(*console);
  // The messages are logged without a frame of their own; the click that follows runs one, and the
  // rows read afterwards already include them.
  for (const char* m : {"A", "A", "B"})
    Debug::Log(m);
  Click(CentreOf("Collapse"));
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "B"}));
  Click(CentreOf("Collapse"));
  EXPECT_FALSE(console->collapse());
  // All three messages are back, so collapsing only affects what is drawn and removes nothing from
  // the stored list.
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "A", "B"}));
}

TEST_F(ScreenLogerTest, ClearEmptiesTheListAndLaterMessagesShow) {
  auto console = Console();
  Open(*console);
  Debug::Log("before");
  // The message is drawn once before the click, so the check covers a list that was already on
  // screen.
  Frame();
  Click(CentreOf("Clear"));
  EXPECT_TRUE(console->logs().empty());
  EXPECT_TRUE(RowTexts().empty());
  // Logging again shows that clearing leaves the console capturing and drawing.
  Debug::Log("after");
  Frame();
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"after"});
}

TEST_F(ScreenLogerTest, RowsAreTintedByTheirTypeInTheirOrder) {
  auto console = Console();
  Open(*console);
  Debug::LogError("e");
  Debug::LogAssertion("a");
  Debug::LogWarning("w");
  Debug::Log("l");
  // The exception comes last on purpose: the final row is red, so a colour carried over from it
  // would show in the toolbar check below.
  Debug::LogException("x");
  Frame();
  const Color red(1, 0, 0, 1), yellow(1, 0.9215686f, 0.0156863f, 1), white = Color::white();
  const std::vector<std::pair<std::string, Color>> expected = {
      {"e", red}, {"a", white}, {"w", yellow}, {"l", white}, {"x", red}};
  auto rows = Rows();
  // Has to hold before the loop indexes `expected` by row number.
  ASSERT_EQ(rows.size(), expected.size());
  // Starts above the screen, so the first row passes the comparison as well.
  float lastY = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].text, expected[i].first);
    EXPECT_EQ(rows[i].color, expected[i].second) << rows[i].text;
    EXPECT_GT(rows[i].rect.y, lastY) << "rows stack downwards";
    lastY = rows[i].rect.y;
  }
  // The colour is put back after the list: the toolbar's labels are not tinted by the last row.
  auto texts = Commands(GUIDrawCommand::Kind::Text);
  for (const auto& t : texts) {
    if (t.text == "Clear") {
      EXPECT_NE(t.color, red);
    }
  }
}

TEST_F(ScreenLogerTest, LongMessagesWrapInsideTheWindow) {
  auto console = Console();
  Open(*console);
  std::string longMessage;
  // Sixty words from "word0" to "word59" are far wider than the window, with spaces where a line
  // can break.
  for (int i = 0; i < 60; ++i)
    longMessage += "word" + std::to_string(i) + " ";
  Debug::Log(longMessage);
  Debug::Log("next");
  Frame();
  auto rows = Rows();
  // One row belongs to "next", so more than two means the long message took at least two lines. It
  // also makes the second-to-last row read below safe to index.
  ASSERT_GT(rows.size(), 2u) << "the long message takes several lines";
  Rect window = console->windowRect();
  for (const auto& r : rows)
    EXPECT_LE(r.rect.xMax(), window.xMax()) << r.text;
  EXPECT_EQ(rows.back().text, "next");
  // The following message must start below the last wrapped line, so the list allows for the
  // message's full height and not for a single row.
  EXPECT_GT(rows.back().rect.y, rows[rows.size() - 2].rect.y);
}

TEST_F(ScreenLogerTest, TheWindowFillsTheScreenLessItsMarginAndDragsByItsTitleBar) {
  auto console = Console();
  // A margin of 20 on each side of 800 x 600 leaves 760 x 560.
  EXPECT_EQ(console->windowRect(), Rect(20, 20, 760, 560));
  // Taken once: a later change of screen size leaves it.
  engine::Screen::SetResolution(1024, 768);
  Open(*console);
  EXPECT_EQ(console->windowRect(), Rect(20, 20, 760, 560));
  // Goes back to the size the window was laid out for, so the mouse positions below keep their
  // meaning.
  engine::Screen::SetResolution(800, 600);
  Frame();

  // Below the title bar a press does not move it.
  Move(400, 200);
  Press(400, 200);
  // Press, movement and release each get a frame of their own, so the window sees the press before
  // the pointer moves. In a single frame there would be no drag to observe.
  Frame();
  Move(430, 240);
  Frame();
  Release(430, 240);
  Frame();
  EXPECT_EQ(console->windowRect().position(), Vector2(20, 20));

  // Ten pixels below the window's top edge is on the title bar. The pointer then moves by (30,
  // 40), which takes the corner from (20, 20) to (50, 60).
  Move(200, 30);
  Press(200, 30);
  Frame();
  Move(230, 70);
  Frame();
  Release(230, 70);
  Frame();
  EXPECT_EQ(console->windowRect().position(), Vector2(50, 60));
  // The title is centred, so it moved along with the window: the left edge at 50 plus half of the
  // width of 760.
  EXPECT_FLOAT_EQ(CentreOf("Console").x, 50 + 380);
}

TEST_F(ScreenLogerTest, DisabledItCapturesNothing) {
  auto console = Console();
  Debug::Log("one");
  console->SetEnabled(false);
  Debug::Log("while disabled");
  console->SetEnabled(true);
  Debug::Log("two");
  // The message logged while disabled is missing, and the one from before is still there:
  // disabling stops the capture without emptying the list.
  ASSERT_EQ(console->logs().size(), 2u);
  EXPECT_EQ(console->logs()[1].message, "two");
  Open(*console);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"one", "two"}));
  console->SetEnabled(false);
  // SetLogCallback returns the callback it replaces. SetUp had cleared it, so a disabled console
  // must leave none behind.
  EXPECT_FALSE(Debug::SetLogCallback(nullptr)) << "no callback is left behind";
}

// The console takes the log callback's place but passes every message on to the one that was there,
// and puts it back when disabled; a callback installed after it is left where it is.
TEST_F(ScreenLogerTest, TheCallbackThatWasThereKeepsHearingEverything) {
  std::vector<std::string> earlier, later;
  Debug::SetLogCallback(
      [&earlier](const std::string& m, const std::string&, LogType) { earlier.push_back(m); });
  auto console = Console();
  Debug::Log("both");
  console->SetEnabled(false);
  Debug::Log("earlier only");
  EXPECT_EQ(earlier, (std::vector<std::string>{"both", "earlier only"}));
  EXPECT_EQ(console->logs().size(), 1u);

  console->SetEnabled(true);
  // Takes the console's own callback out and wraps it in a later one. A message now passes through
  // the later callback, then the console's, then the earlier one.
  auto kept = Debug::SetLogCallback(nullptr);
  Debug::SetLogCallback([&later, kept](const std::string& m, const std::string& s, LogType t) {
    later.push_back(m);
    kept(m, s, t);
  });
  // The installed callback is no longer the console's, so disabling must not put the earlier one
  // back, as that would cut off the later one.
  console->SetEnabled(false);
  Debug::Log("after the disable");
  EXPECT_EQ(later.back(), "after the disable") << "the later callback stays";
  EXPECT_EQ(earlier.back(), "after the disable") << "reached through the console's, which passes it on";
  // The disabled console still passes messages along but stores none, so the count remains at 1.
  EXPECT_EQ(console->logs().size(), 1u);
  // The later callback holds the console's past the console's end.
  engine::GameObject::Destroy(console->gameObject());
  // Drops the test's own handle as well. The console's callback lives on inside `kept`, and has to
  // keep forwarding without the console behind it.
  console.reset();
  Debug::Log("after the console");
  EXPECT_EQ(earlier.back(), "after the console");
  // The later callback refers to local vectors and is removed before they go out of scope.
  Debug::SetLogCallback(nullptr);
}

TEST_F(ScreenLogerTest, TheFileSinkKeepsWritingWhileTheConsoleCaptures) {
  // The seed and the fixture's address go into the name, so test runs sharing the temporary
  // directory are unlikely to use the same folder.
  auto dir = std::filesystem::temp_directory_path() /
             ("screenloger-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(dir);
  auto file = dir / "log.txt";
  Debug::SetFileSink(file.string());
  auto console = Console();
  Debug::LogWarning("to both");
  Debug::SetFileSink("");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[Warning] to both"), std::string::npos);
  // The console captured the same warning, so neither receiver takes the message away from the
  // other.
  ASSERT_EQ(console->logs().size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST_F(ScreenLogerTest, MessagesFromOtherThreadsArriveAtTheMainThreadsDrain) {
  auto console = Console();
  // Joining at once means the worker has finished logging before the check, so the empty list is
  // not a matter of timing.
  std::thread([] { Debug::Log("from a worker"); }).join();
  EXPECT_TRUE(console->logs().empty()) << "kept off the main thread";
  // The main thread's frame delivers the queued message to the console.
  Frame();
  ASSERT_EQ(console->logs().size(), 1u);
  EXPECT_EQ(console->logs()[0].message, "from a worker");

  // Queued before the console was disabled and enabled again: dropped.
  std::thread([] { Debug::Log("stale"); }).join();
  // The message is still queued while the console goes off and on again. Delivery belongs to the
  // enabled period in which it was logged, so the next frame must not add it and the count stays
  // at 1.
  console->SetEnabled(false);
  console->SetEnabled(true);
  Frame();
  EXPECT_EQ(console->logs().size(), 1u);
}

TEST_F(ScreenLogerTest, SurvivesSceneLoads) {
  auto console = Console();
  // Compared by scene name: the console is created in an ordinary scene and has to be moved out of
  // it to outlast a load.
  EXPECT_EQ(console->gameObject()->scene().name(), engine::SceneManager::DontDestroyOnLoadScene().name());
}

// A long list draws the rows in view only, and the rows it draws are those a full list would show
// there: the first reaching into the view, then one after another until the view is full.
TEST_F(ScreenLogerTest, ALongListDrawsTheRowsInViewOnly) {
  auto console = Console();
  Open(*console);
  constexpr int COUNT = 10000;
  for (int i = 0; i < COUNT; ++i)
    Debug::Log("line " + std::to_string(i));
  Frame();
  engine::GUIStyle style;
  style.fontSize = ScreenLoger::FONT_SIZE;
  // One row's height, worked out from the font size the console draws with. The expected first row
  // and the limit on drawn rows both rest on it.
  const float row = style.lineHeight();

  struct Case {
    const char* name;
    float wheel;  // notches, down positive
  };
  // The last distance is far beyond the end of the list, so the scroll position has to be held at
  // the bottom.
  const Case cases[] = {{"at the top", 0}, {"scrolled part of the way", 37}, {"at the bottom", 1e6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer must be over the list for the wheel to reach it.
    Move(300, 300);
    engine::InputSimulator::Scroll(Vector2(0, -c.wheel));
    Frame();
    // A second frame draws the list at its settled position before the commands are read.
    Frame();
    float scroll = console->scrollPosition().y;
    auto rows = Rows();
    ASSERT_FALSE(rows.empty());
    Rect clip = ListClip();
    // The view's height divided by the row height gives the whole rows that fit; the extra
    // allowance covers rows cut at the edges. A view of 500 with rows of 20 would permit at most
    // 27, not 10,000.
    EXPECT_LT(rows.size(), static_cast<size_t>(clip.height / row) + 3) << "only what fits is drawn";
    // Rounds down to the row that crosses the top edge. With rows of 20 and a scroll of 370 that
    // is row 18, which spans 360 to 380.
    int first = static_cast<int>(scroll / row);
    EXPECT_EQ(rows.front().text, "line " + std::to_string(first));
    // The first row starts at or above the top edge and ends below it, so there is no gap and no
    // hidden row drawn ahead of it. The 0.01 absorbs float rounding.
    EXPECT_LE(rows.front().rect.y, clip.y + 0.01f);
    EXPECT_GT(rows.front().rect.yMax(), clip.y);
    // Each row must follow the previous one in both number and position, so a skipped, repeated or
    // overlapping row is caught.
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].text, "line " + std::to_string(first + static_cast<int>(i)));
      EXPECT_NEAR(rows[i].rect.y, rows[i - 1].rect.yMax(), 0.01f);
    }
    // Only the bottom case has a wheel value this large. There the last message must end at the
    // view's edge; elsewhere the rows have to reach that edge or pass it.
    if (c.wheel > 1e5f) {
      EXPECT_EQ(rows.back().text, "line " + std::to_string(COUNT - 1));
      EXPECT_NEAR(rows.back().rect.yMax(), clip.yMax(), 0.01f) << "the list ends at the view's bottom";
    } else {
      EXPECT_GE(rows.back().rect.yMax(), clip.yMax()) << "the view is full";
    }
    Move(300, 300);
    // Scrolls far upwards so the next case starts from the top again.
    engine::InputSimulator::Scroll(Vector2(0, 1e6f));
    Frame();
  }
}

}  // namespace
