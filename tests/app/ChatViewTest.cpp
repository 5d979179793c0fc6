// The demo's chat view end to end: its scripts, the shell's real WebSocket client and the real chat
// room on a free loopback port. The view joins, shows the latest page, sends the line it types,
// pulls the page before, and takes 100 live messages posted by another member of the room in
// order, with the newest entry at the bottom of the list once the follow has run.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/Modules.h"
#include "binding/ContextManager.h"
#include "binding/chat/ChatLoopListAdapter.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "lua/Vm.h"
#include "net/WebSocketClient.h"
#include "support/LuaText.h"
#include "tools/chatserver/ChatServer.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string DEMO = std::string(SHELL_SOURCE_DIR) + "/content/demo/";

class ChatView : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::MainThread::Adopt();
    engine::Settings::Clear();
    engine::Time::SetClock(clock);
    engine::Time::Reset();
    gameshell::RegisterModules();
    vm = std::make_shared<lua::Vm>();
    // The demo's scripts, as its package holds them.
    vm->AddLoader("demo scripts", [](std::string& name) -> std::optional<std::string> {
      std::string text = ReadFile(DEMO + "scripts/lua/" + name + ".lua");
      if (text.empty()) return std::nullopt;
      return text;
    });
    lua::Vm::Process() = vm;
    // The view's template documents, as the asset manager resolves them from the package.
    engine::SceneManager::SetAssetResolver(
        [](const std::string& path, const std::string& type) -> std::shared_ptr<engine::Object> {
          if (type != "ObjectTemplate") return nullptr;
          std::string text = ReadFile(DEMO + path);
          if (text.empty()) return nullptr;
          return std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(text));
        });
    auto canvas = engine::GameObject::CreateWithRectTransform("MainCanvas");
    std::static_pointer_cast<engine::RectTransform>(canvas->transform())->SetSizeDelta({1280, 720});
    canvas->AddComponent<engine::Canvas>();

    chatserver::ChatServerOptions options;
    options.history = chatserver::ChatServer::SampleHistory(30);
    server = std::make_unique<chatserver::ChatServer>(options);
    url = "ws://127.0.0.1:" + std::to_string(server->Start()) + "/";
    engine::Settings::Set("chatServer", url);
  }
  void TearDown() override {
    if (poster) poster->Dispose();
    poster.reset();
    server->Stop();
    ContextManager::ResetForTests();
    engine::Engine::ResetForTests();
    engine::SceneManager::SetAssetResolver(nullptr);
    lua::Vm::Process().reset();
    vm.reset();
    engine::Settings::Clear();
  }

  void Frame() {
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }
  // Runs frames until `done`; the limit in real time only keeps a broken room from hanging the test.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::yield();
      Frame();
    }
    return true;
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  int Count(const char* list) { return std::stoi(Eval(std::string("return #require('ChatVM').") + list)); }

  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  std::shared_ptr<lua::Vm> vm;
  std::unique_ptr<chatserver::ChatServer> server;
  std::string url;
  std::shared_ptr<net::WebSocketClient> poster;
};

TEST_F(ChatView, ShowsTheRoomSendsAndFollowsALiveFeedToTheNewest) {
  vm->DoString("afterChat = false; require('ChatView').open(function() afterChat = true end)", "=(test)");

  // The latest page, the typed line sent and come back, then the page before pulled in above.
  ASSERT_TRUE(FramesUntil([&] { return Eval("return tostring(afterChat)") == "true"; }));
  EXPECT_EQ(Count("history"), 10) << "ids 1 to 10, the rest of the room";
  ASSERT_EQ(Count("messages"), 21) << "ids 11 to 30 and the line typed";
  EXPECT_EQ(Eval("local m = require('ChatVM').messages[1]; return m.id .. ' ' .. m.from"), "11 Ash");
  EXPECT_EQ(Eval("local m = require('ChatVM').messages[21]; return m.from .. ': ' .. m.text"),
            "guest: " + Eval("return require('ChatView').DEMO_LINE"));
  EXPECT_EQ(Eval("return require('ChatVM').history[1].id .. ' ' .. require('ChatVM').history[10].id"), "10 1")
      << "the newest of the older page sits right above the latest page";
  bool sent = false;
  for (const auto& m : server->Messages())
    sent = sent || (m.from == "guest" && m.id == 31);
  EXPECT_TRUE(sent) << "the room holds the line the view sent";

  // Another member posts 100 messages.
  net::WebSocketClient::Events events;
  events.onOpen = [this] {
    auto failed = [](std::string message) { ADD_FAILURE() << message; };
    poster->Send(R"({"type":"join","name":"Zed"})", failed);
    for (int n = 1; n <= 100; ++n)
      poster->Send(R"({"type":"send","text":"live )" + std::to_string(n) + R"("})", failed);
  };
  poster = net::WebSocketClient::Connect(url, {{"AppId", "a"}, {"ServerId", "s"}, {"Token", "t"}}, events);
  ASSERT_TRUE(FramesUntil([&] { return Count("messages") == 121; }));

  EXPECT_EQ(Eval(R"(
    local list, live = require('ChatVM').messages, 0
    for i = 2, #list do
      if list[i].id <= list[i - 1].id then return 'out of order at ' .. i end
    end
    for i = 22, #list do
      live = live + 1
      if list[i].text ~= 'live ' .. live or list[i].from ~= 'Zed' then return 'live message ' .. i end
    end
    return 'in order, ' .. live .. ' live')"),
            "in order, 100 live");

  // Once the follow has run, the newest entry's bottom meets the viewport's bottom.
  for (int frame = 0; frame < 30; ++frame)
    Frame();
  auto content = engine::GameObject::Find("MainCanvas/ChatView/List/Viewport/Content");
  ASSERT_NE(content, nullptr);
  auto list = content->GetComponent<ChatLoopListAdapter>();
  const auto* layout = list->layout();
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->current().size(), 121u);
  EXPECT_EQ(layout->bottomRow(), 120);
  EXPECT_LE(content->transform()->childCount(), layout->windowSize());
  auto contentRect = std::static_pointer_cast<engine::RectTransform>(content->transform());
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y,
                  layout->currentHeight() + layout->historyHeight() + 10 - 540);
  auto bottom = content->transform()->GetChild(content->transform()->childCount() - 1);
  auto body = bottom->Find("Body")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(body->text(), "live 100");
}

}  // namespace
