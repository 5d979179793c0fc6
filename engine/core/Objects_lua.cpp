// Host.Engine scene objects: Object, GameObject, Component, Behaviour (with Lua frame routines),
// Transform, RectTransform, Camera, Scene and SceneManager.
#include "engine/core/Objects_lua.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Routine_lua.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "lua/Binding.h"

namespace engine {
namespace {

// A component type argument: a type name ("Camera") or a class table (Host.Engine.Camera).
std::string ComponentTypeAt(lua_State* L, int idx) {
  // A class table is tried first and gives its registered, dotted name; a string comes second.
  // What remains, nil or a number among them, ends in the exception.
  if (auto name = lua::ClassNameAt(L, idx)) {
    size_t dot = name->rfind('.');
    // Keeps what follows the last dot: in "Engine.Camera" the dot is at 6, so substr(7) gives
    // "Camera". A name without a dot is returned whole.
    return dot == std::string::npos ? *name : name->substr(dot + 1);
  }
  // A string is used as written, with no dot stripped, so scripts pass "Camera" and not
  // "Engine.Camera". The return type copies the text, so the result does not depend on the Lua
  // string staying alive.
  if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
  throw lua::detail::Expected("component type (a type name or a class table)", L, idx);
}

std::shared_ptr<Component> FindComponent(const GameObject& object, const std::string& type) {
  // A destroyed object throws here, so an empty result means that the object is alive but has no
  // such component.
  object.CheckAlive();
  for (const auto& c : object.components()) {
    // A component can be marked destroyed and still be in the list; it must not reach a script as
    // a find. The first match in list order wins.
    if (!c->IsDestroyed() && ComponentRegistry::IsA(*c, type)) return c;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Component>> FindComponents(const GameObject& object, const std::string& type) {
  object.CheckAlive();
  std::vector<std::shared_ptr<Component>> out;
  for (const auto& c : object.components()) {
    // Same filter as FindComponent, but keeps every match in list order; with no match the result
    // is an empty vector, not a null.
    if (!c->IsDestroyed() && ComponentRegistry::IsA(*c, type)) out.push_back(c);
  }
  return out;
}

std::shared_ptr<Component> FindInChildren(const GameObject& object, const std::string& type,
                                          bool includeInactive) {
  // An inactive object ends the search for its whole subtree, not just for itself. With
  // includeInactive set, the active state is not looked at.
  if (!includeInactive && !object.activeInHierarchy()) return nullptr;
  // The object's own components come before its children's, and one child's subtree is finished
  // before the next child starts: for A with children B and C, and D under B, the order is A, B,
  // D, C.
  if (auto c = FindComponent(object, type)) return c;
  for (const auto& child : object.ChildObjects()) {
    if (auto c = FindInChildren(*child, type, includeInactive)) return c;
  }
  return nullptr;
}

std::shared_ptr<Component> FindInParent(const GameObject& object, const std::string& type) {
  // Starts with the object itself and climbs until ParentObject returns null, so the nearest match
  // wins. Unlike the search downwards it does not look at the active state, so a component on an
  // inactive ancestor is found.
  for (const GameObject* o = &object; o != nullptr; o = o->ParentObject()) {
    if (auto c = FindComponent(*o, type)) return c;
  }
  return nullptr;
}

// A host enumerator a script started: `gameshell script` waits for it as it does for Lua routines.
class ScriptStartedStep final : public RoutineStep {
 public:
  explicit ScriptStartedStep(std::shared_ptr<RoutineStep> inner) : inner_(std::move(inner)) {
    // The token is taken at construction, so the wait already covers the time between
    // StartCoroutine and the first MoveNext.
    pending_.emplace();
  }
  std::optional<WaitInstruction> MoveNext() override {
    std::optional<WaitInstruction> next;
    try {
      next = inner_->MoveNext();
    } catch (...) {
      // The token is given back before the error travels on; otherwise a failed enumerator would
      // count as pending for as long as something holds this wrapper.
      pending_.reset();
      throw;
    }
    // No instruction means the inner enumerator has finished, so there is nothing left to wait
    // for.
    if (!next) pending_.reset();
    return next;
  }

 private:
  std::shared_ptr<RoutineStep> inner_;
  // Optional so that it can be given up before the wrapper dies. If the routine is dropped
  // halfway, destroying the wrapper destroys the token with it.
  std::optional<lua::Pending::Token> pending_;
};

GameObject& OwnerOf(const Component& c) {
  // Precondition: the component is attached to a GameObject, as the pointer is dereferenced
  // directly. The reference only lends the owner to the lookup and holds no share in it.
  return *c.gameObject();
}

void RegisterObjects(lua_State* L) {
  // Destroy and Instantiate are functions that take the object as their first argument; a Destroy
  // without a delay passes 0. The name setter goes through the virtual SetName, so a subclass's
  // override takes part.
  lua::Class<Object>(L, "Engine.Object")
      .Property(
          "name", [](const Object& o) { return o.name(); },
          [](Object& o, std::string n) { o.SetName(std::move(n)); })
      .Method("GetInstanceID", &Object::GetInstanceID)
      .Method("ToString", [](const Object& o) { return o.name() + " (" + o.TypeName() + ")"; })
      .Function("Destroy", [](std::shared_ptr<Object> o,
                              std::optional<double> delay) { GameObject::Destroy(o, delay.value_or(0)); })
      .Function(
          "Instantiate",
          [](std::shared_ptr<Object> original, std::shared_ptr<Transform> parent) -> std::shared_ptr<Object> {
            if (auto go = std::dynamic_pointer_cast<GameObject>(original)) return Instantiate(go, parent);
            if (auto c = std::dynamic_pointer_cast<Component>(original))
              return InstantiateComponent(c, parent);
            // A template document (a view a script loads with Resources.Load) builds a new object.
            if (auto t = std::dynamic_pointer_cast<ObjectTemplate>(original)) return Instantiate(*t, parent);
            // Reached by any other kind of Object, and by an empty original, for which all three
            // casts fail.
            throw std::invalid_argument(
                "Instantiate copies a GameObject or a Component, or builds an ObjectTemplate");
          });

  // Lambdas that take lua_State as well read their arguments from the stack themselves: index 1 is
  // the object, so the component type is at 2 and a flag at 3.
  lua::Class<GameObject>(L, "Engine.GameObject")
      .Base<Object>()
      .Function(
          "New",
          [](std::optional<std::string> name) { return GameObject::Create(name.value_or("GameObject")); })
      .Function("Find", &GameObject::Find)
      .Function("FindWithTag", &GameObject::FindWithTag)
      .Function("FindGameObjectsWithTag", &GameObject::FindGameObjectsWithTag)
      .Property("transform", &GameObject::transform)
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Property(
          "tag", [](const GameObject& g) { return g.tag(); }, &GameObject::SetTag)
      .Property("layer", &GameObject::layer, &GameObject::SetLayer)
      .Property("scene", &GameObject::scene)
      .Method("SetActive", &GameObject::SetActive)
      .Method("CompareTag", &GameObject::CompareTag)
      .Method("GetComponent",
              [](lua_State* L, const GameObject& g) { return FindComponent(g, ComponentTypeAt(L, 2)); })
      .Method("GetComponents",
              [](lua_State* L, const GameObject& g) { return FindComponents(g, ComponentTypeAt(L, 2)); })
      .Method("GetComponentInChildren",
              [](lua_State* L, const GameObject& g) {
                // A missing third argument reads as false, so inactive objects are skipped unless
                // asked for. Lua's idea of truth applies: 0 counts as true.
                return FindInChildren(g, ComponentTypeAt(L, 2), lua_toboolean(L, 3) != 0);
              })
      .Method("GetComponentInParent",
              [](lua_State* L, const GameObject& g) { return FindInParent(g, ComponentTypeAt(L, 2)); })
      .Method("AddComponent", [](lua_State* L, GameObject& g) {
        std::string type = ComponentTypeAt(L, 2);
        auto c = ComponentRegistry::Create(type);
        // An unknown type is refused before the object is touched, so a misspelt name leaves the
        // GameObject as it was.
        if (!c) throw std::invalid_argument("there is no component type '" + type + "' to add");
        g.AddComponent(c);
        return c;
      });

  // Object::name is not virtual, so the property inherited from Object would stay with Object's
  // version; registering name again makes the call resolve on Component.
  lua::Class<Component>(L, "Engine.Component")
      .Base<Object>()
      .ToString([](const Component& c) { return c.name() + " (" + c.TypeName() + ")"; })
      .Property(
          "name", [](const Component& c) { return c.name(); },
          [](Component& c, std::string n) { c.SetName(std::move(n)); })
      .Property("gameObject", &Component::gameObject)
      .Property("transform", &Component::transform)
      .Property("tag", [](const Component& c) { return c.tag(); })
      .Method("CompareTag", &Component::CompareTag)
      .Method(
          "GetComponent",
          [](lua_State* L, const Component& c) { return FindComponent(OwnerOf(c), ComponentTypeAt(L, 2)); })
      .Method(
          "GetComponents",
          [](lua_State* L, const Component& c) { return FindComponents(OwnerOf(c), ComponentTypeAt(L, 2)); })
      .Method("GetComponentInChildren",
              [](lua_State* L, const Component& c) {
                // The search starts at the owner, so it can return the very component it was
                // called on.
                return FindInChildren(OwnerOf(c), ComponentTypeAt(L, 2), lua_toboolean(L, 3) != 0);
              })
      .Method("GetComponentInParent", [](lua_State* L, const Component& c) {
        return FindInParent(OwnerOf(c), ComponentTypeAt(L, 2));
      });

  lua::Class<Behaviour>(L, "Engine.Behaviour")
      .Base<Component>()
      .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled)
      .Method("StartCoroutine",
              [](lua_State* L, Behaviour& b) {
                // A host enumerator (AssetManager.LoadABFileAsync, ...) or a Lua function or coroutine.
                if (auto step = lua::Stack<std::shared_ptr<RoutineStep>>::TryGet(L, 2))
                  return b.StartCoroutine(std::make_shared<ScriptStartedStep>(std::move(step)));
                // Not a host enumerator, so the value at index 2 goes to LuaRoutine, without the
                // ScriptStartedStep wrapper that host enumerators get.
                return b.StartCoroutine(std::make_shared<LuaRoutine>(L, 2));
              })
      .Method("StopCoroutine", &Behaviour::StopCoroutine)
      .Method("StopAllCoroutines", &Behaviour::StopAllCoroutines)
      .Method("Invoke", &Behaviour::Invoke)
      .Method("InvokeRepeating", &Behaviour::InvokeRepeating)
      .Method("CancelInvoke",
              [](Behaviour& b, std::optional<std::string> name) {
                // Presence decides, not content: an empty string is still a name, and a missing
                // argument picks the overload without one.
                if (name) {
                  b.CancelInvoke(*name);
                } else {
                  b.CancelInvoke();
                }
              })
      .Method("IsInvoking", [](const Behaviour& b, std::optional<std::string> name) {
        return name ? b.IsInvoking(*name) : b.IsInvoking();
      });
}

void RegisterTransforms(lua_State* L) {
  lua::Class<Transform>(L, "Engine.Transform")
      .Base<Component>()
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("rotation", &Transform::rotation, &Transform::SetRotation)
      .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property("lossyScale", &Transform::lossyScale)
      .Property("forward", &Transform::forward)
      .Property("up", &Transform::up)
      .Property("right", &Transform::right)
      .Property("parent", &Transform::parent,
                [](Transform& t, std::shared_ptr<Transform> p) { t.SetParent(p, true); })
      .Property("root", &Transform::root)
      .Property("childCount", &Transform::childCount)
      .Method("SetParent",
              [](Transform& t, std::shared_ptr<Transform> p, std::optional<bool> worldPositionStays) {
                // Left out, the flag is true, which makes t:SetParent(p) the same as t.parent = p.
                t.SetParent(p, worldPositionStays.value_or(true));
              })
      .Method("GetChild", &Transform::GetChild)
      .Method("Find", &Transform::Find)
      .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .Method("IsChildOf", &Transform::IsChildOf)
      .Method("DetachChildren", &Transform::DetachChildren)
      .Method("Translate", &Transform::Translate)
      .Method("Rotate", &Transform::Rotate)
      .Method("TransformPoint", &Transform::TransformPoint)
      .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
      .Method("TransformDirection", &Transform::TransformDirection)
      .Method("InverseTransformDirection", &Transform::InverseTransformDirection);

  lua::Class<RectTransform>(L, "Engine.RectTransform")
      .Base<Transform>()
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D,
                &RectTransform::SetAnchoredPosition3D)
      .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
      .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
      .Property("rect", &RectTransform::rect)
      .Method("SetSizeWithCurrentAnchors",
              [](RectTransform& r, int axis, float size) {
                // The parameter is a plain int and the cast does not check its range, so callers
                // must pass one of the Axis values registered below.
                r.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
              })
      .Method("GetWorldCorners", [](const RectTransform& r) {
        Vector3 corners[4];
        r.GetWorldCorners(corners);
        // GetWorldCorners fills an array of four that the caller supplies; here it is a local, so
        // its contents are copied into a vector before the function returns.
        return std::vector<Vector3>(corners, corners + 4);
      });
  lua::Enum<RectTransform::Axis>(L, "Engine.RectTransform.Axis")
      .Value("Horizontal", RectTransform::Axis::Horizontal)
      .Value("Vertical", RectTransform::Axis::Vertical);
}

void RegisterCamerasAndScenes(lua_State* L) {
  // Adds no entries to those of Object, yet gives templates a class of their own, so that a script
  // can hold one and hand it to Instantiate.
  lua::Class<ObjectTemplate>(L, "Engine.ObjectTemplate").Base<Object>();
  lua::Class<Camera>(L, "Engine.Camera")
      .Base<Behaviour>()
      .StaticProperty("main", &Camera::main)
      .StaticProperty("allCameras", &Camera::allCameras)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("rect", &Camera::rect)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Property("pixelRect", &Camera::pixelRect)
      .Property("pixelWidth", &Camera::pixelWidth)
      .Property("pixelHeight", &Camera::pixelHeight)
      .Property("aspect", &Camera::aspect)
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
      .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .Method("ScreenPointToRay", &Camera::ScreenPointToRay);

  lua::Class<Scene>(L, "Engine.Scene")
      .Property("name", &Scene::name)
      .Property("path", &Scene::path)
      .Property("isLoaded", &Scene::isLoaded)
      .Property("handle", &Scene::handle)
      .Property("rootCount", &Scene::rootCount)
      .Method("IsValid", &Scene::IsValid)
      .Method("GetRootGameObjects", &Scene::GetRootGameObjects);
  lua::Class<SceneManager>(L, "Engine.SceneManager")
      .Function("GetActiveScene", &SceneManager::GetActiveScene)
      .Function("GetSceneByName", &SceneManager::GetSceneByName)
      .Function("GetSceneAt", &SceneManager::GetSceneAt)
      .Function("LoadScene",
                [](const std::string& name, std::optional<int> mode) {
                  // A missing mode is cast from 0, so the LoadSceneMode with that value is the
                  // default; renumbering the enum would change what LoadScene(name) does in
                  // scripts.
                  return SceneManager::LoadScene(name, static_cast<LoadSceneMode>(mode.value_or(0)));
                })
      .Function("LoadSceneAsync",
                [](const std::string& name, std::optional<int> mode) {
                  // Keep this default equal to LoadScene's, or the same call would mean different
                  // modes in the two functions.
                  return SceneManager::LoadSceneAsync(name, static_cast<LoadSceneMode>(mode.value_or(0)));
                })
      .StaticProperty("sceneCount", &SceneManager::sceneCount)
      .Function("DontDestroyOnLoad", &SceneManager::DontDestroyOnLoad);
  lua::Enum<LoadSceneMode>(L, "Engine.LoadSceneMode")
      .Value("Single", LoadSceneMode::Single)
      .Value("Additive", LoadSceneMode::Additive);
}

}  // namespace

void RegisterObjectsLua(lua_State* L) {
  // Base classes go first: a class is registered after the one it extends, as Transform after
  // Component and Camera after Behaviour. Keep to that order when adding a class.
  RegisterObjects(L);
  RegisterTransforms(L);
  RegisterCamerasAndScenes(L);
}

}  // namespace engine
