// Scripts send web requests to a loopback server and wait for them in frame routines.
#include "WebScriptFixture.h"

namespace {

using WebRequestLua = WebScriptTest;

TEST_F(WebRequestLua, ARoutineWaitsForTheRequestAndReadsTheResponse) {
  vm->DoString(R"(
    host:StartCoroutine(function()
      local W = Host.Engine.WebRequest
      local post = W.Post(base .. '/echo', 'hello', 'text/plain')
      post:SetRequestHeader('X-Custom', 'yes')
      coroutine.yield(post:SendWebRequest())
      local missing = W.Get(base .. '/status/404')
      coroutine.yield(missing:SendWebRequest())
      got = table.concat({post.method, post.responseCode, post.text, post:GetResponseHeader('x-seen-content-type'),
                          tostring(post.result == W.Result.Success), tostring(post.isDone), post.downloadProgress,
                          missing.responseCode, tostring(missing.result == W.Result.ProtocolError), missing.error}, ' ')
      finished = true
    end)
  )");
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(Eval("return got"), "POST 200 hello text/plain true true 1.0 404 true HTTP/1.1 404 Not Found");
  EXPECT_EQ(server.Exchanges().front().Header("x-custom"), "yes");
}

TEST_F(WebRequestLua, AHeaderValueWithALineBreakRaisesALuaErrorNamingTheHeader) {
  vm->DoString(R"(
    local W = Host.Engine.WebRequest
    local request = W.Get(base .. '/echo')
    ok, message = pcall(function() request:SetRequestHeader('X-Token', 'from-server\r\nX-Evil: 1') end)
  )");
  EXPECT_EQ(Eval("return tostring(ok)"), "false");
  std::string message = Eval("return message");
  EXPECT_NE(message.find("\"X-Token\""), std::string::npos) << message;
  EXPECT_EQ(message.find("from-server"), std::string::npos) << message;
}

}  // namespace
