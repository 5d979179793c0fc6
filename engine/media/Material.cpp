// Material: property values by name over the shader's defaults.
#include "engine/media/Material.h"

#include <cmath>
#include <stdexcept>

#include "engine/bundle/Texture2D.h"
#include "engine/media/Shader.h"

namespace engine {

// Rejecting null here and in SetShader keeps shader_ set, and the other methods dereference it
// unchecked.
Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (!shader_) throw std::invalid_argument("a material needs a shader; Shader.Find found none of that name");
  SetName(shader_->name());
}

// The base is default-constructed rather than copied, and version_ restarts at 0. Textures are
// shared with the original, not duplicated.
Material::Material(const Material& other)
    : Object(), shader_(other.shader_), values_(other.values_), renderQueue_(other.renderQueue_) {
  SetName(other.name());
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (!shader) throw std::invalid_argument("Material.shader cannot be set to nothing");
  shader_ = std::move(shader);
  // erase returns the following entry, so the loop goes on safely after dropping a value the new
  // shader doesn't declare.
  for (auto it = values_.begin(); it != values_.end();)
    it = shader_->FindProperty(it->first) ? std::next(it) : values_.erase(it);
  ++version_;
}

bool Material::HasProperty(const std::string& name) const {
  return shader_->FindProperty(name) != nullptr;
}

// A stored float reads as (f, 0, 0, 0). A stored texture reads as a zero vector, not as the
// shader's default, which applies only when no value is held.
Vector4 Material::NumberOrVector(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end()) {
    if (const float* f = std::get_if<float>(&it->second)) return {*f, 0, 0, 0};
    if (const Vector4* v = std::get_if<Vector4>(&it->second)) return *v;
    return {};
  }
  const Shader::Property* p = shader_->FindProperty(name);
  return p ? p->defaultValue : Vector4();
}

void Material::SetFloat(const std::string& name, float value) {
  // The name isn't checked against the shader, and the new value replaces one of any kind held
  // under it.
  values_[name] = value;
  ++version_;
}
float Material::GetFloat(const std::string& name) const {
  return NumberOrVector(name).x;
}
void Material::SetInt(const std::string& name, int value) {
  // Integers are held as floats, so they are exact only up to 16777216 in size; 16777217 reads
  // back as 16777216.
  SetFloat(name, static_cast<float>(value));
}
int Material::GetInt(const std::string& name) const {
  // Truncation goes towards zero: 2.7 reads as 2 and -2.7 as -2.
  return static_cast<int>(std::trunc(GetFloat(name)));
}
void Material::SetColor(const std::string& name, Color value) {
  // Colours are stored as vectors, so GetVector and GetColor read the same value.
  SetVector(name, Vector4(value.r, value.g, value.b, value.a));
}
Color Material::GetColor(const std::string& name) const {
  Vector4 v = NumberOrVector(name);
  return {v.x, v.y, v.z, v.w};
}
void Material::SetVector(const std::string& name, Vector4 value) {
  values_[name] = value;
  ++version_;
}
Vector4 Material::GetVector(const std::string& name) const {
  return NumberOrVector(name);
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
  values_[name] = std::move(texture);
  ++version_;
}
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return nullptr;
  const auto* texture = std::get_if<std::shared_ptr<Texture2D>>(&it->second);
  // A missing value, one of another kind and a texture that IsNull reports all read as nullptr.
  return texture && !IsNull(*texture) ? *texture : nullptr;
}

std::vector<std::string> Material::GetPropertyNames() const {
  std::vector<std::string> names;
  for (const auto& [name, value] : values_)
    names.push_back(name);
  return names;
}

}  // namespace engine
