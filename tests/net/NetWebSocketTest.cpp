// Net's WebSocket connection against a real loopback server: the handshake headers, pieces of at
// most 1024 bytes, close frames, dropped and replaced connections, sends and bursts of them, and
// wss://.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "net/Net.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TlsIdentity.h"
#include "tests/support/WebSocketTestServer.h"

namespace {

using testsupport::PollUntil;
using testsupport::WebSocketServerOptions;
using testsupport::WebSocketTestServer;

// Drives a Net against a loopback server that takes commands as text messages: "send:N" returns N
// bytes of a known pattern, "part:N" leaves a message unfinished, "close" and "drop" end the
// connection, and other text is echoed. A test opens a connection, waits for the greeting "ready",
// sends commands and polls until the expected callback calls are in its Recorder. Many tests then
// run some more frames before checking exact counts, so that a call too many is seen as well as
// one too few. These values are both what the client sends and what the fixture's server requires.
const std::map<std::string, std::string> IDENTITY = {
    {"AppId", "app-7"}, {"ServerId", "s1"}, {"Token", "tok-secret"}};

// What one connection's callback received, in order.
struct Recorder {
  // The data is optional so that a call without data stays distinct from one with an empty text,
  // which is how a close frame arrives.
  struct Call {
    std::optional<std::string> data;
    std::string status;
  };
  std::vector<Call> calls;

  // The returned function holds a plain pointer to this Recorder, so the Recorder must stay alive
  // and in place while calls can still arrive.
  Net::Callback Callback() {
    return [this](std::optional<std::string> data, std::string status) {
      calls.push_back({std::move(data), std::move(status)});
    };
  }
  // Counts over the whole recording, so it serves both to stop a wait and to show that the end was
  // reported once.
  int Errors() const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.status == "error"; }));
  }
  // Leaves out the errors. A success without data becomes "<nothing>", so it can't pass for an
  // empty piece.
  std::vector<std::string> Pieces() const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
      if (c.status == "success") out.push_back(c.data.value_or("<nothing>"));
    }
    return out;
  }
};

// Sends a burst of messages in one frame, of sizes on both sides of a piece, and checks that the
// server got each whole and in order, and that the echoes came back in order, cut into pieces of at
// most 1024 bytes, none of them during the frame that sent.
void SendBurstAndCheckEchoes(Net& net, Recorder& r, const WebSocketTestServer& server, int count) {
  // One round of the six sizes makes 1 + 1 + 1 + 1 + 2 + 3 = 9 pieces, so 300 messages make 450.
  const size_t sizes[] = {1, 100, 1023, 1024, 1500, 3000};
  std::vector<std::string> sent;
  std::string all;
  size_t pieces = 0;
  for (int i = 0; i < count; ++i) {
    size_t size = sizes[i % std::size(sizes)];
    std::string message = std::to_string(i) + ":";
    // The number in front makes each message different, so a swap shows. The max keeps that number
    // whole: for i = 6 the size is 1, but "6:" stays two bytes long.
    message.resize(std::max(size, message.size()), static_cast<char>('a' + i % 26));
    // Rounds up: 1024 bytes give 2047 / 1024 = 1 piece, 1500 give 2523 / 1024 = 2.
    pieces += (message.size() + 1023) / 1024;
    all += message;
    sent.push_back(std::move(message));
  }
  // Both counts are taken before sending, as the connection may already have carried "ready" or an
  // earlier burst.
  size_t before = r.calls.size();
  size_t received = server.Received().size();
  for (const auto& message : sent)
    net.WebSocketSend(message);
  // Nothing has been polled since the first send, so a longer list here means the callback ran
  // inside WebSocketSend.
  EXPECT_EQ(r.calls.size(), before) << "an echo arrived inside the call that sent";
  // An error also ends the wait, so a broken connection fails at the checks below with its message
  // instead of waiting for pieces that won't come.
  ASSERT_TRUE(PollUntil([&] { return r.calls.size() >= before + pieces || r.Errors() > 0; }));
  auto got = server.Received();
  ASSERT_EQ(got.size(), received + sent.size());
  // std::equal reads as many elements from got as sent has; the size check above guarantees they
  // are there.
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), got.begin() + static_cast<ptrdiff_t>(received)))
      << "the server got the burst out of order or cut";
  std::string echoed;
  for (size_t i = before; i < r.calls.size(); ++i) {
    ASSERT_EQ(r.calls[i].status, "success") << r.calls[i].data.value_or("");
    EXPECT_LE(r.calls[i].data.value_or("").size(), 1024u);
    echoed += r.calls[i].data.value_or("");
  }
  // The wait stops at "at least" the expected number, so the exact number is checked here.
  EXPECT_EQ(r.calls.size(), before + pieces);
  // Compared as a bool so that a failure doesn't print both texts, which are about 330 KB each for
  // 300 messages.
  EXPECT_TRUE(echoed == all) << "the echoes came back out of order or cut";
}

class NetWebSocketTest : public ::testing::Test {
 protected:
  // Settings are shared by the whole process, and some tests here leave a limit or time-out set,
  // so each test starts by clearing them.
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Settings::Clear();
  }

  // Static because it initialises the member server. With requiredHeaders set, a handshake with a
  // wrong token is declined with HTTP 401.
  static WebSocketServerOptions Options() {
    WebSocketServerOptions options;
    options.requiredHeaders = IDENTITY;
    // The first piece tells the test the connection is open.
    options.onOpen = {"ready"};
    return options;
  }

  // Leaves "ready" as call 0, so later counts include it unless the test clears the calls. A
  // failed ASSERT in here returns from Open but doesn't stop the calling test.
  void Open(Recorder& recorder, const WebSocketTestServer& s) {
    net.NewWebSocket(s.Url("/game"), IDENTITY, recorder.Callback());
    ASSERT_TRUE(PollUntil([&] { return !recorder.calls.empty(); }));
    ASSERT_EQ(recorder.calls[0].status, "success") << recorder.calls[0].data.value_or("");
    ASSERT_EQ(recorder.calls[0].data, "ready");
  }

  // A few more frames, so a late duplicate would show.
  static void Settle() {
    for (int i = 0; i < 20; ++i)
      engine::MainThread::PollAndDrain();
  }

  Net net;
  // Declared after net, so it is destroyed first, while net still exists.
  WebSocketTestServer server{Options()};
};

TEST_F(NetWebSocketTest, TheHandshakeCarriesTheThreeHeadersFromData) {
  Recorder r;
  Open(r, server);
  auto seen = server.LastHandshake();
  // The header names are looked up in lower case, although they were sent as "AppId", "ServerId"
  // and "Token".
  EXPECT_EQ(seen["appid"], "app-7");
  EXPECT_EQ(seen["serverid"], "s1");
  EXPECT_EQ(seen["token"], "tok-secret");
  EXPECT_EQ(r.Errors(), 0);
}

TEST_F(NetWebSocketTest, MessagesArriveInPiecesOfAtMost1024Bytes) {
  // The exact multiples 1024 and 4096 must not be followed by an empty piece, and 1025 must leave
  // a last piece of one byte.
  const std::pair<size_t, std::vector<size_t>> cases[] = {
      {2500, {1024, 1024, 452}},        {1024, {1024}}, {1025, {1024, 1}}, {5, {5}},
      {4096, {1024, 1024, 1024, 1024}},
  };
  Recorder r;
  Open(r, server);
  for (const auto& [size, expected] : cases) {
    // A named reference, as lambdas may not capture a structured binding on every compiler.
    const std::vector<size_t>& pieces = expected;
    // One connection serves all the cases, so the calls of the case before, or "ready", are
    // dropped first.
    r.calls.clear();
    net.WebSocketSend("send:" + std::to_string(size));
    ASSERT_TRUE(PollUntil([&] { return r.calls.size() >= pieces.size(); })) << size;
    Settle();
    ASSERT_EQ(r.calls.size(), pieces.size()) << size;
    std::string whole;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(r.calls[i].status, "success");
      EXPECT_EQ(r.calls[i].data.value_or("").size(), pieces[i]) << size << " piece " << i;
      whole += r.calls[i].data.value_or("");
    }
    // The sizes alone wouldn't show swapped or repeated pieces; the pattern does.
    EXPECT_EQ(whole, WebSocketTestServer::Pattern(size));
  }
}

TEST_F(NetWebSocketTest, ACharacterCutAtAPieceBoundaryIsWholeAgainWhenThePiecesAreJoined) {
  Recorder r;
  Open(r, server);
  r.calls.clear();
  // 1023 bytes, then a three-byte character that the 1024-byte cut splits after its first byte.
  const std::string message = std::string(1023, 'a') + "\xe4\xb8\xad" + "z";
  net.WebSocketSend(message);
  ASSERT_TRUE(PollUntil([&] { return r.calls.size() >= 2; }));
  Settle();
  ASSERT_EQ(r.Pieces().size(), 2u);
  // The message has 1023 + 3 + 1 = 1027 bytes. The first piece ends with the character's first
  // byte, and the second holds its other two bytes and the "z".
  EXPECT_EQ(r.Pieces()[0], message.substr(0, 1024)) << "pieces carry the bytes as received";
  EXPECT_EQ(r.Pieces()[0] + r.Pieces()[1], message);
}

TEST_F(NetWebSocketTest, SendGoesOutAsOneCompleteTextMessage) {
  Recorder r;
  Open(r, server);
  // Longer than two pieces, which shows that the 1024-byte cut applies to what is received and not
  // to what is sent.
  std::string big(3000, 'q');
  net.WebSocketSend(big);
  net.WebSocketSend("second");
  ASSERT_TRUE(PollUntil([&] { return server.Received().size() >= 2; }));
  EXPECT_EQ(server.Received()[0], big);
  EXPECT_EQ(server.Received()[1], "second");
}

// Sends queue behind the one being written and go out together: none may be lost, reordered or
// held back, whether a burst meets an idle connection or one still writing.
TEST_F(NetWebSocketTest, ABurstOfSendsGoesOutWholeAndInOrderAndTheEchoesComeBackInOrder) {
  Recorder r;
  Open(r, server);
  SendBurstAndCheckEchoes(net, r, server, 300);
  net.WebSocketSend("a single one");
  // The single echo must be in before the next burst starts, or it would be counted among that
  // burst's pieces. Pieces() is not empty here, since it holds at least "ready".
  ASSERT_TRUE(PollUntil([&] { return r.Pieces().back() == "a single one"; }));
  // Seven messages are one full round of sizes and one more, so 9 + 1 = 10 pieces.
  SendBurstAndCheckEchoes(net, r, server, 7);
  Settle();
  EXPECT_EQ(r.Errors(), 0);
}

TEST_F(NetWebSocketTest, ACloseFrameArrivesAsAnEmptyTextAndThenTheLoopEndsWithOneError) {
  Recorder r;
  Open(r, server);
  net.WebSocketSend("close");
  ASSERT_TRUE(PollUntil([&] { return r.Errors() > 0; }));
  Settle();
  // The three calls are "ready", the empty text of the close frame, and the error.
  ASSERT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(r.calls[1].status, "success");
  EXPECT_EQ(r.calls[1].data, "");
  EXPECT_EQ(r.calls[2].status, "error");
  EXPECT_EQ(r.Errors(), 1);
}

TEST_F(NetWebSocketTest, ADroppedConnectionEndsWithOneError) {
  Recorder r;
  Open(r, server);
  net.WebSocketSend("drop");
  ASSERT_TRUE(PollUntil([&] { return r.Errors() > 0; }));
  Settle();
  EXPECT_EQ(r.Errors(), 1);
  EXPECT_EQ(r.calls.back().status, "error");
  // Sending on the ended connection is only logged.
  net.WebSocketSend("after the end");
  Settle();
  // Still "ready" and the one error: the late send adds no call, not even a second error.
  EXPECT_EQ(r.calls.size(), 2u);
}

TEST_F(NetWebSocketTest, ANewConnectionEndsTheOpenOneWithOneErrorAndReceivesItself) {
  Recorder first;
  Recorder second;
  Open(first, server);
  Open(second, server);
  ASSERT_TRUE(PollUntil([&] { return first.Errors() > 0; }));
  // Sent after the first connection has ended. The five bytes must reach the second recorder, and
  // the first must stay at "ready" and its error.
  net.WebSocketSend("send:5");
  ASSERT_TRUE(PollUntil([&] { return second.calls.size() >= 2; }));
  Settle();
  EXPECT_EQ(first.Errors(), 1);
  EXPECT_EQ(first.calls.size(), 2u);
  EXPECT_EQ(second.Errors(), 0);
  EXPECT_EQ(second.Pieces(), (std::vector<std::string>{"ready", "abcde"}));
  // The server notices the closed session in its own time, so the count is polled and not read
  // once.
  ASSERT_TRUE(PollUntil([&] { return server.openSessions() == 1; }));
}

TEST_F(NetWebSocketTest, ReplacingAConnectionStillOpeningAlsoEndsItWithOneError) {
  Recorder first;
  Recorder second;
  // There is no wait between the two calls, so the first connection is replaced while it is
  // opening. How many calls it got isn't checked, just that one is an error and comes last.
  net.NewWebSocket(server.Url("/"), IDENTITY, first.Callback());
  Open(second, server);
  ASSERT_TRUE(PollUntil([&] { return first.Errors() > 0; }));
  Settle();
  EXPECT_EQ(first.Errors(), 1);
  EXPECT_EQ(first.calls.back().status, "error");
  EXPECT_EQ(second.Errors(), 0);
}

TEST_F(NetWebSocketTest, WhatArrivedOfAnUnfinishedMessageIsDeliveredInPiecesBeforeTheEnd) {
  struct Case {
    std::string name;
    std::vector<std::string> steps;  // sent to the server in order
    std::vector<size_t> pieces;      // after "ready"; a close frame is the empty piece
    std::vector<std::string> says;   // the ending error holds each of these
  };
  // 1500 bytes arrive as 1024 + 476 although the message was never finished. When a close frame
  // follows, its empty piece comes after them and the error carries its code and reason.
  const Case cases[] = {
      {"dropped mid-message", {"part:1500", "drop"}, {1024, 476}, {"while receiving"}},
      {"closed mid-message",
       {"part:1500", "close:4001:kicked"},
       {1024, 476, 0},
       {"close code 4001", "\"kicked\""}},
      {"closed between messages", {"close"}, {0}, {"close code 1000"}},
  };
  for (const auto& c : cases) {
    // Each case opens a new connection on the same net, after the one before has ended with its
    // error.
    Recorder r;
    Open(r, server);
    for (const auto& step : c.steps)
      net.WebSocketSend(step);
    ASSERT_TRUE(PollUntil([&] { return r.Errors() > 0; })) << c.name;
    Settle();
    std::vector<size_t> pieces;
    // Skips "ready" at the front and the error at the back. Written as i + 1 < size because size -
    // 1 would wrap round for an empty list.
    for (size_t i = 1; i + 1 < r.calls.size(); ++i)
      pieces.push_back(r.calls[i].data.value_or("").size());
    EXPECT_EQ(pieces, c.pieces) << c.name;
    EXPECT_EQ(r.Errors(), 1) << c.name;
    std::string whole;
    for (size_t i = 1; i + 1 < r.calls.size(); ++i)
      whole += r.calls[i].data.value_or("");
    // The bytes must be the beginning of the pattern, so nothing was lost or repeated at the cut.
    EXPECT_EQ(whole, WebSocketTestServer::Pattern(whole.size())) << c.name;
    const std::string message = r.calls.back().data.value_or("");
    for (const auto& part : c.says)
      EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
  }
}

TEST_F(NetWebSocketTest, AMessageOverTheConfiguredLimitEndsTheConnectionWithAnErrorSayingSo) {
  engine::Settings::Set("web.maxMessageBytes", "4096");
  Recorder r;
  Open(r, server);
  r.calls.clear();
  net.WebSocketSend("send:4096");
  // 4096 bytes at 1024 each are four pieces, and reaching the limit exactly is allowed; one byte
  // more is not.
  ASSERT_TRUE(PollUntil([&] { return r.calls.size() >= 4; }));
  Settle();
  EXPECT_EQ(r.Errors(), 0) << "a message of exactly the limit passes";
  EXPECT_EQ(r.calls.size(), 4u);
  r.calls.clear();
  net.WebSocketSend("send:4097");
  ASSERT_TRUE(PollUntil([&] { return r.Errors() > 0; }));
  Settle();
  // Whatever arrived before the limit was reached (the server may fragment), then the one error.
  EXPECT_EQ(r.Errors(), 1);
  std::string before;
  for (const auto& piece : r.Pieces())
    before += piece;
  // How much is delivered before the limit strikes isn't fixed. It may be nothing, but it may not
  // pass 4096 bytes and must match the start of the pattern.
  EXPECT_LE(before.size(), 4096u);
  EXPECT_EQ(before, WebSocketTestServer::Pattern(before.size()));
  const std::string message = r.calls.back().data.value_or("");
  EXPECT_NE(message.find("exceeded the limit of 4096 bytes"), std::string::npos) << message;
  EXPECT_NE(message.find("\"web.maxMessageBytes\""), std::string::npos) << message;
}

TEST_F(NetWebSocketTest, AnUpgradeThatIsNeverAnsweredTimesOutAfterTheConnectTimeOut) {
  WebSocketServerOptions options;
  options.neverAnswerUpgrade = true;
  WebSocketTestServer silent(options);
  // A short time-out keeps the wait brief, and the message must repeat this value.
  engine::Settings::Set("web.connectTimeoutSeconds", "0.2");
  Recorder r;
  net.NewWebSocket(silent.Url("/game"), IDENTITY, r.Callback());
  ASSERT_TRUE(PollUntil([&] { return r.Errors() > 0; }));
  Settle();
  ASSERT_EQ(r.calls.size(), 1u);
  const std::string message = r.calls[0].data.value_or("");
  EXPECT_NE(message.find("timed out after 0.2 s"), std::string::npos) << message;
  // The server did accept the connection and then stayed silent, so the error must not speak of a
  // refusal.
  EXPECT_EQ(message.find("refused"), std::string::npos) << message;
  // Exactly one connection was accepted, so the time-out didn't lead to a second attempt.
  EXPECT_EQ(silent.connectionsAccepted(), 1);
}

TEST_F(NetWebSocketTest, FailuresToOpenGiveOneErrorNamingTheAddressOnly) {
  WebSocketTestServer gone;
  std::string refused = gone.Url("/");
  // The address is taken while the server runs and used after it has stopped, so it names a real
  // port that no longer listens.
  gone.Stop();
  auto wrongToken = IDENTITY;
  wrongToken["Token"] = "other";
  auto noToken = IDENTITY;
  noToken.erase("Token");
  struct Case {
    std::string name, url;
    std::map<std::string, std::string> data;
    std::string says;
  };
  const Case cases[] = {
      {"declined handshake", server.Url("/?session=abc"), wrongToken,
       "handshake declined: HTTP 401 Unauthorized"},
      {"missing key", server.Url("/"), noToken, "\"Token\""},
      {"refused connection", refused, IDENTITY, "cannot connect"},
      {"bad address", "http://127.0.0.1/", IDENTITY, "not a WebSocket address"},
      {"unknown host", "ws://no-such-host.invalid/", IDENTITY, "cannot resolve"},
  };
  std::vector<std::string> logged;
  // Log lines are collected next to the captured standard output, because the token must appear in
  // neither. The previous callback is put back before logged goes out of scope.
  auto previous = engine::Debug::SetLogCallback(
      [&](const std::string& m, const std::string&, engine::LogType) { logged.push_back(m); });
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    Recorder r;
    net.NewWebSocket(c.url, c.data, r.Callback());
    ASSERT_TRUE(PollUntil([&] { return r.Errors() > 0; })) << c.name;
    Settle();
    ASSERT_EQ(r.calls.size(), 1u) << c.name;
    std::string message = r.calls[0].data.value_or("");
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find("tok-secret"), std::string::npos) << c.name;
    // The query is part of the address the caller passed in the first case, yet the message must
    // leave it out.
    EXPECT_EQ(message.find("session=abc"), std::string::npos) << c.name;
  }
  std::string printed = testing::internal::GetCapturedStdout();
  engine::Debug::SetLogCallback(previous);
  EXPECT_NE(printed.find("\"Token\""), std::string::npos) << "failures are written to standard output";
  EXPECT_EQ(printed.find("tok-secret"), std::string::npos);
  for (const auto& m : logged)
    EXPECT_EQ(m.find("tok-secret"), std::string::npos) << m;
  // Just the wrong token reached the server's check. The case with the missing key names the same
  // server but adds nothing to the count, so it fails on the client side.
  EXPECT_EQ(server.handshakesRefused(), 1);
}

TEST_F(NetWebSocketTest, AHandshakeValueThatWouldAddHeadersIsRefusedBeforeConnecting) {
  // A line break in both forms, a lone carriage return, and a zero byte. The length 12 counts the
  // 11 letters and the zero; without it the string would end before the zero and be an ordinary
  // value.
  const std::string injected[] = {"from-server\r\nX-Evil: 1", "from-server\nX-Evil: 1", "from-server\r",
                                  std::string("from-server\0", 12)};
  testing::internal::CaptureStdout();
  for (const char* name : {"AppId", "ServerId", "Token"}) {
    for (const auto& value : injected) {
      auto data = IDENTITY;
      data[name] = value;
      Recorder r;
      net.NewWebSocket(server.Url("/"), data, r.Callback());
      ASSERT_TRUE(PollUntil([&] { return r.Errors() > 0; })) << name;
      Settle();
      ASSERT_EQ(r.calls.size(), 1u) << name;
      std::string message = r.calls[0].data.value_or("");
      // The error names the key at fault but doesn't repeat the value, so the caller can find it
      // without the value reaching the output.
      EXPECT_NE(message.find(std::string("\"") + name + "\""), std::string::npos) << message;
      EXPECT_EQ(message.find("from-server"), std::string::npos) << message;
    }
  }
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find("from-server"), std::string::npos);
  // Three keys with four values each make twelve attempts, and none may get as far as a
  // connection.
  EXPECT_EQ(server.connectionsAccepted(), 0);
}

TEST_F(NetWebSocketTest, SendWithoutAnOpenConnectionIsOnlyLogged) {
  std::vector<std::string> logged;
  auto previous = engine::Debug::SetLogCallback(
      [&](const std::string& m, const std::string&, engine::LogType) { logged.push_back(m); });
  net.WebSocketSend("secret body");
  Settle();
  engine::Debug::SetLogCallback(previous);
  // Exactly one line is logged, and it must not hold the text that couldn't be sent.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].find("secret body"), std::string::npos);
}

TEST_F(NetWebSocketTest, ADestroyedComponentsConnectionCallsNobody) {
  Recorder r;
  auto other = std::make_unique<Net>();
  other->NewWebSocket(server.Url("/"), IDENTITY, r.Callback());
  ASSERT_TRUE(PollUntil([&] { return !r.calls.empty(); }));
  other.reset();
  // Waits until the server has seen the session end, so the frames that follow run after the
  // close, when a late error would show.
  ASSERT_TRUE(PollUntil([&] { return server.openSessions() == 0; }));
  Settle();
  // Just "ready": destroying the Net ends the connection without the error that replacing it would
  // bring.
  EXPECT_EQ(r.calls.size(), 1u);
}

// Needs a server with its own certificate, so it doesn't use the fixture and has to adopt the main
// thread and clear the settings itself.
TEST(NetSecureWebSocket, WssVerifiesTheServerCertificate) {
  engine::MainThread::Adopt();
  engine::Settings::Clear();
  auto identity = testsupport::TlsIdentity::MakeSelfSigned();
  WebSocketServerOptions options;
  options.onOpen = {"ready"};
  options.tls = identity;
  WebSocketTestServer server(options);
  Net net;

  Recorder untrusted;
  net.NewWebSocket(server.Url("/"), IDENTITY, untrusted.Callback());
  ASSERT_TRUE(PollUntil([&] { return !untrusted.calls.empty(); }));
  // The certificate is self-signed and no CA file is set yet, so verification fails and the
  // callback gets an error in place of "ready".
  EXPECT_EQ(untrusted.calls[0].status, "error");

  // Set between two connections of the same net: the next connection must pick it up without a new
  // Net.
  engine::Settings::Set("web.caFile", identity->caFile());
  Recorder trusted;
  net.NewWebSocket(server.Url("/"), IDENTITY, trusted.Callback());
  ASSERT_TRUE(PollUntil([&] { return !trusted.calls.empty(); }));
  EXPECT_EQ(trusted.calls[0].data, "ready");
  net.WebSocketSend("send:2500");
  ASSERT_TRUE(PollUntil([&] { return trusted.calls.size() >= 4; }));
  // Call 0 is "ready" and calls 1 to 3 are the pieces of 1024, 1024 and 452 bytes.
  EXPECT_EQ(trusted.calls[3].data.value_or("").size(), 452u);
  SendBurstAndCheckEchoes(net, trusted, server, 100);
  // Removes the CA file setting so that it doesn't carry over into tests that follow in this
  // process.
  engine::Settings::Clear();
}

}  // namespace
