// The table of shaders by name, starting with the built-in ones.
#include "engine/media/Shader.h"

#include <map>

namespace engine {
namespace {

using P = Shader::Property;
using T = Shader::PropertyType;

// The stencil and colour-mask properties masks set on UI materials.
std::vector<P> UiProperties() {
  // A scalar default sits in the first component of the four-part value, so "_StencilWriteMask"
  // starts at 255 and the other three numbers are unused padding.
  return {{"_MainTex", T::Texture, {}},
          {"_Color", T::Color, {1, 1, 1, 1}},
          {"_StencilComp", T::Float, {8, 0, 0, 0}},
          {"_Stencil", T::Float, {}},
          {"_StencilOp", T::Float, {}},
          {"_StencilWriteMask", T::Float, {255, 0, 0, 0}},
          {"_StencilReadMask", T::Float, {255, 0, 0, 0}},
          {"_ColorMask", T::Float, {15, 0, 0, 0}},
          {"_UseUIAlphaClip", T::Float, {}}};
}

// Handed out by reference, so what Add stores here is what Find later sees. The local static is
// filled on the first call, which lets other static initialisers use the table whatever order they
// run in.
std::map<std::string, std::shared_ptr<Shader>>& Table() {
  static std::map<std::string, std::shared_ptr<Shader>> table = [] {
    std::map<std::string, std::shared_ptr<Shader>> t;
    auto add = [&t](std::string name, std::vector<P> properties) {
      // The name is needed twice, as key and as constructor argument, so it is copied; only the
      // property list is moved.
      t[name] = std::make_shared<Shader>(name, std::move(properties));
    };
    add(Shader::UI_DEFAULT, UiProperties());
    add("UI/Default Font", UiProperties());
    // The guide mask: everything but a round (radius "_Silder") or rectangular (size "_Rect") hole
    // around "_Center", in the canvas's local coordinates.
    {
      // A fresh list, so the four properties appended here stay out of the other UI shaders.
      auto mask = UiProperties();
      mask.push_back({"_Center", T::Vector, {}});
      mask.push_back({"_IsCircle", T::Int, {}});
      mask.push_back({"_Silder", T::Float, {}});
      mask.push_back({"_Rect", T::Vector, {}});
      add("UI/Default_Mask", std::move(mask));
    }
    add("Sprites/Default", {{"_MainTex", T::Texture, {}}, {"_Color", T::Color, {1, 1, 1, 1}}});
    add("Unlit/Texture", {{"_MainTex", T::Texture, {}}});
    add("Unlit/Color", {{"_Color", T::Color, {1, 1, 1, 1}}});
    add("Unlit/Transparent", {{"_MainTex", T::Texture, {}}});
    add("Particles/Unlit", {{"_MainTex", T::Texture, {}},
                            {"_TintColor", T::Color, {0.5f, 0.5f, 0.5f, 0.5f}},
                            {"_InvFade", T::Range, {1, 0, 0, 0}}});
    add("Standard", {{"_MainTex", T::Texture, {}},
                     {"_Color", T::Color, {1, 1, 1, 1}},
                     {"_Glossiness", T::Range, {0.5f, 0, 0, 0}},
                     {"_Metallic", T::Range, {}},
                     {"_BumpMap", T::Texture, {}},
                     {"_EmissionColor", T::Color, {0, 0, 0, 1}},
                     {"_Mode", T::Float, {}}});
    return t;
  }();
  return table;
}

}  // namespace

Shader::Shader(std::string name, std::vector<Property> properties) : properties_(std::move(properties)) {
  SetName(std::move(name));
}

// The pointer aims into properties_, so an AddProperties call that grows the list can leave it
// dangling; use it at once or copy the property.
const Shader::Property* Shader::FindProperty(const std::string& name) const {
  for (const auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

void Shader::SetCode(std::string code, std::string path) {
  code_ = std::move(code);
  codePath_ = std::move(path);
}

// The first declaration of a name wins: if "_Color" is already listed, its type and default stay
// and the incoming one is dropped. Repeats within the incoming list are dropped too, as each check
// sees what was just appended.
void Shader::AddProperties(const std::vector<Property>& properties) {
  for (const auto& p : properties)
    if (!FindProperty(p.name)) properties_.push_back(p);
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  // A lookup with operator[] would insert a null entry for an unknown name.
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second;
}

void Shader::Add(std::shared_ptr<Shader> shader) {
  // The key is copied out before the pointer is moved away. The shader must not be null. Whoever
  // still holds a replaced shader keeps the old object.
  std::string name = shader->name();
  Table()[name] = std::move(shader);
}

}  // namespace engine
