// Type names of the chat list's adapters, as scene documents and scripts spell them.
#include "binding/chat/ChatComponents.h"

#include "binding/chat/ChatEventAdapter.h"
#include "binding/chat/ChatHistroyDataAdapter.h"
#include "binding/chat/ChatLoopListAdapter.h"
#include "binding/chat/EmojiTextAdapter.h"
#include "engine/core/ComponentRegistry.h"

void RegisterChatComponents() {
  engine::ComponentRegistry::Register<ChatLoopListAdapter>(ChatLoopListAdapter::TYPE_NAME);
  engine::ComponentRegistry::Register<ChatHistroyDataAdapter>(ChatHistroyDataAdapter::TYPE_NAME);
  engine::ComponentRegistry::Register<ChatEventAdapter>(ChatEventAdapter::TYPE_NAME);
  engine::ComponentRegistry::Register<EmojiTextAdapter>(EmojiTextAdapter::TYPE_NAME);
}
