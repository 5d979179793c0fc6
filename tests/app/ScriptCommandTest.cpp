// `gameshell script` as game developers and the black-box tests use it: exit codes from Quit,
// script errors with their traceback, routines kept running, and the time-out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string output;
};

class ScriptCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("script-command-" + std::to_string(getpid()) + "-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  Outcome Run(const std::string& source, const std::string& extra = "") {
    const fs::path file = dir / "check.lua";
    std::ofstream(file) << source;
    // The outer time-out only bounds a run that would never end; the checks never depend on it.
    const std::string command = "timeout -s KILL 300 " + std::string(SHELL_BINARY_DIR) +
                                "/app/gameshell script " + file.string() + " --data " +
                                (dir / "data").string() + " " + extra + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
      outcome.output += buffer.data();
    int status = pclose(pipe);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  fs::path dir;
};

TEST_F(ScriptCommandTest, ExitsWithTheQuitCodeAfterItsRoutinesRan) {
  Outcome out = Run(R"(
    local steps = 0
    Host._G.Instance:StartCoroutine(function()
      coroutine.yield()
      coroutine.yield(Host.Engine.WaitForSeconds(0.02))
      steps = steps + 2
      print('steps ' .. steps .. ' ' .. Host._G.Lang)
      Host.Engine.Application.Quit(3)
    end)
  )");
  EXPECT_EQ(out.code, 3) << out.output;
  EXPECT_NE(out.output.find("steps 2 CN"), std::string::npos) << out.output;
}

TEST_F(ScriptCommandTest, WaitsForAHostEnumeratorTheScriptStarted) {
  // The bundle load ends a few frames later (here with a missing bundle); only then does it quit.
  Outcome out = Run(R"(
    Host._G.Instance:StartCoroutine(Host.MyUtils.AssetManager.LoadABFileAsync('nothing/here.png',
      function() print('finished') Host.Engine.Application.Quit(7) end, nil))
  )");
  EXPECT_EQ(out.code, 7) << out.output;
  EXPECT_NE(out.output.find("finished"), std::string::npos) << out.output;
}

TEST_F(ScriptCommandTest, EndsWithZeroWhenNothingIsLeftToWaitFor) {
  Outcome out = Run("print(Host.MyUtils.Common.StrReplace('#0#+#1#', {'a', 'b'}))");
  EXPECT_EQ(out.code, 0) << out.output;
  EXPECT_NE(out.output.find("a+b"), std::string::npos) << out.output;
}

TEST_F(ScriptCommandTest, ErrorsPrintATracebackAndFail) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"local function inner() error('broken on purpose') end\ninner()", "in local 'inner'"},
      {"Host._G.Instance:StartCoroutine(function() coroutine.yield() error('late failure') end)",
       "late failure"},
      {"Host.Engine.Vector3(1, 2, 3):Nope()", "stack traceback"},
  };
  for (const Case& c : cases) {
    Outcome out = Run(c.source);
    EXPECT_EQ(out.code, 1) << c.source << "\n" << out.output;
    EXPECT_NE(out.output.find(c.expected), std::string::npos) << out.output;
  }
}

TEST_F(ScriptCommandTest, GivesUpAfterTheTimeoutWithAMessage) {
  Outcome out = Run("Host._G.Instance:StartCoroutine(function() while true do coroutine.yield() end end)",
                    "--timeout 0.2");
  EXPECT_EQ(out.code, 124) << out.output;
  EXPECT_NE(out.output.find("--timeout"), std::string::npos) << out.output;
}

// Scripts that would never end by themselves: stopped from outside, with a message that says why
// and the status of that cause, never by an abort.
TEST_F(ScriptCommandTest, RunawayScriptsAreStoppedWithTheirCause) {
  struct Case {
    const char* name;
    const char* source;
    const char* extra;
    int code;
    const char* expected;
  };
  const Case cases[] = {
      {"a busy loop past the time-out", "while true do end", "--timeout 1", 124,
       "script stopped: ran past its deadline of 1 s"},
      {"a busy loop that catches every error", "while true do pcall(function() while true do end end) end",
       "--timeout 1", 124, "script stopped: ran past its deadline of 1 s"},
      {"a busy routine past the time-out",
       "Host._G.Instance:StartCoroutine(function() coroutine.yield() while true do end end)", "--timeout 1",
       124, "script stopped: ran past its deadline of 1 s"},
      // The script signals its own process: the signal arrives while it is busy, wherever it is.
      {"a busy loop when a stop signal arrives", "os.execute('kill -TERM $PPID')\nwhile true do end", "",
       128 + 15, "script stopped: the process is terminating"},
      {"a script that eats memory", "local t = {} while true do t[#t + 1] = string.rep('x', 1 << 20) end",
       "--set lua.memoryLimitMiB=64", 1, "not enough memory: the scripts' memory limit of 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = Run(c.source, c.extra);
    EXPECT_EQ(out.code, c.code) << out.output;
    EXPECT_NE(out.output.find(c.expected), std::string::npos) << out.output;
  }
}

}  // namespace
