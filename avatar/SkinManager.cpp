// SkinManager: the counted skin cache.
#include "avatar/SkinManager.h"

#include "engine/bundle/Texture2D.h"
#include "engine/media/Material.h"

SkinManager::SkinTable& SkinManager::Skins() {
  static SkinTable skins;
  return skins;
}

std::shared_ptr<SkinObj> SkinManager::GetSkin(const std::string& key) {
  auto found = Skins().find(key);
  if (found == Skins().end()) return nullptr;
  ++found->second->refCount;
  return found->second;
}

void SkinManager::Add(const std::string& key, std::shared_ptr<SkinObj> skin) {
  Skins()[key] = std::move(skin);
}

void SkinManager::Remove(const std::string& key) {
  auto found = Skins().find(key);
  if (found == Skins().end()) return;
  SkinObj& obj = *found->second;
  if (--obj.refCount > 0) return;
  // Graphics still holding the texture see it as destroyed and draw nothing with it.
  if (obj.mt) engine::ObjectLifetime::MarkDestroyed(*obj.mt);
  if (obj.tex) engine::ObjectLifetime::MarkDestroyed(*obj.tex);
  Skins().erase(found);
}

void SkinManager::ResetForTests() {
  Skins().clear();
}
