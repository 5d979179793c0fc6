// The demo's chat room against the shell's own WebSocket client on a free loopback port: the three
// handshake headers, joining, history pages by cursor, live messages in order and sending.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "net/WebSocketClient.h"
#include "tests/support/PollUntil.h"
#include "tools/chatserver/ChatServer.h"

namespace {

using chatserver::ChatServer;
using chatserver::ChatServerOptions;
using nlohmann::json;
using testsupport::PollUntil;

// Drives a ChatServer over real loopback connections and checks the JSON frames it answers with.
// StartRoom creates the server with a sample history, and each Peer wraps one client, whose
// callbacks cut the incoming text into frames that Next hands out one at a time. The headers here
// are the ones the room accepts, so their token has to equal the one StartRoom sets.
const net::WebSocketClient::Headers IDENTITY = {{"AppId", "app-7"}, {"ServerId", "s1"}, {"Token", "tok"}};

// One connection to the room: the pieces the client delivers joined into the room's frames.
class Peer {
 public:
  // The callbacks capture this, so a Peer must stay at one address and outlive its client's last
  // event.
  Peer(const std::string& url, net::WebSocketClient::Headers headers) {
    net::WebSocketClient::Events events;
    events.onOpen = [this] { open = true; };
    events.onReceive = [this](std::string piece) {
      pending += piece;
      // A piece may hold part of a frame or several. With "A\nB\nC" pending, A and B are parsed
      // and C waits for its newline.
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        frames.push_back(json::parse(pending.substr(0, end)));
        pending.erase(0, end + 1);
      }
    };
    events.onError = [this](std::string message) {
      // Set together with ended, whereas a failed send sets only the error, so ended really means
      // that the connection's final event has come.
      error = message;
      ended = true;
    };
    client = net::WebSocketClient::Connect(url, std::move(headers), std::move(events));
  }
  // The connection's one error is still to come after a dispose: wait for it, so it never reaches a
  // peer that is gone.
  ~Peer() {
    client->Dispose();
    EXPECT_TRUE(PollUntil([&] { return ended; }));
  }

  void Send(const json& j) {
    client->Send(j.dump(), [this](std::string message) { error = message; });
  }
  // Waits for the next frame and returns it.
  json Next() {
    // Frames stay in the vector and taken is the index of the next unread one, so frames that
    // arrived early are handed out without waiting.
    size_t wanted = taken + 1;
    EXPECT_TRUE(PollUntil([&] { return frames.size() >= wanted || !error.empty(); })) << "no frame";
    if (frames.size() < wanted) return json{{"type", "<nothing>"}, {"error", error}};
    return frames[taken++];
  }
  json Join(const std::string& name) {
    // Nothing is sent until the connection is open or has failed. The frame returned is the next
    // unread one, so earlier frames should be taken first.
    EXPECT_TRUE(PollUntil([&] { return open || !error.empty(); }));
    Send({{"type", "join"}, {"name", name}});
    return Next();
  }

  std::shared_ptr<net::WebSocketClient> client;
  bool open = false;
  bool ended = false;
  std::string error;
  std::string pending;
  std::vector<json> frames;
  size_t taken = 0;
};

std::vector<int64_t> Ids(const json& messages) {
  std::vector<int64_t> ids;
  for (const auto& m : messages)
    ids.push_back(m["id"]);
  return ids;
}

// Both ends are included: Range(26, 45) holds 20 ids, and a last below first gives none.
std::vector<int64_t> Range(int64_t first, int64_t last) {
  std::vector<int64_t> out;
  for (int64_t i = first; i <= last; ++i)
    out.push_back(i);
  return out;
}

class ChatServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Settings::Clear();
  }
  // Must run before Url, which reads the port from the server made here. The sample messages are
  // numbered from 1, so history is also the newest id.
  void StartRoom(int history, int maxPage = 20) {
    ChatServerOptions options;
    options.token = "tok";
    options.history = ChatServer::SampleHistory(history);
    options.maxPage = maxPage;
    server = std::make_unique<ChatServer>(options);
    server->Start();
  }
  std::string Url() const { return "ws://127.0.0.1:" + std::to_string(server->port()) + "/chat"; }

  std::unique_ptr<ChatServer> server;
};

TEST_F(ChatServerTest, TheUpgradeNeedsAllThreeHeaders) {
  StartRoom(0);
  struct Case {
    const char* name;
    net::WebSocketClient::Headers headers;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"all three", IDENTITY, true},
      {"no AppId", {{"ServerId", "s1"}, {"Token", "tok"}}, false},
      {"empty ServerId", {{"AppId", "a"}, {"ServerId", ""}, {"Token", "tok"}}, false},
      {"no Token", {{"AppId", "a"}, {"ServerId", "s1"}}, false},
      {"wrong Token", {{"AppId", "a"}, {"ServerId", "s1"}, {"Token", "other"}}, false},
  };
  // The server's count runs on across the cases, so the expected total is built up as well, from 0
  // for the accepted case to 4 after the last.
  int refused = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Peer peer(Url(), c.headers);
    // Waits for either outcome, so a refused upgrade is settled as quickly as an accepted one.
    ASSERT_TRUE(PollUntil([&] { return peer.open || !peer.error.empty(); }));
    EXPECT_EQ(peer.open, c.opens) << peer.error;
    refused += c.opens ? 0 : 1;
    EXPECT_EQ(server->refused(), refused);
  }
}

TEST_F(ChatServerTest, JoinThenPageBackThroughTheHistoryByCursor) {
  StartRoom(45);
  Peer peer(Url(), IDENTITY);
  json joined = peer.Join("Ann");
  EXPECT_EQ(joined["type"], "joined");
  EXPECT_EQ(joined["newest"], 45);

  struct Case {
    int64_t before;
    int limit;
    std::vector<int64_t> ids;
    bool more;
  };
  // The cursor is exclusive and 0 means from the newest. With 45 messages, before 26 and limit 20
  // give 6 to 25, and more is true because 1 to 5 remain. A limit of 500 is cut to the room's 20.
  const std::vector<Case> pages = {
      {0, 20, Range(26, 45), true},  // the newest page
      {26, 20, Range(6, 25), true},
      {6, 20, Range(1, 5), false},    // the oldest, short
      {1, 20, {}, false},             // nothing before the first
      {0, 500, Range(26, 45), true},  // the room caps the page
      {40, 3, Range(37, 39), true},
  };
  for (const auto& c : pages) {
    SCOPED_TRACE(c.before);
    peer.Send({{"type", "history"}, {"before", c.before}, {"limit", c.limit}});
    json page = peer.Next();
    ASSERT_EQ(page["type"], "history") << page.dump();
    EXPECT_EQ(Ids(page["messages"]), c.ids);
    EXPECT_EQ(page["more"], c.more);
  }
  // Only message 1 lies before 2, so this fetches the very first sample line.
  peer.Send({{"type", "history"}, {"before", 2}, {"limit", 1}});
  json first = peer.Next()["messages"][0];
  EXPECT_EQ(first["from"], "Mira");
  EXPECT_EQ(first["text"], "(1) " + ChatServer::BotLines()[0]);
}

TEST_F(ChatServerTest, AHundredLiveMessagesArriveInOrderAndASentOneReachesEveryone) {
  // Three sample messages take ids 1 to 3, so the live ones run from 4 to 103 and the reader's own
  // becomes 104.
  StartRoom(3);
  Peer reader(Url(), IDENTITY);
  Peer writer(Url(), IDENTITY);
  // Both have to be in the room before anything is sent. The reader's next frame is then expected
  // to be a message, so the writer's joining must not send it a frame.
  reader.Join("Reader");
  writer.Join("Writer");
  for (int i = 0; i < 100; ++i)
    writer.Send({{"type", "send"}, {"text", "line " + std::to_string(i) + " #" + std::to_string(i % 7)}});
  for (int i = 0; i < 100; ++i) {
    json frame = reader.Next();
    ASSERT_EQ(frame["type"], "message") << frame.dump();
    EXPECT_EQ(frame["message"]["id"], 4 + i);
    EXPECT_EQ(frame["message"]["from"], "Writer");
    EXPECT_EQ(frame["message"]["text"], "line " + std::to_string(i) + " #" + std::to_string(i % 7));
  }

  reader.Send({{"type", "send"}, {"text", "hi#3 all"}});
  json echo = reader.Next();
  EXPECT_EQ(echo["message"]["id"], 104);
  EXPECT_EQ(echo["message"]["from"], "Reader");
  // The room also sends the writer its own hundred lines, which have to be taken before the
  // reader's message comes up.
  for (int i = 0; i < 100; ++i)
    writer.Next();
  EXPECT_EQ(writer.Next()["message"]["text"], "hi#3 all") << "the writer sees the reader's message";
  auto messages = server->Messages();
  ASSERT_EQ(messages.size(), 104u);
  EXPECT_EQ(messages.back().text, "hi#3 all");
}

TEST_F(ChatServerTest, RequestsOutOfTurnOrMalformedGetAnError) {
  StartRoom(1);
  Peer peer(Url(), IDENTITY);
  ASSERT_TRUE(PollUntil([&] { return peer.open; }));
  struct Case {
    std::string text;
    std::string reason;
  };
  // All three go over one connection that never joins, so an error must leave the connection
  // usable for the next request.
  for (const Case& c : {Case{R"({"type":"send","text":"x"})", "join first"},
                        Case{"not json", "not a JSON object with a \"type\""},
                        Case{R"({"type":"join"})", "join needs a \"name\""}}) {
    SCOPED_TRACE(c.text);
    // Sent through the client directly, because Peer::Send takes JSON and could not produce the
    // malformed text.
    peer.client->Send(c.text, [](std::string) {});
    json frame = peer.Next();
    EXPECT_EQ(frame["type"], "error");
    EXPECT_EQ(frame["reason"], c.reason);
  }
  // The one message is the sample history that StartRoom(1) made.
  EXPECT_EQ(server->Messages().size(), 1u) << "nothing was posted";
}

}  // namespace
