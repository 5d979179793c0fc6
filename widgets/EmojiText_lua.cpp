// Exposes the emoji text widget to scripts under the names views and scripts use.
#include "widgets/EmojiText_lua.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "lua/Binding.h"
#include "widgets/EmojiText.h"

void RegisterEmojiTextLua(lua_State* L) {
  // The engine's text as its base, so the widget passes wherever a text widget is expected. A nil
  // text is an argument error: the setter takes a string only.
  lua::Class<EmojiText>(L, "EmojiText")
      .Base<engine::Text>()
      .Property(
          "text", [](const EmojiText& t) { return t.text(); },
          [](EmojiText& t, const std::string& value) { t.SetText(value); })
      .Property(
          "FaceItem", [](const EmojiText& t) { return t.FaceItem(); },
          [](EmojiText& t, std::shared_ptr<engine::GameObject> item) { t.SetFaceItem(std::move(item)); })
      .Method("SetEmojiText", [](EmojiText& t, const std::string& value) { t.SetEmojiText(value); });
}
