// Scripts run by `gameshell script` that load the packed demo's scene "Main", which holds its own
// global host: the script goes on in the one machine, beside the scene's views, to its own end.
#include <fstream>
#include <string>

#include "DemoPackageFixture.h"

namespace {

class DemoScenes : public DemoPackageTest {
 protected:
  // Runs the script source on the package; returns the exit status and keeps what it printed.
  int Script(const std::string& source) {
    const auto file = root / "check.lua";
    std::ofstream(file) << source;
    return RunScriptFile(file.string());
  }
};

// What the script reports a few frames after the load: the machine it runs in is still the host's,
// the scene's host is the one scripts see, and the modules the scene's loading screen required are
// in the script's own machine.
const char* const REPORT = R"(
local Engine = Host.Engine
local before = Host._G.luaEnv
local function load() Engine.SceneManager.LoadScene("Main", Engine.LoadSceneMode[mode]) end
local function report()
  for _ = 1, 5 do coroutine.yield() end
  print(("same machine %s; host %s; LoginVM here %s"):format(tostring(before == Host._G.luaEnv),
    Host._G.Instance.gameObject.name, tostring(package.loaded['LoginVM'] ~= nil)))
  Engine.Application.Quit(5)
end
if fromRoutine then
  Host._G.Instance:StartCoroutine(function() coroutine.yield() load() report() end)
else
  load()
  Host._G.Instance:StartCoroutine(report)
end
)";

TEST_F(DemoScenes, AScriptThatLoadsTheMainSceneGoesOnInTheOneMachine) {
  struct Case {
    const char* mode;
    // Loaded from a routine, the scene comes at the end of that frame; from the main chunk, at once.
    bool fromRoutine;
  };
  // Single mode takes the shell's own host away with its scene; a routine on it would end there.
  const Case cases[] = {{"Single", false}, {"Additive", false}, {"Additive", true}};
  for (const Case& c : cases) {
    const std::string source = std::string("mode, fromRoutine = '") + c.mode + "', " +
                               (c.fromRoutine ? "true" : "false") + "\n" + REPORT;
    SCOPED_TRACE(source);
    ASSERT_EQ(Script(source), 5) << output;
    EXPECT_NE(output.find("same machine true; host Global; LoginVM here true\n"), std::string::npos)
        << output;
  }
}

}  // namespace
