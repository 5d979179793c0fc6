// Host.Engine rendering data: shaders found by name, materials with their properties, meshes, the
// renderers, the particle system and the light.
#include "engine/media/Renderers_lua.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/Texture2D.h"
#include "engine/core/Transform.h"
#include "engine/media/Light.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Shader.h"
#include "lua/Binding.h"

namespace engine {
namespace {

// Binds the rendering types to Lua, so that scripts read and change the same C++ objects the
// engine holds. Each class lists its base, then its functions, properties and fields; most entries
// go straight to a member, and lambdas step in where arguments need checking, defaulting or
// choosing between types. The three helpers run in the order set by RegisterRenderersLua: shaders,
// materials and meshes, then the renderers that refer to them, then particles and lights. No state
// is kept here beyond what is registered in the Lua state.
void RegisterMaterials(lua_State* L) {
  lua::Class<Shader>(L, "Engine.Shader")
      .Base<Object>()
      .Function("Find", &Shader::Find)
      .Property("propertyCount", &Shader::GetPropertyCount)
      .Method("GetPropertyCount", &Shader::GetPropertyCount)
      .Method("GetPropertyName", [](const Shader& s, int index) -> std::string {
        // Valid indices run from 0 to propertyCount - 1: with three properties, 2 is the last and
        // 3 throws. The check has to come before the cast below, which would turn -1 into a huge
        // unsigned index.
        if (index < 0 || index >= s.GetPropertyCount()) {
          throw std::out_of_range("Shader.GetPropertyName: index " + std::to_string(index) +
                                  " is out of range");
        }
        return s.properties()[static_cast<size_t>(index)].name;
      });

  lua::Class<Material>(L, "Engine.Material")
      .Base<Object>()
      // Material(shader) or Material(material): a new material of a shader, or a copy.
      .Function("New",
                [](lua_State* L) -> std::shared_ptr<Material> {
                  // Argument 1 may be either of two types, so this function reads the Lua stack
                  // itself. A material is tried first, without raising an error if it is something
                  // else; only then is the argument demanded as a shader.
                  if (auto source = lua::Stack<std::shared_ptr<Material>>::TryGet(L, 1)) {
                    // Copy-constructs from the object, not the pointer, so the script gets a
                    // separate material.
                    return std::make_shared<Material>(*source);
                  }
                  return std::make_shared<Material>(lua::Stack<std::shared_ptr<Shader>>::Get(L, 1));
                })
      .Property("shader", &Material::shader, &Material::SetShader)
      .Property(
          "color", [](const Material& m) { return m.color(); }, [](Material& m, Color c) { m.SetColor(c); })
      .Property("mainTexture", &Material::mainTexture, &Material::SetMainTexture)
      .Property("renderQueue", &Material::renderQueue, &Material::SetRenderQueue)
      .Method("HasProperty", &Material::HasProperty)
      .Method("SetFloat", &Material::SetFloat)
      .Method("GetFloat", &Material::GetFloat)
      .Method("SetInt", &Material::SetInt)
      .Method("GetInt", &Material::GetInt)
      .Method("SetColor", [](Material& m, std::string name, Color c) { m.SetColor(name, c); })
      .Method("GetColor", [](const Material& m, std::string name) { return m.GetColor(name); })
      .Method("SetVector", &Material::SetVector)
      .Method("GetVector", &Material::GetVector)
      .Method("SetTexture", &Material::SetTexture)
      .Method("GetTexture", &Material::GetTexture)
      .Method("GetPropertyNames", &Material::GetPropertyNames);

  // The list getters return vectors by value, so a script that changes one element has to assign
  // the whole list back for the mesh to see it. Each setter replaces only its own list;
  // vertexCount has no setter because it is the size of vertices.
  lua::Class<Mesh>(L, "Engine.Mesh")
      .Base<Object>()
      .Function("New", [] { return std::make_shared<Mesh>(); })
      .Property("vertexCount", &Mesh::vertexCount)
      .Property(
          "vertices", [](const Mesh& m) { return m.vertices; },
          [](Mesh& m, std::vector<Vector3> v) { m.vertices = std::move(v); })
      .Property(
          "colors", [](const Mesh& m) { return m.colors; },
          [](Mesh& m, std::vector<Color> v) { m.colors = std::move(v); })
      .Property(
          "uv", [](const Mesh& m) { return m.uv; },
          [](Mesh& m, std::vector<Vector2> v) { m.uv = std::move(v); })
      .Property(
          "triangles", [](const Mesh& m) { return m.triangles; },
          [](Mesh& m, std::vector<int> v) { m.triangles = std::move(v); })
      .Method("Clear", &Mesh::Clear);
}

void RegisterRenderers(lua_State* L) {
  // Reading material or materials has a side effect: unowned slots are replaced by copies, while
  // the shared getters only look. Both kinds of setter store the given object as shared. So after
  // r.material = m, r.sharedMaterial is m, but the first read of r.material makes a copy named
  // after m with " (Instance)", and from then on r.sharedMaterial returns that copy.
  lua::Class<Renderer>(L, "Engine.Renderer")
      .Base<Behaviour>()
      .Property("material", &Renderer::material, &Renderer::SetMaterial)
      .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
      .Property("materials", &Renderer::materials, &Renderer::SetSharedMaterials)
      .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
      .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::SetSortingOrder)
      .Property(
          "sortingLayerName", [](const Renderer& r) { return r.sortingLayerName(); },
          &Renderer::SetSortingLayerName);

  // The bones are held weakly on the C++ side, so assigning them from a script does not keep them
  // alive. Reading bones skips those that are gone: set three, destroy one, and the list read back
  // has two.
  lua::Class<SkinnedMeshRenderer>(L, "Engine.SkinnedMeshRenderer")
      .Base<Renderer>()
      .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh)
      .Property("bones", &SkinnedMeshRenderer::bones, &SkinnedMeshRenderer::SetBones)
      .Property("rootBone", &SkinnedMeshRenderer::rootBone, &SkinnedMeshRenderer::SetRootBone)
      .Property("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen,
                &SkinnedMeshRenderer::SetUpdateWhenOffscreen);

  // Materials and sorting come from the Renderer base, so only the line's own settings are listed.
  // GetPositions returns its result through a lambda with a plain auto return type, which hands
  // the script a list of its own rather than a reference into the renderer.
  lua::Class<LineRenderer>(L, "Engine.LineRenderer")
      .Base<Renderer>()
      .Property("positionCount", &LineRenderer::positionCount, &LineRenderer::SetPositionCount)
      .Property("startWidth", &LineRenderer::startWidth, &LineRenderer::SetStartWidth)
      .Property("endWidth", &LineRenderer::endWidth, &LineRenderer::SetEndWidth)
      .Property("widthMultiplier", &LineRenderer::widthMultiplier, &LineRenderer::SetWidthMultiplier)
      .Property("startColor", &LineRenderer::startColor, &LineRenderer::SetStartColor)
      .Property("endColor", &LineRenderer::endColor, &LineRenderer::SetEndColor)
      .Property("loop", &LineRenderer::loop, &LineRenderer::SetLoop)
      .Property("useWorldSpace", &LineRenderer::useWorldSpace, &LineRenderer::SetUseWorldSpace)
      .Method("SetPosition", &LineRenderer::SetPosition)
      .Method("GetPosition", &LineRenderer::GetPosition)
      .Method("SetPositions", &LineRenderer::SetPositions)
      .Method("GetPositions", [](const LineRenderer& l) { return l.GetPositions(); })
      .Method("BakeMesh", &LineRenderer::BakeMesh);
}

void RegisterParticlesAndLights(lua_State* L) {
  // Registered by name so that scripts can pass a behaviour to Stop in the class below.
  lua::Enum<ParticleSystem::StopBehavior>(L, "Engine.ParticleSystemStopBehavior")
      .Value("StopEmittingAndClear", ParticleSystem::StopBehavior::StopEmittingAndClear)
      .Value("StopEmitting", ParticleSystem::StopBehavior::StopEmitting);
  // The optional bool of Play, Pause, Stop and Clear is accepted and ignored. Simulate takes
  // seconds of the system's own time: unlike the frame update it does not multiply by
  // simulationSpeed, and it also advances a paused system. While emitting at a rate of 10,
  // Simulate(0.25) owes 2.5 particles, makes 2 and carries 0.5; the next such call makes 3. Each
  // particle stores its lifetime when made, so a new startLifetime affects later particles only,
  // and lowering maxParticles removes none already alive.
  lua::Class<ParticleSystem>(L, "Engine.ParticleSystem")
      .Base<Behaviour>()
      .Method("Play", [](ParticleSystem& p, std::optional<bool>) { p.Play(); })
      .Method("Pause", [](ParticleSystem& p, std::optional<bool>) { p.Pause(); })
      .Method(
          "Stop",
          [](ParticleSystem& p, std::optional<bool>, std::optional<ParticleSystem::StopBehavior> behavior) {
            // The behaviour is the second argument, after the ignored bool; without it, living
            // particles finish their lifetime.
            p.Stop(behavior.value_or(ParticleSystem::StopBehavior::StopEmitting));
          })
      .Method("Clear", [](ParticleSystem& p, std::optional<bool>) { p.Clear(); })
      .Method("Emit", &ParticleSystem::Emit)
      .Method("Simulate", [](ParticleSystem& p, double seconds) { p.Simulate(seconds); })
      .Property("isPlaying", &ParticleSystem::isPlaying)
      .Property("isPaused", &ParticleSystem::isPaused)
      .Property("isStopped", &ParticleSystem::isStopped)
      .Property("isEmitting", &ParticleSystem::isEmitting)
      .Property("particleCount", &ParticleSystem::particleCount)
      .Property("time", &ParticleSystem::time)
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .Field("rateOverTime", &ParticleSystem::rateOverTime);

  // The two light enums are the types of the type and shadows fields bound below.
  lua::Enum<Light::Type>(L, "Engine.LightType")
      .Value("Spot", Light::Type::Spot)
      .Value("Directional", Light::Type::Directional)
      .Value("Point", Light::Type::Point);
  lua::Enum<Light::Shadows>(L, "Engine.LightShadows")
      .Value("None", Light::Shadows::None)
      .Value("Hard", Light::Shadows::Hard)
      .Value("Soft", Light::Shadows::Soft);
  // spotAngle goes through its setter, while the other members are written directly.
  lua::Class<Light>(L, "Engine.Light")
      .Base<Behaviour>()
      .Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Property("spotAngle", &Light::spotAngle, &Light::SetSpotAngle)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("cullingMask", &Light::cullingMask);
}

}  // namespace

// The order puts Shader, Material and Mesh ahead of the renderers whose properties pass them, and
// within each helper a base class is bound before the classes derived from it.
void RegisterRenderersLua(lua_State* L) {
  RegisterMaterials(L);
  RegisterRenderers(L);
  RegisterParticlesAndLights(L);
}

}  // namespace engine
