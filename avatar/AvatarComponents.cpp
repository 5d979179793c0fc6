// Type names of the avatar components.
#include "avatar/AvatarComponents.h"

#include "avatar/MySpine.h"
#include "avatar/SkinManager.h"
#include "engine/core/ComponentRegistry.h"

// Links the type names used in scene documents to the component classes in the engine's registry.
void RegisterAvatarComponents() {
  engine::ComponentRegistry::Register<MySpine>("MySpine");
  engine::ComponentRegistry::Register<SkinManager>("SkinManager");
}
