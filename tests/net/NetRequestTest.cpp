// Net.Request and SetKey against a real loopback server whose body cipher is written independently.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "net/Net.h"
#include "tests/support/BodyCipher.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PollUntil.h"

namespace {

using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::HttpTestServer;

// Sixteen characters, so SetKey stores it unchanged and the server's routes can use the same
// string.
const std::string KEY = "0123456789abcdef";

// An absent data value differs from an empty string: a reply that yields nothing is recorded as
// nullopt.
struct Call {
  std::optional<std::string> data;
  std::string status;
};

class NetRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    // Settings are shared by the process; clearing them keeps the short timeout one test sets from
    // reaching the tests after it.
    engine::Settings::Clear();
  }

  // The callback captures the fixture and appends to calls, so tests that send several requests in
  // turn clear calls before each one and then Wait for a single entry.
  Net::Callback Recorder() {
    return [this](std::optional<std::string> data, std::string status) {
      calls.push_back({std::move(data), std::move(status)});
    };
  }

  // Runs frames until the one callback arrives, then a few more to catch a second one.
  void Wait(size_t count = 1) {
    ASSERT_TRUE(testsupport::PollUntil([&] { return calls.size() >= count; }));
    for (int i = 0; i < 3; ++i)
      engine::MainThread::PollAndDrain();
    // The poll above is satisfied by count or more; this exact comparison, made after the extra
    // frames, is what exposes a duplicate callback.
    ASSERT_EQ(calls.size(), count);
  }

  Net net;
  std::vector<Call> calls;
  HttpTestServer server{HttpTestServer::StandardRoutes(KEY)};
};

TEST_F(NetRequestTest, InstanceIsTheComponent) {
  EXPECT_EQ(Net::Instance(), &net);
}

TEST_F(NetRequestTest, SetKeyCompletesFifteenCharactersWithALineFeed) {
  // Only the length of exactly fifteen is completed; fourteen, sixteen and zero characters stay as
  // given. Length counts characters, not bytes: the last key is one three-byte character and
  // fourteen digits, 17 bytes in all, and still gets the line feed. Its literal is split so that
  // the hex escape does not swallow the digits after it.
  const std::pair<std::string, std::string> cases[] = {
      {"123456789012345", "123456789012345\n"},
      {"1234567890123456", "1234567890123456"},
      {"12345678901234", "12345678901234"},
      {"", ""},
      // Fifteen characters that are more than fifteen bytes.
      {"\xe4\xb8\xad"
       "23456789012345",
       "\xe4\xb8\xad"
       "23456789012345\n"},
  };
  for (const auto& [given, stored] : cases) {
    net.SetKey(given);
    EXPECT_EQ(net.key(), stored) << given;
  }
}

TEST_F(NetRequestTest, WithoutAKeyTheBodyAndResponseTravelAsPlainText) {
  net.Request(server.Url("/echo"), "{\"hello\":\"\xe4\xb8\x96\"}", Recorder());
  EXPECT_TRUE(calls.empty()) << "results arrive at a later drain, never inside Request";
  Wait();
  EXPECT_EQ(calls[0].status, "success");
  EXPECT_EQ(calls[0].data, "{\"hello\":\"\xe4\xb8\x96\"}");
  auto seen = server.Exchanges().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, "{\"hello\":\"\xe4\xb8\x96\"}");
  EXPECT_EQ(seen.Header("content-type"), "application/json");
}

TEST_F(NetRequestTest, WithAKeyBodiesAreEncryptedWithoutAPaddingBlockAtMultiplesOfSixteen) {
  net.SetKey(KEY);
  // Pairs of plain and encrypted length. Lengths round up to a multiple of 16, and an exact
  // multiple gains nothing: 16 stays 16, where PKCS#7 padding would make it 32.
  const std::pair<size_t, size_t> lengths[] = {{1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}};
  for (auto [plainLength, cipherLength] : lengths) {
    calls.clear();
    std::string plain(plainLength, 'j');
    net.Request(server.Url("/encrypted"), plain, Recorder());
    Wait();
    // The server keeps its exchanges across rounds, so the latest one belongs to this round.
    auto seen = server.Exchanges().back();
    EXPECT_EQ(seen.Header("content-type"), "application/json");
    // The body travels as Base64, four characters for every three bytes begun: 16 bytes give (16 +
    // 2) / 3 * 4 = 24 characters, 32 give 44 and 48 give 64.
    EXPECT_EQ(seen.body.size(), (cipherLength + 2) / 3 * 4) << plainLength;
    EXPECT_EQ(testsupport::ServerDecrypt(seen.body, KEY), plain);
    EXPECT_EQ(calls[0].status, "success");
    EXPECT_EQ(calls[0].data, "reply:" + plain);
  }
}

TEST_F(NetRequestTest, AFifteenCharacterKeyWorksWithTheServerUsingTheCompletedKey) {
  // The server holds the completed sixteen-character key while the client is given the first
  // fifteen, so a readable reply proves that both ended up with the same key.
  HttpTestServer lineFeedServer(HttpTestServer::StandardRoutes("123456789012345\n"));
  net.SetKey("123456789012345");
  net.Request(lineFeedServer.Url("/encrypted"), "{\"x\":1}", Recorder());
  Wait();
  EXPECT_EQ(calls[0].status, "success");
  EXPECT_EQ(calls[0].data, "reply:{\"x\":1}");
}

TEST_F(NetRequestTest, ResponsesAreDecryptedWithTheKeyInForceWhenTheyArrive) {
  struct Case {
    std::string name;
    std::string replyBody;
    std::optional<std::string> data;
  };
  // Fourteen characters and two zero bytes fill one block exactly. The length is passed because
  // the literal contains zeros. After decryption these real zeros look the same as padding, so the
  // expected data lacks them.
  std::string sixteenEndingInZeros("0123456789abcd\0\0", 16);
  const Case cases[] = {
      {"trailing zero bytes are dropped", *testsupport::ServerEncrypt(sixteenEndingInZeros, KEY),
       "0123456789abcd"},
      {"inner zero bytes stay", *testsupport::ServerEncrypt(std::string("a\0b", 3), KEY),
       std::string("a\0b", 3)},
      {"not Base64 gives nothing", "not base64 at all!", std::nullopt},
      {"not whole blocks gives nothing", "QUJD", std::nullopt},
      {"an empty response gives nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // A server for each case that returns the prepared body whatever it is asked, so the reply
    // does not depend on how the request was sent.
    HttpTestServer fixed([&](const HttpExchange&) {
      HttpReply reply;
      reply.body = c.replyBody;
      return reply;
    });
    calls.clear();
    // Removes the key left by the previous case; otherwise this request would go out encrypted and
    // the "{}" check on the sent body would fail.
    net.SetKey("");
    // Sent in plain text; the key set before the response arrives still decides.
    net.Request(fixed.Url("/"), "{}", Recorder());
    // Set after Request but before Wait runs the first drain, so the response has to be handled
    // with a key that did not exist when it was sent.
    net.SetKey(KEY);
    Wait();
    EXPECT_EQ(fixed.Exchanges().at(0).body, "{}") << c.name;
    // Undecryptable replies still report "success": the status describes the transfer, and the
    // missing data alone tells that nothing could be read.
    EXPECT_EQ(calls[0].status, "success") << c.name;
    EXPECT_EQ(calls[0].data, c.data) << c.name;
  }
}

TEST_F(NetRequestTest, FailuresGiveOneErrorWithTheRequestsErrorText) {
  // An empty second value means the exact wording is left open, as with broken connections; those
  // cases must still give some non-empty text.
  const std::pair<std::string, std::string> cases[] = {
      {"/status/500", "HTTP/1.1 500 Internal Server Error"},
      {"/status/404", "HTTP/1.1 404 Not Found"},
      {"/dropmidbody", ""},
      {"/drop", ""},
  };
  for (const auto& [path, error] : cases) {
    calls.clear();
    net.Request(server.Url(path), "{}", Recorder());
    Wait();
    EXPECT_EQ(calls[0].status, "error") << path;
    // Stops the test before the dereference below, which would be undefined on an empty optional.
    ASSERT_TRUE(calls[0].data.has_value());
    if (!error.empty()) {
      EXPECT_EQ(*calls[0].data, error);
    }
    EXPECT_FALSE(calls[0].data->empty()) << path;
  }
}

TEST_F(NetRequestTest, AServerThatNeverAnswersEndsInOneTimedOutError) {
  engine::Settings::Set("web.timeoutSeconds", "0.2");
  net.Request(server.Url("/stall?token=query-secret"), "{}", Recorder());
  Wait();
  EXPECT_EQ(calls[0].status, "error");
  const std::string error = calls[0].data.value_or("");
  EXPECT_NE(error.find("timed out"), std::string::npos) << error;
  // The error names the address so that the failing request can be found, but without its query
  // string, which the next check looks for.
  EXPECT_NE(error.find(server.Url("/stall")), std::string::npos) << error;
  EXPECT_EQ(error.find("query-secret"), std::string::npos) << error;
}

TEST_F(NetRequestTest, ABodyThatCannotBeEncryptedGivesOneErrorAndSendsNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {KEY, ""},            // a key and an empty body: the cipher gives nothing
      {"short key", "{}"},  // a key that is not 16 bytes
  };
  for (const auto& [key, body] : cases) {
    calls.clear();
    net.SetKey(key);
    // The echo route would answer with success if the request were sent, so an error here can only
    // come from before the sending.
    net.Request(server.Url("/echo"), body, Recorder());
    Wait();
    EXPECT_EQ(calls[0].status, "error");
    EXPECT_NE(calls[0].data.value_or("").find("could not be encrypted"), std::string::npos);
  }
  // Counted once after both cases, so neither may have reached the server.
  EXPECT_EQ(server.ExchangeCount(), 0u);
}

TEST_F(NetRequestTest, NeitherTheKeyNorTheBodyNorTheQueryReachesTheLogOrStandardOutput) {
  const std::string body = "{\"password\":\"body-secret\"}";
  std::vector<std::string> logged;
  // The callback writes to the local vector, so the previous one is put back before this test ends
  // and the vector goes away.
  auto previous = engine::Debug::SetLogCallback(
      [&](const std::string& m, const std::string&, engine::LogType) { logged.push_back(m); });
  testing::internal::CaptureStdout();
  net.SetKey(KEY);
  // Success, error statuses, a dropped connection, an undecryptable reply, a callback that throws.
  const std::string paths[] = {"/encrypted", "/status/500", "/drop", "/dropmidbody", "/status/200", "/echo"};
  for (const auto& path : paths) {
    calls.clear();
    net.Request(server.Url(path + "?token=query-secret"), body, Recorder());
    Wait();
  }
  // The last request's callback throws. The exception must be caught during the drain and
  // reported, or it would escape from the poll below.
  net.Request(server.Url("/encrypted?token=query-secret"), body,
              [](std::optional<std::string>, std::string) { throw std::runtime_error("script failed"); });
  ASSERT_TRUE(testsupport::PollUntil([&] { return !logged.empty(); }));
  std::string printed = testing::internal::GetCapturedStdout();
  engine::Debug::SetLogCallback(previous);
  // Shows that the capture really holds the decryption report; without it, the searches for
  // secrets could pass on empty output.
  EXPECT_NE(printed.find("AesDecrypt"), std::string::npos) << "the undecryptable reply is reported";
  // The first path requested is the encrypted route, so the first exchange holds the body as it
  // was sent. This encrypted form is searched for as well, along with the key, the plain text and
  // the query.
  std::string sentCipher = server.Exchanges().at(0).body;
  for (const std::string& secret :
       {KEY, std::string("body-secret"), sentCipher, std::string("query-secret")}) {
    EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
    for (const auto& m : logged)
      EXPECT_EQ(m.find(secret), std::string::npos) << m;
  }
}

TEST_F(NetRequestTest, TwoHundredRequestsInFlightEachGetExactlyOneCallback) {
  // Both vectors get their full size up front, so each callback writes to its own slot by index
  // and nothing is reallocated while requests are in flight.
  std::vector<int> perRequest(200, 0);
  std::vector<std::string> data(200);
  for (int i = 0; i < 200; ++i) {
    net.Request(server.Url("/echo"), "{\"n\":" + std::to_string(i) + "}",
                [&perRequest, &data, i](std::optional<std::string> d, std::string status) {
                  ++perRequest[i];
                  data[i] = status + ":" + d.value_or("<nothing>");
                });
  }
  // Waits until no slot is still zero. A count of two would also end the wait, so a few more
  // frames follow and each slot is then compared with exactly 1.
  ASSERT_TRUE(
      testsupport::PollUntil([&] { return std::count(perRequest.begin(), perRequest.end(), 0) == 0; }));
  for (int i = 0; i < 3; ++i)
    engine::MainThread::PollAndDrain();
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(perRequest[i], 1) << i;
    // The number in the echoed body ties each reply to its request, so results delivered to the
    // wrong callback would show.
    EXPECT_EQ(data[i], "success:{\"n\":" + std::to_string(i) + "}");
  }
}

TEST(NetLifetime, NoCallbackAfterTheComponentIsGone) {
  engine::MainThread::Adopt();
  HttpTestServer server(HttpTestServer::StandardRoutes());
  int callbacks = 0;
  {
    // The inner scope destroys Net right after the request is made and before any drain, while the
    // counter its callback refers to lives on.
    Net net;
    net.Request(server.Url("/echo"), "{}", [&](std::optional<std::string>, std::string) { ++callbacks; });
  }
  EXPECT_EQ(Net::Instance(), nullptr);
  // Waits for the transfer itself to end, since no callback can signal it. The drain after it
  // gives a result that was still queued its chance to run, so that the zero below means
  // something.
  ASSERT_TRUE(testsupport::PollUntil([&] { return engine::WebRequest::InFlight() == 0; }));
  engine::MainThread::PollAndDrain();
  EXPECT_EQ(callbacks, 0);
}

}  // namespace
