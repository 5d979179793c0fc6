// The engine web request against real loopback servers: round trips, error texts, keep-alive,
// redirects, many requests at once, misbehaving servers and HTTPS with verification.
#include "engine/web/WebRequest.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TlsIdentity.h"

namespace {

using engine::WebRequest;
using testsupport::HttpTestServer;
using testsupport::PollUntil;

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Settings::Clear();
  }
  void TearDown() override { engine::Settings::Clear(); }

  // Sends and waits; counts completions so a double completion shows.
  std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> request) {
    int completions = 0;
    request->OnCompleted([&] { ++completions; });
    request->SendWebRequest();
    EXPECT_TRUE(PollUntil([&] { return request->isDone(); })) << request->url();
    // A few more frames: nothing may complete it a second time.
    for (int i = 0; i < 3; ++i)
      engine::MainThread::PollAndDrain();
    EXPECT_EQ(completions, 1) << request->url();
    return request;
  }

  HttpTestServer server{HttpTestServer::StandardRoutes()};
};

TEST_F(WebRequestTest, PostSendsBodyAndHeadersAndBuffersTheResponse) {
  auto request =
      WebRequest::Post(server.Url("/echo"), std::string("{\"a\":1}\0tail", 12), "application/json");
  request->SetRequestHeader("X-Custom", "yes");
  Run(request);
  EXPECT_EQ(request->result(), WebRequest::Result::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), std::string("{\"a\":1}\0tail", 12));
  EXPECT_EQ(request->GetResponseHeader("x-seen-content-type"), "application/json");
  EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  auto seen = server.Exchanges().back();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.Header("x-custom"), "yes");
  EXPECT_EQ(seen.Header("expect"), "");
}

TEST_F(WebRequestTest, HeadersThatWouldEndTheirLineEarlyAreRefusedNamingOnlyTheHeader) {
  struct Case {
    std::string name, value;
    std::string named;  // what the refusal must name
  };
  const Case cases[] = {
      {"X-Token", "abc\r\nX-Evil: 1", "\"X-Token\""},
      {"X-Token", "abc\nX-Evil: 1", "\"X-Token\""},
      {"X-Token", "abc\rX-Evil: 1", "\"X-Token\""},
      {"X-Token", std::string("abc\0def", 7), "\"X-Token\""},
      {"X-Token", "abc\x7f", "\"X-Token\""},
      {"X-Evil: 1\r\nX-Token", "abc", "\"X-Evil: 1\\r\\nX-Token\""},
      {"X Token", "abc", "\"X Token\""},
      {"X-Token:", "abc", "\"X-Token:\""},
      {"", "abc", "\"\""},
  };
  for (const auto& c : cases) {
    auto request = WebRequest::Get(server.Url("/echo"));
    try {
      request->SetRequestHeader(c.name, c.value);
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const std::invalid_argument& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
      EXPECT_EQ(message.find("abc"), std::string::npos) << "the value stays out: " << message;
    }
    // The request is still usable, without the refused header.
    Run(request);
    EXPECT_EQ(request->result(), WebRequest::Result::Success) << c.named;
  }
  for (const auto& seen : server.Exchanges()) {
    EXPECT_EQ(seen.Header("x-evil"), "");
    EXPECT_EQ(seen.Header("x-token"), "");
  }
}

TEST_F(WebRequestTest, HeaderValuesMayHoldTabsSpacesAndUtf8) {
  auto request = WebRequest::Post(server.Url("/echo"), "x", "text/plain; charset=utf-8");
  request->SetRequestHeader("X-Name", "a\tb c \xe4\xb8\xad");
  Run(request);
  auto seen = server.Exchanges().back();
  EXPECT_EQ(seen.Header("x-name"), "a\tb c \xe4\xb8\xad");
  EXPECT_EQ(seen.Header("content-type"), "text/plain; charset=utf-8");
}

TEST_F(WebRequestTest, GetReceivesALargeBodyWithProgressUpToOne) {
  auto request = WebRequest::Get(server.Url("/bytes/3000000"));
  EXPECT_FLOAT_EQ(request->downloadProgress(), 0.0f);
  request->SendWebRequest();
  float last = 0;
  bool monotonic = true;
  ASSERT_TRUE(PollUntil([&] {
    float p = request->downloadProgress();
    monotonic = monotonic && p >= last && p <= 1.0f;
    last = p;
    return request->isDone();
  }));
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(request->downloadedBytes(), 3000000u);
  EXPECT_EQ(server.Exchanges().back().method, "GET");
}

TEST_F(WebRequestTest, StatusesOfFourHundredAndAboveAreErrorsWithTheStatusLine) {
  struct Case {
    int status;
    WebRequest::Result result;
    std::string error;
  };
  const Case cases[] = {
      {200, WebRequest::Result::Success, ""},
      {204, WebRequest::Result::Success, ""},
      {399, WebRequest::Result::Success, ""},
      {400, WebRequest::Result::ProtocolError, "HTTP/1.1 400 Bad Request"},
      {404, WebRequest::Result::ProtocolError, "HTTP/1.1 404 Not Found"},
      {500, WebRequest::Result::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
      {503, WebRequest::Result::ProtocolError, "HTTP/1.1 503 Service Unavailable"},
  };
  for (const auto& c : cases) {
    auto request = Run(WebRequest::Get(server.Url("/status/" + std::to_string(c.status))));
    EXPECT_EQ(request->responseCode(), c.status);
    EXPECT_EQ(request->result(), c.result) << c.status;
    EXPECT_EQ(request->error(), c.error) << c.status;
  }
}

TEST_F(WebRequestTest, NetworkFailuresCompleteOnceWithAnErrorText) {
  HttpTestServer gone(HttpTestServer::StandardRoutes());
  std::string refusedUrl = gone.Url("/echo");
  gone.Stop();
  const std::string urls[] = {server.Url("/drop"), server.Url("/dropmidbody"), refusedUrl,
                              "http://127.0.0.1:0/", "not a url"};
  for (const auto& url : urls) {
    auto request = Run(WebRequest::Get(url));
    EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError) << url;
    EXPECT_FALSE(request->error().empty()) << url;
  }
}

TEST_F(WebRequestTest, SequentialRequestsReuseOneConnection) {
  for (int i = 0; i < 5; ++i) {
    auto request = Run(WebRequest::Post(server.Url("/echo"), "n" + std::to_string(i)));
    EXPECT_EQ(request->text(), "n" + std::to_string(i));
  }
  EXPECT_EQ(server.connectionsAccepted(), 1);
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToTheLimit) {
  engine::Settings::Set("web.maxRedirects", "3");
  auto followed = Run(WebRequest::Get(server.Url("/redirect/3")));
  EXPECT_EQ(followed->result(), WebRequest::Result::Success);
  EXPECT_EQ(followed->text(), "landed");
  auto tooMany = Run(WebRequest::Get(server.Url("/redirect/4")));
  EXPECT_EQ(tooMany->result(), WebRequest::Result::ConnectionError);
  EXPECT_FALSE(tooMany->error().empty());
}

TEST_F(WebRequestTest, TwoHundredConcurrentRequestsEachCompleteExactlyOnce) {
  std::vector<std::shared_ptr<WebRequest>> requests;
  std::vector<int> completions(200, 0);
  for (int i = 0; i < 200; ++i) {
    auto request = WebRequest::Post(server.Url("/echo"), "body-" + std::to_string(i));
    request->OnCompleted([&completions, i] { ++completions[i]; });
    requests.push_back(request->SendWebRequest());
  }
  // The caller dropping its handles must not lose a request in flight.
  std::vector<std::weak_ptr<WebRequest>> watched(requests.begin(), requests.end());
  requests.erase(requests.begin() + 100, requests.end());
  ASSERT_TRUE(PollUntil([&] { return std::count(completions.begin(), completions.end(), 1) == 200; }));
  for (int i = 0; i < 3; ++i)
    engine::MainThread::PollAndDrain();
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(completions[i], 1) << i;
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(requests[i]->text(), "body-" + std::to_string(i));
  EXPECT_EQ(server.ExchangeCount(), 200u);
  EXPECT_EQ(WebRequest::InFlight(), 0);
}

TEST_F(WebRequestTest, AStalledServerEndsInATimeoutOrAnAbort) {
  auto timed = WebRequest::Get(server.Url("/stall"));
  timed->SetTimeout(1);
  Run(timed);
  EXPECT_EQ(timed->result(), WebRequest::Result::ConnectionError);
  EXPECT_FALSE(timed->error().empty());

  auto aborted = WebRequest::Get(server.Url("/stall"));
  int completions = 0;
  aborted->OnCompleted([&] { ++completions; });
  aborted->SendWebRequest();
  ASSERT_TRUE(PollUntil([&] { return server.ExchangeCount() >= 2; }));
  aborted->Abort();
  aborted->Abort();
  for (int i = 0; i < 3; ++i)
    engine::MainThread::PollAndDrain();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(aborted->error(), "Request aborted");
}

TEST_F(WebRequestTest, ARequestThatIsNeverAnsweredTimesOutNamingTheAddressWithoutCredentials) {
  // The time-out from the settings (the default is a minute; shortened here) and from SetTimeout.
  engine::Settings::Set("web.timeoutSeconds", "0.2");
  const std::string address = "http://127.0.0.1:" + std::to_string(server.port()) + "/stall";
  const std::string url =
      "http://user:pass-secret@127.0.0.1:" + std::to_string(server.port()) + "/stall?token=query-secret";
  auto fromSettings = WebRequest::Get(url);
  auto fromCall = WebRequest::Post(url, "{}");
  fromCall->SetTimeout(1);
  for (const auto& request : {fromSettings, fromCall}) {
    Run(request);
    EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError);
    const std::string& error = request->error();
    EXPECT_NE(error.find("timed out"), std::string::npos) << error;
    EXPECT_NE(error.find(address), std::string::npos) << error;
    for (const char* secret : {"pass-secret", "query-secret", "user"})
      EXPECT_EQ(error.find(secret), std::string::npos) << error;
  }
  EXPECT_NE(fromSettings->error().find("0.2 s"), std::string::npos) << fromSettings->error();
  EXPECT_NE(fromCall->error().find("1 s"), std::string::npos) << fromCall->error();
}

TEST_F(WebRequestTest, ATransferThatStopsMovingFailsAsStalledWhileASlowOneThatMovesFinishes) {
  // No whole-request limit: the stall limit alone decides.
  auto stalled = WebRequest::Get(server.Url("/stall"));
  stalled->SetTimeout(0);
  stalled->SetStallTimeout(1);
  Run(stalled);
  EXPECT_EQ(stalled->result(), WebRequest::Result::ConnectionError);
  EXPECT_NE(stalled->error().find("stalled, no data for 1 s"), std::string::npos) << stalled->error();
  EXPECT_NE(stalled->error().find(server.Url("/stall")), std::string::npos) << stalled->error();

  // A body that keeps arriving for longer than the whole-request setting is not cut when the request
  // lifts that limit, as downloads of large bundles do.
  engine::Settings::Set("web.timeoutSeconds", "0.2");
  auto slow = WebRequest::Get(server.Url("/trickle"));
  slow->SetTimeout(0);
  Run(slow);
  EXPECT_EQ(slow->result(), WebRequest::Result::Success) << slow->error();
  EXPECT_EQ(slow->text(), std::string(600, 'x'));
}

TEST_F(WebRequestTest, CompletionCanStartTheNextRequest) {
  std::vector<std::string> bodies;
  std::function<void(int)> chain = [&](int i) {
    auto request = WebRequest::Post(server.Url("/echo"), std::to_string(i));
    request->OnCompleted([&, request, i] {
      bodies.push_back(request->text());
      if (i < 4) chain(i + 1);
    });
    request->SendWebRequest();
  };
  chain(0);
  ASSERT_TRUE(PollUntil([&] { return bodies.size() == 5; }));
  EXPECT_EQ(bodies, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

// An arrival hook learns of a finished transfer while the loop waits between frames, with its result
// final, and may send the next request then; both still complete only at the next drain phase, in the
// order they finished.
TEST_F(WebRequestTest, AnArrivalHookRunsBetweenFramesAndItsRequestCompletesAtTheNextDrain) {
  std::vector<std::string> arrivedBodies;
  std::vector<std::string> completed;
  std::shared_ptr<WebRequest> second;
  auto first = WebRequest::Post(server.Url("/echo"), "first");
  first->OnArrived([&] {
    arrivedBodies.push_back(first->text());
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(first->result(), WebRequest::Result::Success);
    second = WebRequest::Get(server.Url("/status/404"));
    second->OnArrived([&] {
      arrivedBodies.push_back(second->error());
      EXPECT_EQ(second->result(), WebRequest::Result::ProtocolError);
    });
    second->OnCompleted([&] { completed.push_back("second"); });
    second->SendWebRequest();
  });
  first->OnCompleted([&] { completed.push_back("first"); });
  first->SendWebRequest();

  for (int wait = 0; wait < 500 && arrivedBodies.size() < 2; ++wait)
    engine::MainThread::WaitIdle(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
  ASSERT_EQ(arrivedBodies.size(), 2u);
  EXPECT_EQ(arrivedBodies[0], "first");
  EXPECT_NE(arrivedBodies[1].find("404"), std::string::npos) << arrivedBodies[1];
  EXPECT_TRUE(completed.empty());
  EXPECT_FALSE(second->isDone());
  EXPECT_EQ(WebRequest::InFlight(), 2);

  engine::MainThread::PollAndDrain();
  EXPECT_EQ(completed, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(WebRequest::InFlight(), 0);
  // Each hook ran once.
  engine::MainThread::PollAndDrain();
  EXPECT_EQ(arrivedBodies.size(), 2u);
}

TEST(WebRequestHttps, VerifiesTheServerCertificateAgainstTheConfiguredCaFile) {
  engine::MainThread::Adopt();
  engine::Settings::Clear();
  auto identity = testsupport::TlsIdentity::MakeSelfSigned();
  HttpTestServer server(HttpTestServer::StandardRoutes(), identity);

  auto untrusted = WebRequest::Get(server.Url("/bytes/5"));
  untrusted->SendWebRequest();
  ASSERT_TRUE(PollUntil([&] { return untrusted->isDone(); }));
  EXPECT_EQ(untrusted->result(), WebRequest::Result::ConnectionError);

  engine::Settings::Set("web.caFile", identity->caFile());
  auto trusted = WebRequest::Get(server.Url("/bytes/5"));
  trusted->SendWebRequest();
  ASSERT_TRUE(PollUntil([&] { return trusted->isDone(); }));
  EXPECT_EQ(trusted->result(), WebRequest::Result::Success) << trusted->error();
  EXPECT_EQ(trusted->text(), "xxxxx");
  engine::Settings::Clear();
}

}  // namespace
