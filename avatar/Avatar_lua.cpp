// Exposes avatars and their caches to scripts. Part maps are tables of strings; attachment data and
// mesh tables reach scripts as JSON text, which scripts decode with their own JSON module.
#include "avatar/Avatar_lua.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "avatar/AttachmentManager.h"
#include "avatar/MySpine.h"
#include "avatar/SkinManager.h"
#include "engine/bundle/Texture2D.h"
#include "engine/media/Material.h"
#include "engine/skeleton/Skin.h"
#include "lua/Binding.h"

// Binds the avatar classes to the given Lua state, so scripts work on the same skins and
// attachment caches as the C++ code. MySpine and SkinManager are bound on top of
// engine::Behaviour, while SkinObj exposes its fields directly, its reference count included. The
// attachment functions are wrapped in lambdas, because their JSON objects are turned into text
// first.
void RegisterAvatarLua(lua_State* L) {
  lua::Class<MySpine>(L, "MySpine")
      .Base<engine::Behaviour>()
      .Field("skeletonGraphic", &MySpine::skeletonGraphic)
      .Field("isPack", &MySpine::isPack)
      .Field("SkinSize", &MySpine::SkinSize)
      .Method("SetSkeletonData", &MySpine::SetSkeletonData)
      .Method("UpdateSkin", &MySpine::UpdateSkin)
      .Method("GetKey", &MySpine::GetKey)
      .Method("SetAnimation", &MySpine::SetAnimation)
      .Property("assetPath", [](const MySpine& s) { return s.assetPath(); })
      .Property("heldKey", [](const MySpine& s) { return s.heldKey(); })
      .Function("GetSpritePath", &MySpine::GetSpritePath);
  lua::Class<SkinObj>(L, "SkinObj")
      .ByReference()
      .Field("skin", &SkinObj::skin)
      .Field("mt", &SkinObj::mt)
      .Field("tex", &SkinObj::tex)
      .Field("refCount", &SkinObj::refCount);
  lua::Class<SkinManager>(L, "SkinManager")
      .Base<engine::Behaviour>()
      .Function("GetSkin", &SkinManager::GetSkin)
      .Function("Add", &SkinManager::Add)
      .Function("Remove", &SkinManager::Remove)
      .Function("Keys", [] {
        // The keys are copied, so skins added or removed later don't change a table already
        // returned.
        std::map<int, std::string> keys;  // a sequence for scripts
        // The size is read before the insertion, so numbering starts at 1 as Lua sequences do:
        // skins "a" and "b" give 1 = "a", 2 = "b".
        for (const auto& [key, obj] : SkinManager::Skins())
          keys.emplace(static_cast<int>(keys.size()) + 1, key);
        return keys;
      });
  using MyUtils::AttachmentManager;
  lua::Class<AttachmentManager>(L, "MyUtils.AttachmentManager")
      .Function(
          "GetAttachmentData",
          [](int sex, const std::string& slotName, const std::string& name) -> std::optional<std::string> {
            auto data = AttachmentManager::GetAttachmentData(sex, slotName, name);
            // A missing or malformed file arrives here as null and must not reach dump(). The mesh
            // function below needs no such test, since its getter throws instead of returning
            // null.
            if (!data) return std::nullopt;
            // The cache saves the load and the parse, but the text is built anew on each call.
            return data->dump();
          })
      .Function("GetAttachmentMeshs",
                [](int sex) { return AttachmentManager::GetAttachmentMeshs(sex)->dump(); });
}
