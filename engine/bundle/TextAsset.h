// Text and raw-byte assets as stored in bundles (scripts, translation tables, data files).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace engine {

// The bytes of a text, JSON or binary asset; `text` is those bytes read as UTF-8.
class TextAsset : public Object {
 public:
  TextAsset(std::string name, std::string bytes) : bytes_(std::move(bytes)) { SetName(std::move(name)); }
  std::string TypeName() const override { return "TextAsset"; }
  const std::string& text() const { return bytes_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A JSON asset, parsed once when it is loaded.
class JsonAsset : public Object {
 public:
  JsonAsset(std::string name, nlohmann::ordered_json document) : document_(std::move(document)) {
    SetName(std::move(name));
  }
  std::string TypeName() const override { return "JsonAsset"; }
  const nlohmann::ordered_json& document() const { return document_; }

 private:
  nlohmann::ordered_json document_;
};

}  // namespace engine
