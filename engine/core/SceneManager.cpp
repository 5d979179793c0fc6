// Scene loading and object construction from documents (scenes, templates) and from live trees
// (copies). Construction happens in two passes, build then wire: every object and component of a
// document exists before any field is read, so references may point forwards; activation comes last.
#include "engine/core/SceneManager.h"

#include <map>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/detail/World.h"

namespace engine {

using json = nlohmann::ordered_json;

// Builds GameObject trees from JSON documents or from live objects, and keeps the list of loaded
// scenes. A load goes through Fetch and then Apply, which drives a DocumentBuilder: Build creates
// objects and components and queues their field blocks, Wire reads those blocks, and only then are
// the roots activated and the scene-loaded handlers called. Instantiate keeps the same create,
// fill, activate order for templates and, through CopyObject and CopyTree, for live trees. Scenes,
// the active scene and a deferred load live in detail::TheWorld(); the source, resolver and
// handlers live in S().
struct GameObjectAccess {
  static void SetActiveSelf(GameObject& go, bool v) {
    SceneChanges::Note();
    go.activeSelf_ = v;
  }
  static void SetScene(GameObject& go, std::shared_ptr<detail::SceneData> s) { go.scene_ = std::move(s); }
};

namespace {

// Handler ids grow from 1 and the map iterates by key, so handlers run in the order they were
// added.
struct SceneState {
  SceneManager::SceneSource source;
  SceneManager::AssetResolver resolver;
  std::map<int, SceneManager::SceneLoaded> loaded;
  int nextId = 1;
};

// Allocated once and never deleted, so the state stays usable by code that runs during static
// destruction at exit.
SceneState& S() {
  static auto* s = new SceneState();
  return *s;
}

// The text under `key` of an object document, or `fallback` when the document is no object or the
// key is missing; a value of another type is logged and gives `fallback` too.
std::string StringOr(const json& doc, const char* key, const std::string& fallback,
                     const std::string& source) {
  if (!doc.is_object()) return fallback;
  auto it = doc.find(key);
  if (it == doc.end()) return fallback;
  if (!it->is_string()) {
    Debug::LogErrorf("{}: \"{}\" must be a string, not {}", source, key, it->type_name());
    return fallback;
  }
  return it->get<std::string>();
}

// Marks construction so attachments and re-parenting do not wake behaviours half-way.
struct Constructing {
  // A counter rather than a flag: when one construction runs inside another, the mark stays up
  // until the outermost one ends.
  Constructing() { ++detail::TheWorld().constructing; }
  ~Constructing() { --detail::TheWorld().constructing; }
};

// A component and its still unread field block. The pointer reaches into the caller's document,
// which must therefore stay alive and unchanged until Wire has run.
struct Wiring {
  std::shared_ptr<Component> component;
  const json* fields;
};

// Serves one document: call Build for each root, then Wire once. All roots share the ids in
// context_, so an object may refer to one in another root's tree.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::string source) { context_.source = std::move(source); }

  // Creates the object, its components and then its children, depth first, without reading any
  // fields. Returns null only when desc is not a JSON object; a bad child is logged and dropped
  // while its siblings are still built.
  std::shared_ptr<GameObject> Build(const json& desc, const std::shared_ptr<Transform>& parent) {
    if (!desc.is_object()) {
      Debug::LogErrorf("{}: an object must be a JSON object with a \"name\"", context_.source);
      return nullptr;
    }
    std::string name = StringOr(desc, "name", "GameObject", context_.source);
    // The mere presence of the key decides the kind of transform; when it is there, a "transform"
    // block beside it is ignored.
    bool rect = desc.contains("rectTransform");
    auto go = rect ? GameObject::CreateWithRectTransform(name, parent) : GameObject::Create(name, parent);
    if (auto it = desc.find("id"); it != desc.end() && it->is_number_integer())
      Register(it->get<int64_t>(), go);
    if (auto it = desc.find("tag"); it != desc.end() && it->is_string()) go->SetTag(it->get<std::string>());
    if (auto it = desc.find("layer"); it != desc.end() && it->is_number_integer())
      go->SetLayer(it->get<int>());
    if (auto it = desc.find("active"); it != desc.end() && it->is_boolean()) {
      // Writes just the flag and wakes nothing; Activate acts on the result once wiring is done.
      GameObjectAccess::SetActiveSelf(*go, it->get<bool>());
    }
    const char* placementKey = rect ? "rectTransform" : "transform";
    if (auto it = desc.find(placementKey); it != desc.end()) {
      // The transform has an id of its own, apart from the object's, so a reference can name
      // either. If the placement is not a JSON object, find gives end() and no id is taken.
      if (auto tid = it->find("id"); tid != it->end() && tid->is_number_integer()) {
        Register(tid->get<int64_t>(), go->transform());
      }
      // Queued ahead of the object's components and children, so Wire places a parent before it
      // fills anything beneath it.
      wiring_.push_back({go->transform(), &*it});
    }
    if (auto it = desc.find("components"); it != desc.end()) {
      if (!it->is_array()) {
        Debug::LogErrorf("{}: \"components\" of '{}' must be an array", context_.source, name);
      } else {
        for (auto& cdesc : *it)
          BuildComponent(*go, cdesc);
      }
    }
    if (auto it = desc.find("children"); it != desc.end()) {
      if (!it->is_array()) {
        Debug::LogErrorf("{}: \"children\" of '{}' must be an array", context_.source, name);
      } else {
        for (auto& child : *it)
          Build(child, go->transform());
      }
    }
    return go;
  }

  // Second pass: every field, now that every id resolves.
  void Wire() {
    for (auto& w : wiring_) {
      // Works on a copy, as Fields takes a mutable document and the source is const. A block that
      // is not an object becomes an empty one, so Transfer still runs but finds no values.
      json values = w.fields->is_object() ? *w.fields : json::object();
      Fields f(Fields::Mode::Read, values, context_);
      detail::Guard("document fields", [&] { w.component->Transfer(f); });
    }
  }

 private:
  void Register(int64_t id, const std::shared_ptr<Object>& o) {
    // emplace leaves an existing entry alone, which is why the first holder of a repeated id wins.
    if (!context_.locals.emplace(id, o).second) {
      Debug::LogWarningf("{}: id {} is used twice; references to it go to the first", context_.source, id);
    }
  }

  void BuildComponent(GameObject& go, const json& cdesc) {
    std::string type = StringOr(cdesc, "type", "", context_.source);
    auto component = ComponentRegistry::Create(type);
    if (!component) {
      Debug::LogWarningf("{}: '{}' has a component of unknown type '{}'; it is skipped (registered: {})",
                         context_.source, go.name(), type, fmt::join(ComponentRegistry::TypeNames(), ", "));
      return;
    }
    // Applied before AddComponent, so the component is already in its documented state when it is
    // attached.
    if (auto it = cdesc.find("enabled"); it != cdesc.end() && it->is_boolean()) {
      if (auto b = std::dynamic_pointer_cast<Behaviour>(component)) b->SetEnabled(it->get<bool>());
    }
    go.AddComponent(component);
    if (auto it = cdesc.find("id"); it != cdesc.end() && it->is_number_integer()) {
      Register(it->get<int64_t>(), component);
    }
    // Without a "fields" block nothing is queued, so Transfer is not called and the component
    // keeps the values it was created with.
    if (auto it = cdesc.find("fields"); it != cdesc.end()) wiring_.push_back({component, &*it});
  }

  ReferenceContext context_;
  std::vector<Wiring> wiring_;
};

void Activate(const std::shared_ptr<GameObject>& go) {
  // An object that is inactive itself or sits under an inactive parent is left asleep. The null
  // check covers a Build that failed.
  if (!IsNull(go) && go->activeInHierarchy()) detail::ActivateTree(*go);
}

void UnloadScene(const std::shared_ptr<detail::SceneData>& scene) {
  // Loops over a copy, so changes to scene->roots while objects are being destroyed cannot
  // invalidate the iteration.
  auto roots = scene->roots;
  for (auto& r : roots)
    GameObject::Destroy(r);
  scene->roots.clear();
  // Scene handles share this data, so those that scripts still hold turn invalid here.
  scene->loaded = false;
}

Scene Apply(const SceneAsset& asset, const std::string& name, LoadSceneMode mode) {
  auto& w = detail::TheWorld();
  if (mode == LoadSceneMode::Single) {
    // The list is emptied before anything is destroyed, so code running during the unload no
    // longer finds the old scenes. The persistent scene is not in this list, which is how its
    // objects survive.
    auto old = w.scenes;
    w.scenes.clear();
    w.active.reset();
    for (auto& s : old)
      UnloadScene(s);
  }
  auto scene = std::make_shared<detail::SceneData>();
  const std::string source = "scene '" + name + "'";
  if (!asset.document().is_object()) {
    Debug::LogErrorf("{}: the document must be a JSON object with \"objects\", not {}", source,
                     asset.document().type_name());
  }
  scene->name = StringOr(asset.document(), "name", name, source);
  // An empty name in the document falls back to the name used for the load. The path is always
  // that load name, so GetSceneByName can find the scene by either.
  if (scene->name.empty()) scene->name = name;
  scene->path = name;
  scene->handle = w.nextSceneHandle++;
  w.scenes.push_back(scene);
  // Null after a Single load, which has just reset it, so the new scene stays active. An Additive
  // load puts the earlier scene back after activation, unless there was none.
  auto previousActive = w.active;
  w.active = scene;  // new objects of the document go here

  std::vector<std::shared_ptr<GameObject>> roots;
  {
    Constructing guard;
    DocumentBuilder builder(source);
    const json& doc = asset.document();
    // A missing "objects" key is accepted as an empty scene; only a value of the wrong type is
    // logged.
    auto objects = doc.is_object() ? doc.find("objects") : doc.end();
    if (objects != doc.end() && objects->is_array()) {
      for (auto& desc : *objects) {
        if (auto go = builder.Build(desc, nullptr)) roots.push_back(go);
      }
    } else if (objects != doc.end()) {
      Debug::LogErrorf("scene '{}': \"objects\" must be an array of objects", name);
    }
    // Runs after the last root is built, so a field of the first root can refer to an object in
    // the last.
    builder.Wire();
  }
  // The block above has closed and released its construction mark, so behaviours can now wake with
  // their fields filled.
  for (auto& r : roots)
    Activate(r);
  if (mode == LoadSceneMode::Additive && previousActive) w.active = previousActive;

  Scene handle(scene);
  // Calls a copy of the handlers, since one of them may add or remove entries in the map. A
  // handler removed during this loop is still called for this load; one added waits for the next.
  std::vector<SceneManager::SceneLoaded> handlers;
  for (auto& [id, h] : S().loaded)
    handlers.push_back(h);
  for (auto& h : handlers)
    detail::Guard("sceneLoaded", [&] { h(handle, mode); });
  return handle;
}

// No source, or a source that gives nothing, ends in the same logged error and a null result.
std::shared_ptr<SceneAsset> Fetch(const std::string& name) {
  std::shared_ptr<SceneAsset> asset;
  if (S().source) {
    detail::Guard("scene source", [&] { asset = S().source(name); });
  }
  if (!asset) {
    Debug::LogErrorf(
        "LoadScene: no scene named '{}'; check the scene name and that its bundle is in the package", name);
  }
  return asset;
}

class SceneLoadOperation : public AsyncOperation {
 public:
  void Finish() { Complete(); }
  void Progress(float p) { SetProgress(p); }
};

}  // namespace

void SceneManager::SetSceneSource(SceneSource source) {
  S().source = std::move(source);
}
void SceneManager::SetAssetResolver(AssetResolver resolver) {
  S().resolver = std::move(resolver);
}

std::shared_ptr<Object> SceneManager::ResolveAsset(const std::string& path, const std::string& typeName) {
  if (!S().resolver) return nullptr;
  std::shared_ptr<Object> asset;
  detail::Guard("asset resolver", [&] { asset = S().resolver(path, typeName); });
  return asset;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  SHELL_ASSERT_MAIN_THREAD();
  auto asset = Fetch(name);
  if (!asset) return false;
  // During a frame the load is only stored, so running callbacks keep their objects. The lambda
  // shares ownership of the asset, which keeps the document alive until then.
  if (Engine::InFrame()) {
    // The last request of a frame wins, as only one scene can follow it.
    detail::TheWorld().pendingSceneLoad = [asset, name, mode] { Apply(*asset, name, mode); };
  } else {
    Apply(*asset, name, mode);
  }
  // True means that the document was found; after a call within a frame the scene itself is not
  // built yet.
  return true;
}

Scene SceneManager::LoadSceneFromAsset(const SceneAsset& asset, const std::string& name, LoadSceneMode mode) {
  SHELL_ASSERT_MAIN_THREAD();
  return Apply(asset, name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  SHELL_ASSERT_MAIN_THREAD();
  auto op = std::make_shared<SceneLoadOperation>();
  // The task shares ownership of op, so the load goes ahead even if the caller drops the
  // operation.
  MainThread::Post([op, name, mode] {
    if (auto asset = Fetch(name)) {
      op->Progress(0.9f);
      Apply(*asset, name, mode);
    }
    // Also reached when Fetch found nothing; otherwise a routine waiting on the operation would
    // never resume.
    op->Finish();
  });
  return op;
}

Scene SceneManager::GetActiveScene() {
  return Scene(detail::ActiveSceneData());
}

bool SceneManager::SetActiveScene(const Scene& scene) {
  if (!scene.IsValid()) return false;
  auto& w = detail::TheWorld();
  for (auto& s : w.scenes) {
    // Compares identity, not names. The persistent scene is valid but not in this list, so it
    // cannot be made active.
    if (s == scene.data()) {
      w.active = s;
      return true;
    }
  }
  return false;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  // Searches in load order, so when two loaded scenes share a name the one loaded first is
  // returned.
  for (auto& s : detail::TheWorld().scenes) {
    if (s->name == name || s->path == name) return Scene(s);
  }
  return Scene();
}

int SceneManager::sceneCount() {
  // The result is dropped: the call is made for its effect on the world before the scenes are
  // counted.
  detail::ActiveSceneData();
  return static_cast<int>(detail::TheWorld().scenes.size());
}

Scene SceneManager::GetSceneAt(int index) {
  int count = sceneCount();
  // With two scenes loaded, 0 and 1 pass, and 2 throws with the range 0..1 in its message.
  if (index < 0 || index >= count)
    throw std::out_of_range(fmt::format("scene index {} is outside 0..{}", index, count - 1));
  return Scene(detail::TheWorld().scenes[static_cast<size_t>(index)]);
}

Scene SceneManager::DontDestroyOnLoadScene() {
  auto& w = detail::TheWorld();
  // Created on first use and kept out of w.scenes, so it is neither counted by sceneCount nor
  // unloaded by a Single load.
  if (!w.persistent) {
    w.persistent = std::make_shared<detail::SceneData>();
    w.persistent->name = "DontDestroyOnLoad";
    w.persistent->handle = w.nextSceneHandle++;
  }
  return Scene(w.persistent);
}

void SceneManager::DontDestroyOnLoad(const std::shared_ptr<Object>& object) {
  SHELL_ASSERT_MAIN_THREAD();
  if (IsNull(object)) return;
  std::shared_ptr<GameObject> go = std::dynamic_pointer_cast<GameObject>(object);
  // A component stands for its object. An object of another kind leaves go null and the call does
  // nothing.
  if (auto c = std::dynamic_pointer_cast<Component>(object)) go = c->gameObject();
  if (!go) return;
  if (go->transform()->parent()) {
    Debug::LogWarningf("DontDestroyOnLoad: '{}' is not a root object; move it to the root first", go->name());
    return;
  }
  auto& w = detail::TheWorld();
  auto persistent = DontDestroyOnLoadScene().data();
  // The root must leave its old scene's list, or that scene's unload would destroy it. The check
  // below keeps a repeated call from listing it twice.
  for (auto& s : w.scenes)
    std::erase(s->roots, go);
  if (std::find(persistent->roots.begin(), persistent->roots.end(), go) == persistent->roots.end()) {
    persistent->roots.push_back(go);
  }
  GameObjectAccess::SetScene(*go, persistent);
}

int SceneManager::AddSceneLoaded(SceneLoaded handler) {
  // Ids are not handed out again after removal, so removing with an old id cannot drop a later
  // handler.
  int id = S().nextId++;
  S().loaded[id] = std::move(handler);
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  S().loaded.erase(id);
}

// ---- Object templates and copies ----

std::shared_ptr<GameObject> Instantiate(const ObjectTemplate& objectTemplate,
                                        const std::shared_ptr<Transform>& parent) {
  SHELL_ASSERT_MAIN_THREAD();
  const json& doc = objectTemplate.document();
  const json* root = &doc;
  // Uses the first entry of a non-empty "objects" array and ignores the rest; without such an
  // array the document itself describes the object.
  if (auto it = doc.find("objects"); it != doc.end() && it->is_array() && !it->empty()) root = &(*it)[0];
  std::shared_ptr<GameObject> go;
  {
    Constructing guard;
    DocumentBuilder builder("template '" + objectTemplate.name() + "'");
    go = builder.Build(*root, parent);
    if (go) builder.Wire();
  }
  Activate(go);
  return go;
}

namespace {

struct CopyPair {
  std::shared_ptr<Component> from, to;
};

// Creates the copies without their field values. It records each original's address with its copy
// in context.remap and queues the pairs whose fields CopyObject transfers afterwards.
std::shared_ptr<GameObject> CopyTree(const GameObject& original, const std::shared_ptr<Transform>& parent,
                                     ReferenceContext& context, std::vector<CopyPair>& pairs, bool isRoot) {
  bool rect = std::dynamic_pointer_cast<RectTransform>(original.transform()) != nullptr;
  // Copying "Gun" with a child "Barrel" gives "Gun(Clone)" with a child still called "Barrel".
  std::string name = isRoot ? original.name() + "(Clone)" : original.name();
  auto copy = rect ? GameObject::CreateWithRectTransform(name, parent) : GameObject::Create(name, parent);
  copy->SetTag(original.tag());
  copy->SetLayer(original.layer());
  GameObjectAccess::SetActiveSelf(*copy, original.activeSelf());
  context.remap[&original] = copy;
  context.remap[original.transform().get()] = copy->transform();
  pairs.push_back({original.transform(), copy->transform()});
  for (auto& c : original.components()) {
    // The transform was already made with the object, so adding it here would give the copy a
    // second one.
    if (std::dynamic_pointer_cast<Transform>(c) || c->IsDestroyed()) continue;
    std::string type = c->TypeName();
    auto made = ComponentRegistry::Create(type);
    if (!made) {
      Debug::LogWarningf("Instantiate: the {} of '{}' is not a registered component type and is not copied",
                         type, original.name());
      continue;
    }
    copy->AddComponent(made);
    context.remap[c.get()] = made;
    pairs.push_back({c, made});
  }
  for (auto& child : original.ChildObjects()) {
    if (!child->IsDestroyed()) CopyTree(*child, copy->transform(), context, pairs, false);
  }
  return copy;
}

std::shared_ptr<GameObject> CopyObject(const std::shared_ptr<GameObject>& original,
                                       const std::shared_ptr<Transform>& parent, ReferenceContext& context) {
  std::vector<CopyPair> pairs;
  std::shared_ptr<GameObject> copy;
  {
    Constructing guard;
    context.source = "copy of '" + original->name() + "'";
    copy = CopyTree(*original, parent, context, pairs, true);
    // Starts once the whole tree exists, so remap is complete before the first field is handled.
    // Each pair passes through a temporary JSON object: the original writes it, then the copy
    // reads it.
    for (auto& p : pairs) {
      json values = json::object();
      Fields writer(Fields::Mode::Write, values, context);
      detail::Guard("copying fields", [&] { p.from->Transfer(writer); });
      Fields reader(Fields::Mode::Read, values, context);
      detail::Guard("copying fields", [&] { p.to->Transfer(reader); });
    }
  }
  Activate(copy);
  return copy;
}

}  // namespace

std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<GameObject>& original,
                                        const std::shared_ptr<Transform>& parent) {
  SHELL_ASSERT_MAIN_THREAD();
  if (!original) throw std::invalid_argument("Instantiate: the original is null");
  original->CheckAlive();
  ReferenceContext context;
  return CopyObject(original, parent, context);
}

std::shared_ptr<Component> InstantiateComponent(const std::shared_ptr<Component>& original,
                                                const std::shared_ptr<Transform>& parent) {
  SHELL_ASSERT_MAIN_THREAD();
  if (!original) throw std::invalid_argument("Instantiate: the original is null");
  ReferenceContext context;
  CopyObject(original->gameObject(), parent, context);
  // CopyObject has filled the context, so the original's address leads to its counterpart. The
  // result is null when that component was not copied, as with an unregistered type.
  auto it = context.remap.find(original.get());
  return it == context.remap.end() ? nullptr : std::dynamic_pointer_cast<Component>(it->second);
}

}  // namespace engine
