// Exposes the chat list's adapters to scripts: what the binding module writes (Value), installs
// (OnAction) and what scripts may tune or call.
#include "binding/chat/Chat_lua.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/chat/ChatEventAdapter.h"
#include "binding/chat/ChatHistroyDataAdapter.h"
#include "binding/chat/ChatLoopListAdapter.h"
#include "binding/chat/EmojiTextAdapter.h"
#include "engine/core/GameObject.h"
#include "lua/Binding.h"

// Each class names AdapterBase as its base, so that one has to be registered earlier.
void RegisterChatLua(lua_State* L) {
  // Value is write only for the binding module; reading it gives nil.
  auto none = [](const Morvel::AdapterBase&) { return lua::Value(); };

  // The layout copies SpacingSize and PaddingSize when the list first sets itself up, and the
  // template is read at that same moment. Scripts therefore have to set them and Item before the
  // list first shows; later writes change the fields but not the geometry in use. Loading is held
  // weakly, so assigning it does not keep the object alive.
  lua::Class<ChatLoopListAdapter>(L, "ChatLoopListAdapter")
      .Base<Morvel::AdapterBase>()
      .Field("Item", &ChatLoopListAdapter::Item)
      .Property(
          "Loading", [](const ChatLoopListAdapter& a) { return a.Loading.lock(); },
          [](ChatLoopListAdapter& a, std::shared_ptr<engine::GameObject> loading) { a.Loading = loading; })
      .Field("SpacingSize", &ChatLoopListAdapter::SpacingSize)
      .Field("PaddingSize", &ChatLoopListAdapter::PaddingSize)
      .Field("luaVM", &ChatLoopListAdapter::luaVM)
      .Property(
          "Target", [](const ChatLoopListAdapter& a) { return a.Target; },
          [](ChatLoopListAdapter& a, std::shared_ptr<ChatEventAdapter> t) { a.Target = std::move(t); })
      .Method("SethistroyItem", [](ChatLoopListAdapter& a, std::vector<int> value,
                                   std::string bindStr) { a.SethistroyItem(std::move(value), bindStr); })
      .Property("Value", none, [](ChatLoopListAdapter& a, std::vector<int> v) { a.SetValue(std::move(v)); });

  // Value goes through the adapter's own SetValue, while Target is the list that shows the
  // history. A script can also reach that list directly with SethistroyItem, giving the path
  // itself.
  lua::Class<ChatHistroyDataAdapter>(L, "ChatHistroyDataAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Target", [](const ChatHistroyDataAdapter& a) { return a.Target; },
          [](ChatHistroyDataAdapter& a, std::shared_ptr<ChatLoopListAdapter> t) { a.Target = std::move(t); })
      .Property("Value", none,
                [](ChatHistroyDataAdapter& a, std::vector<int> v) { a.SetValue(std::move(v)); });

  // The value is optional, unlike the integer arrays above, so a missing message reaches SetValue
  // and shows as empty text.
  lua::Class<EmojiTextAdapter>(L, "EmojiTextAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Target", [](const EmojiTextAdapter& a) { return a.Target; },
          [](EmojiTextAdapter& a, std::shared_ptr<EmojiText> t) { a.Target = std::move(t); })
      .Property("Value", none,
                [](EmojiTextAdapter& a, std::optional<std::string> v) { a.SetValue(std::move(v)); });

  // DoAction is the same call the list makes with "up" after a pull, so a script can raise an
  // action without a drag. OnAction can be read back, unlike the Value properties.
  lua::Class<ChatEventAdapter>(L, "ChatEventAdapter")
      .Base<Morvel::AdapterBase>()
      .Method("DoAction", [](ChatEventAdapter& a, std::string param) { a.DoAction(param); })
      .Property(
          "OnAction", [](const ChatEventAdapter& a) { return a.OnAction(); },
          [](ChatEventAdapter& a, std::function<void(std::string)> callback) {
            // The callback receives the action's name as its one string argument.
            a.SetOnAction(std::move(callback));
          });
}
