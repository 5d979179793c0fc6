// MaterialAdapter: materials by shader name.
#include "binding/adapters/MaterialAdapter.h"

#include "binding/adapters/Checked.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"

namespace Morvel {

void MaterialAdapter::SetValue(std::optional<std::string> v) {
  engine::Image& image = Checked(Target, "Target");
  if (!v || *v == "null") {
    image.SetMaterial(nullptr);
    return;
  }
  auto shader = engine::Shader::Find(SHADER_PREFIX + *v);
  if (!shader) return;
  // A material of its own on every write: materials are shared by reference, and a later write
  // must not change what another image shows.
  image.SetMaterial(std::make_shared<engine::Material>(shader));
}

}  // namespace Morvel
