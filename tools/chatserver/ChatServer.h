// A chat room on loopback for the demo and the tests: a WebSocket server speaking the small JSON
// protocol of docs/chat-protocol.md (join, history pages by cursor, sending, and every new message
// pushed to everyone who joined). The upgrade must carry the "AppId", "ServerId" and "Token"
// headers the shell's WebSocket client sends. Everything runs on one thread of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace chatserver {

struct ChatMessage {
  int64_t id = 0;
  std::string from;
  std::string text;
};

struct ChatServerOptions {
  // 0 picks a free port.
  int port = 0;
  // When not empty, the handshake header of that name must have exactly this value; when empty it
  // must be present and not empty.
  std::string appId;
  std::string serverId;
  std::string token;
  // Messages the room starts with, oldest first (ids 1, 2, ...).
  std::vector<ChatMessage> history;
  // The most messages one history page holds, whatever a client asks for.
  int maxPage = 50;
  // Seconds between the room bot's messages; 0 keeps the bot quiet.
  double botEverySeconds = 0;
};

class ChatServer {
 public:
  explicit ChatServer(ChatServerOptions options);
  ~ChatServer();
  ChatServer(const ChatServer&) = delete;
  ChatServer& operator=(const ChatServer&) = delete;

  // Binds 127.0.0.1 and starts serving; returns the bound port. Throws when the port is taken.
  int Start();
  void Stop();
  int port() const;

  // Messages of the room so far (thread-safe copy).
  std::vector<ChatMessage> Messages() const;
  // Upgrades refused for a missing or wrong header.
  int refused() const;

  // The messages the bot cycles through: emoji tags, rich text and plain lines.
  static const std::vector<std::string>& BotLines();
  // `count` messages for a room's history: "<from>: line" with ids counting up from 1.
  static std::vector<ChatMessage> SampleHistory(int count);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace chatserver
