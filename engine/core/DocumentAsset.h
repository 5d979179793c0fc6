// Assets that are JSON documents: object templates and scenes as stored in bundles.
// The bundle layer creates them; the scene layer instantiates them (see docs/scene-format.md).
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace engine {

// An object template (a prefab): one object tree, instantiated by deep copy.
class ObjectTemplate : public Object {
 public:
  explicit ObjectTemplate(nlohmann::ordered_json document) : document_(std::move(document)) {}
  std::string TypeName() const override { return "GameObject"; }
  const nlohmann::ordered_json& document() const { return document_; }

 private:
  nlohmann::ordered_json document_;
};

// A scene document: the root objects of a scene, loaded by name.
class SceneAsset : public Object {
 public:
  explicit SceneAsset(nlohmann::ordered_json document) : document_(std::move(document)) {}
  std::string TypeName() const override { return "SceneAsset"; }
  const nlohmann::ordered_json& document() const { return document_; }

 private:
  nlohmann::ordered_json document_;
};

}  // namespace engine
