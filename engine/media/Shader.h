// Shaders as the engine knows them before anything is drawn: a named object listing the properties
// its materials carry (name, kind, default). The GLSL behind a name belongs to the renderer; here a
// shader is what Shader.Find gives and what a material is made from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Shader : public Object {
 public:
  enum class PropertyType { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4, Int = 5 };
  struct Property {
    std::string name;
    PropertyType type = PropertyType::Float;
    Vector4 defaultValue;  // colours as (r, g, b, a); textures ignore it
  };

  Shader(std::string name, std::vector<Property> properties);
  std::string TypeName() const override { return "Shader"; }

  const std::vector<Property>& properties() const { return properties_; }
  // The declared property, or null.
  const Property* FindProperty(const std::string& name) const;
  int GetPropertyCount() const { return static_cast<int>(properties_.size()); }

  // The built-in or added shader of that name (exact spelling), or null.
  static std::shared_ptr<Shader> Find(const std::string& name);
  // Makes a shader findable by its name, replacing one of the same name.
  static void Add(std::shared_ptr<Shader> shader);
  // The shader UI graphics draw with when they have no material of their own.
  static constexpr const char* UI_DEFAULT = "UI/Default";

 private:
  std::vector<Property> properties_;
};

}  // namespace engine
