// A shader with values for its properties: what a renderer or a UI graphic draws with. Values are
// kept by property name; a property the material has no value for reads as the shader's default
// (0 for names the shader does not declare). Copying a material copies its values, so the copy can
// change without touching the original.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Shader;
class Texture2D;

class Material : public Object {
 public:
  // A material of `shader`; a null shader throws std::invalid_argument (Shader.Find found nothing).
  explicit Material(std::shared_ptr<Shader> shader);
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  std::string TypeName() const override { return "Material"; }

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  // Values of properties the new shader also declares stay.
  void SetShader(std::shared_ptr<Shader> shader);
  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // Whether the shader declares the property.
  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInt(const std::string& name, int value);
  int GetInt(const std::string& name) const;
  void SetColor(const std::string& name, Color value);
  Color GetColor(const std::string& name) const;
  void SetVector(const std::string& name, Vector4 value);
  Vector4 GetVector(const std::string& name) const;
  void SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
  // The names of the properties this material holds a value for, sorted.
  std::vector<std::string> GetPropertyNames() const;

  // "_Color" and "_MainTex", as most shaders name them.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture("_MainTex", std::move(texture)); }

  // Changes since creation: renderers compare it to know when to rebuild what they cached.
  int version() const { return version_; }

 private:
  using Value = std::variant<float, Vector4, std::shared_ptr<Texture2D>>;
  Vector4 NumberOrVector(const std::string& name) const;

  std::shared_ptr<Shader> shader_;
  std::map<std::string, Value> values_;
  int renderQueue_ = 3000;
  int version_ = 0;
};

}  // namespace engine
