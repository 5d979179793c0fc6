// The network component (see Net.h).
#include "net/Net.h"

#include <cstdio>
#include <iostream>

#include "crypto/BodyCipher.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/web/WebRequest.h"
#include "net/WebSocketClient.h"

namespace {

Net* instance = nullptr;

// Where the component's failure messages go, as the scripts' tools expect them.
void WriteToStandardOutput(const std::string& message) {
  std::cout << message << std::endl;
}

// A failing callback (a script error) is logged; it must not stop the frame's other results.
void Call(const Net::Callback& callBack, std::optional<std::string> data, const char* status) {
  if (!callBack) return;
  try {
    callBack(std::move(data), status);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
  }
}

// Results arrive at the next drain of the main thread, never inside the call that asked for them.
void Deliver(const Net::Callback& callBack, std::optional<std::string> data, const char* status) {
  engine::MainThread::Post([callBack, data = std::move(data), status] { Call(callBack, data, status); });
}

}  // namespace

struct Net::State {
  std::string key;
};

Net::Net() : state_(std::make_shared<State>()) {
  instance = this;
}

Net::~Net() {
  OnDestroy();
}

void Net::OnDestroy() {
  if (ws_) {
    ws_->Dispose();
    ws_.reset();
  }
  // Requests still in flight find their component gone and call nobody.
  state_ = std::make_shared<State>();
  if (instance == this) instance = nullptr;
}

void Net::Register() {
  engine::ComponentRegistry::Register<Net>("Net");
}

void Net::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("NetGroup", NetGroup);
}

Net* Net::Instance() {
  return instance;
}

const std::string& Net::key() const {
  return state_->key;
}

void Net::SetKey(const std::string& luaKey) {
  SHELL_ASSERT_MAIN_THREAD();
  // Scripts count characters as UTF-16 units: a four-byte UTF-8 sequence is two of them.
  size_t units = 0;
  for (unsigned char c : luaKey) {
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  state_->key = units == 15 ? luaKey + "\n" : luaKey;
}

void Net::Request(const std::string& url, const std::string& jsonPostData, Callback callBack) {
  SHELL_ASSERT_MAIN_THREAD();
  std::string body = jsonPostData;
  if (!state_->key.empty()) {
    auto encrypted = MyUtils::BodyCipher::AesEncrypt(jsonPostData, state_->key);
    if (!encrypted) {
      // Nothing could be sent; say so instead of leaving the caller waiting for ever.
      Deliver(callBack,
              "Net.Request: the body could not be encrypted (it is empty, or the key is not 16 bytes); "
              "nothing was sent",
              "error");
      return;
    }
    body = std::move(*encrypted);
  }
  auto request = engine::WebRequest::Post(url, std::move(body), "application/json");
  std::weak_ptr<State> state = state_;
  engine::WebRequest* raw = request.get();
  request->OnCompleted([raw, state, callBack] {
    auto alive = state.lock();
    // The component is gone: its routines end with it.
    if (!alive) return;
    if (raw->result() != engine::WebRequest::Result::Success) {
      Call(callBack, raw->error(), "error");
      return;
    }
    std::optional<std::string> text = raw->text();
    // The key in force when the response arrives decides, not the one the request went out with.
    if (!alive->key.empty()) text = MyUtils::BodyCipher::AesDecrypt(text, alive->key);
    Call(callBack, std::move(text), "success");
  });
  request->SendWebRequest();
}

void Net::NewWebSocket(const std::string& url, const std::map<std::string, std::string>& data,
                       Callback callBack) {
  SHELL_ASSERT_MAIN_THREAD();
  if (ws_) {
    ws_->Dispose();
    ws_.reset();
  }
  net::WebSocketClient::Headers headers;
  for (const char* name : {"AppId", "ServerId", "Token"}) {
    auto it = data.find(name);
    if (it == data.end()) {
      std::string message = std::string("NewWebSocket: data has no \"") + name +
                            "\"; the handshake needs \"AppId\", \"ServerId\" and \"Token\"";
      WriteToStandardOutput(message);
      Deliver(callBack, message, "error");
      return;
    }
    headers.emplace_back(name, it->second);
  }
  net::WebSocketClient::Events events;
  // A destroyed component's connection calls nobody (its callback may refer to what is gone).
  std::weak_ptr<State> state = state_;
  events.onReceive = [state, callBack](std::string piece) {
    if (state.lock()) Call(callBack, std::move(piece), "success");
  };
  events.onError = [state, callBack](std::string message) {
    if (!state.lock()) return;
    WriteToStandardOutput(message);
    Call(callBack, std::move(message), "error");
  };
  ws_ = net::WebSocketClient::Connect(url, std::move(headers), std::move(events));
}

void Net::WebSocketSend(const std::string& data) {
  SHELL_ASSERT_MAIN_THREAD();
  if (!ws_) {
    engine::Debug::LogWarning("WebSocketSend: there is no connection; open one with NewWebSocket first");
    return;
  }
  ws_->Send(data, [](std::string message) { engine::Debug::LogWarning(message); });
}
