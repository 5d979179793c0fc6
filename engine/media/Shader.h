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

  // The GLSL ES 3.00 source behind the name, both stages in one text (empty until the renderer's
  // shader folder is loaded), and the file it came from, for messages.
  const std::string& code() const { return code_; }
  const std::string& codePath() const { return codePath_; }
  void SetCode(std::string code, std::string path);
  // Adds the properties the code declares that the list lacks (a shader file is the authority on
  // what a shader has; the built-in lists name what materials set before anything is drawn).
  void AddProperties(const std::vector<Property>& properties);

  // The built-in or added shader of that name (exact spelling), or null.
  static std::shared_ptr<Shader> Find(const std::string& name);
  // Makes a shader findable by its name, replacing one of the same name.
  static void Add(std::shared_ptr<Shader> shader);
  // The shader UI graphics draw with when they have no material of their own.
  static constexpr const char* UI_DEFAULT = "UI/Default";

 private:
  std::vector<Property> properties_;
  std::string code_;
  std::string codePath_;
};

}  // namespace engine
