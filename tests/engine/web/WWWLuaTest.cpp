// Scripts use the legacy web fetch against a loopback server: it starts when made, a frame routine
// waits for it, and its text, bytes, error and progress read as older scripts expect.
#include "WebScriptFixture.h"

namespace {

using WWWLua = WebScriptTest;

TEST_F(WWWLua, ARoutineWaitsForEachFormOfFetch) {
  vm->DoString(R"(
    host:StartCoroutine(function()
      local E = Host.Engine
      local get = E.WWW(base .. '/bytes/5')
      startedDone = get.isDone
      coroutine.yield(get)
      local form = E.WWWForm()
      form:AddField('name', 'two words')
      form:AddField('level', 7)
      local posted = E.WWW(base .. '/echo', form)
      local raw = E.WWW(base .. '/echo', 'a\0b', {['Content-Type'] = 'application/octet-stream', ['X-Extra'] = 'on'})
      local missing = E.WWW(base .. '/status/404')
      coroutine.yield(posted)
      coroutine.yield(raw)
      coroutine.yield(missing)
      got = table.concat({get.text, tostring(get.error), get.progress, tostring(get.isDone),
                          posted.text, posted:GetResponseHeader('x-seen-content-type'),
                          #raw.bytes, raw:GetResponseHeader('x-seen-content-type'),
                          missing.responseCode, missing.error, missing.text}, '|')
      finished = true
    end)
  )");
  EXPECT_EQ(Eval("return startedDone"), "false");
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(Eval("return got"),
            "xxxxx|nil|1.0|true|name=two%20words&level=7|application/x-www-form-urlencoded|3|"
            "application/octet-stream|404|HTTP/1.1 404 Not Found|status 404");
  bool sawExtra = false;
  for (const auto& exchange : server.Exchanges())
    sawExtra = sawExtra || exchange.Header("x-extra") == "on";
  EXPECT_TRUE(sawExtra);
}

TEST_F(WWWLua, DisposeAbortsAndLaterReadsAreErrors) {
  vm->DoString(R"(
    local fetch = Host.Engine.WWW(base .. '/stall')
    fetch:Dispose()
    fetch:Dispose()
    doneAfterDispose = fetch.isDone
    local ok, message = pcall(function() return fetch.text end)
    readError = message
  )");
  EXPECT_EQ(Eval("return doneAfterDispose"), "true");
  EXPECT_NE(Eval("return readError").find("has been disposed"), std::string::npos)
      << Eval("return readError");
  EXPECT_EQ(engine::WebRequest::InFlight(), 0);
}

}  // namespace
