// The game's network component: JSON requests over HTTP POST, with bodies encrypted by a key the
// scripts set, and one WebSocket connection at a time. Every result reaches the caller through a
// callback of (data, status), status "success" or "error", on the main thread and never during the
// call that started it. Scripts reach it as `Net.Instance`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace net {
class WebSocketClient;
}

class Net : public engine::Behaviour {
 public:
  // Data is nothing (nil for scripts) where a response could not be decrypted; an empty text is
  // something else (a close frame, an empty response).
  using Callback = std::function<void(std::optional<std::string> data, std::string status)>;

  // Becomes `Instance` at creation.
  Net();
  ~Net() override;
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;

  // The component, set at creation; null before any and after it is destroyed.
  static Net* Instance();

  // POSTs `jsonPostData` (encrypted when a key is set) as "application/json"; one callback.
  void Request(const std::string& url, const std::string& jsonPostData, Callback callBack);
  // Sets the body key; a key of exactly 15 characters gets a line feed appended to make 16.
  void SetKey(const std::string& luaKey);
  // Replaces the current connection (dropped at once, its callback ends with "error") by a new one
  // to `url`, with the handshake headers "AppId", "ServerId" and "Token" taken from `data`.
  void NewWebSocket(const std::string& url, const std::map<std::string, std::string>& data,
                    Callback callBack);
  // Sends one text message on the current connection; failures only go to the log.
  void WebSocketSend(const std::string& data);

  // The body key in force (for diagnostics; never logged).
  const std::string& key() const;

  // Makes "Net" a component type that scenes can hold.
  static void Register();
  void Transfer(engine::Fields& fields) override;
  // Connections and requests of a destroyed component end with it.
  void OnDestroy() override;

  // A scene object for scripts; the component itself does not use it.
  std::shared_ptr<engine::GameObject> NetGroup;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::shared_ptr<net::WebSocketClient> ws_;
};
