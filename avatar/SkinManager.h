// The process-wide cache of built avatar skins by cache key, counted by holders: an avatar takes a
// reference when it starts wearing a key and gives it back when it stops (another key, a new skeleton
// or its destruction). The entry, its material and its texture go when the last holder gives it back.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "avatar/SkinObj.h"
#include "engine/core/Behaviour.h"

class SkinManager : public engine::Behaviour {
 public:
  using SkinTable = std::map<std::string, std::shared_ptr<SkinObj>>;

  // The cache, empty until the first skin is added.
  static SkinTable& Skins();

  // The skin cached under `key` with one more holder, or null.
  static std::shared_ptr<SkinObj> GetSkin(const std::string& key);
  // Stores `skin` under `key`, replacing any entry.
  static void Add(const std::string& key, std::shared_ptr<SkinObj> skin);
  // One holder fewer; at 0 the material and texture are destroyed and the entry removed. Keys not in
  // the cache are ignored.
  static void Remove(const std::string& key);

  // Empties the cache without destroying anything (tests start from nothing).
  static void ResetForTests();
};
