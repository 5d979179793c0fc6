/*
 * Feeds small JSON scene documents, kept in memory, to the scene loader and checks the objects,
 * components, fields and references that come out. The fixture keeps the documents in a map and
 * gives the loader two hooks: one finds a scene by name, the other an asset by path. Linker is the
 * component the documents use; its fields cover plain values, lists and references, and it notes
 * what was ready when Awake ran. The hooks point into the fixture, so SetUp installs them and
 * TearDown takes them out.
 */
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"

namespace {

using engine::GameObject;
using engine::SceneManager;
using json = nlohmann::ordered_json;

class Texture : public engine::Object {
 public:
  std::string TypeName() const override { return "Texture"; }
};

class Linker : public engine::Behaviour {
 public:
  int count = 0;
  float speed = 1;
  std::string label;
  engine::Color tint;
  std::vector<int> steps;
  std::shared_ptr<GameObject> target;
  std::weak_ptr<Linker> weakPeer;  // mutual peers held strongly would never be freed
  std::shared_ptr<Linker> peer() const { return weakPeer.lock(); }
  std::shared_ptr<engine::Transform> anchor;
  std::shared_ptr<Texture> texture;
  bool peerSeenInAwake = false;

  // The quoted names are the keys under "fields" in a document, so "peer" fills weakPeer.
  // peerSeenInAwake is left out because Awake works it out and no document supplies it.
  void Transfer(engine::Fields& f) override {
    Behaviour::Transfer(f);
    f("count", count);
    f("speed", speed);
    f("label", label);
    f("tint", tint);
    f("steps", steps);
    f("target", target);
    f("peer", weakPeer);
    f("anchor", anchor);
    f("texture", texture);
  }
  void Awake() override { peerSeenInAwake = peer() != nullptr; }
};

// Builds the same two-object tree each time, with only the root's name changed. Object 1 holds
// component 10 and the child object 2, which holds component 20. Component 10 refers to 2 and 20,
// which come after it, and 20 refers back to 10, so a loader cannot resolve each reference as it
// reads it. rootName goes into the JSON text as it is: a quote or backslash in it would break the
// parse or change the name.
json SceneDoc(const std::string& rootName) {
  return json::parse(R"({
    "name": "ignored-when-set",
    "objects": [
      {"id": 1, "name": ")" +
                     rootName + R"(", "tag": "Player", "layer": 5,
       "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [
         {"type": "Linker", "id": 10, "fields": {
            "count": 7, "speed": 2.5, "label": "hello", "tint": "#FF000080", "steps": [1, 2, 3],
            "target": {"ref": 2}, "peer": {"ref": 20}, "anchor": {"ref": 2},
            "texture": {"asset": "images/a.png", "type": "Texture"}}}
       ],
       "children": [
         {"id": 2, "name": "Child", "active": false,
          "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, -10]},
          "components": [{"type": "Linker", "id": 20, "enabled": false, "fields": {"peer": {"ref": 10}}}]}
       ]}
    ]})");
}

class Scenes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::ComponentRegistry::Register<Linker>("Linker");
    texture = std::make_shared<Texture>();
    // Looks the name up at load time, so a test can add to docs after SetUp, as the one with "Bad"
    // does. An unknown name gives null, which makes LoadScene return false.
    SceneManager::SetSceneSource([this](const std::string& name) -> std::shared_ptr<engine::SceneAsset> {
      auto it = docs.find(name);
      return it == docs.end() ? nullptr : std::make_shared<engine::SceneAsset>(it->second);
    });
    SceneManager::SetAssetResolver([this](const std::string& path, const std::string& type) {
      requests.push_back(path + ":" + type);
      return path == "images/a.png" ? std::static_pointer_cast<engine::Object>(texture) : nullptr;
    });
    docs["Main"] = SceneDoc("Root");
    docs["Other"] = SceneDoc("OtherRoot");
  }
  // Both hooks captured this fixture, which gtest destroys after the test, so they must go before
  // another test loads a scene.
  void TearDown() override {
    SceneManager::SetSceneSource(nullptr);
    SceneManager::SetAssetResolver(nullptr);
    EngineTest::TearDown();
  }
  std::map<std::string, json> docs;
  std::shared_ptr<Texture> texture;
  std::vector<std::string> requests;
};

TEST_F(Scenes, ADocumentBuildsObjectsComponentsFieldsAndReferences) {
  ASSERT_TRUE(SceneManager::LoadScene("Main"));
  auto scene = SceneManager::GetActiveScene();
  // The scene's name() comes from the document, while path() holds the name given to LoadScene, as
  // later tests check.
  EXPECT_EQ(scene.name(), "ignored-when-set");
  auto roots = scene.GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);
  auto root = roots[0];
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_FLOAT_EQ(root->transform()->localPosition().y, 2);
  EXPECT_NEAR(root->transform()->localEulerAngles().y, 90, 1e-3);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2);

  auto child = root->transform()->Find("Child")->gameObject();
  EXPECT_FALSE(child->activeSelf());
  EXPECT_NE(std::dynamic_pointer_cast<engine::RectTransform>(child->transform()), nullptr);

  auto a = root->GetComponent<Linker>();
  auto b = child->GetComponent<Linker>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->count, 7);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->label, "hello");
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(a->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->target, child);               // object reference
  EXPECT_EQ(a->peer(), b);                   // component reference, declared later in the document
  EXPECT_EQ(a->anchor, child->transform());  // an object id read as a component of that object
  EXPECT_EQ(a->texture, texture);
  EXPECT_EQ(requests, (std::vector<std::string>{"images/a.png:Texture"}));
  EXPECT_TRUE(a->peerSeenInAwake);  // fields are in place before Awake
  EXPECT_EQ(b->peer(), a);
  EXPECT_FALSE(b->enabled());
}

TEST_F(Scenes, BadValuesAreSkippedWithAWarningAndTheSceneStillLoads) {
  docs["Bad"] = json::parse(R"({"objects": [
      {"name": "A", "components": [
         {"type": "NoSuchType"},
         {"type": "Linker", "fields": {"count": "seven", "speed": [1], "peer": {"ref": 99}, "tint": "#12"}}]},
      {"name": "B", "children": 3}]})");
  std::vector<std::string> warnings;
  auto previous =
      engine::Debug::SetLogCallback([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t != engine::LogType::Log) warnings.push_back(m);
      });
  ASSERT_TRUE(SceneManager::LoadScene("Bad"));
  engine::Debug::SetLogCallback(previous);
  auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 2u);
  auto linker = roots[0]->GetComponent<Linker>();
  ASSERT_NE(linker, nullptr);
  // A skipped field keeps the value its member initializer gave it: 0 here and 1 for speed.
  EXPECT_EQ(linker->count, 0);
  EXPECT_FLOAT_EQ(linker->speed, 1);
  EXPECT_EQ(linker->peer(), nullptr);
  // One message each for the unknown component type, the four bad fields (count, speed, peer,
  // tint) and the "children" value that is not a list.
  EXPECT_EQ(warnings.size(), 6u);
  EXPECT_FALSE(SceneManager::LoadScene("Missing"));
}

// Documents of the wrong shape, as a damaged bundle could hold: each is logged, the scene still loads
// with the objects that could be built, and a template gives what it could build or null.
TEST_F(Scenes, DocumentsOfTheWrongShapeAreLoggedAndNeverThrow) {
  // Each document is used twice, first as a whole scene and then as a single object template. The
  // last row shows the difference: with no "objects" list the scene gets no roots, but read as an
  // object it still builds.
  struct Case {
    const char* document;
    size_t roots;
    bool templateBuilds;
  } cases[] = {
      {"4", 0, false},
      {"\"Main\"", 0, false},
      {"null", 0, false},
      {"[{\"name\": \"A\"}]", 0, false},
      {R"({"name": 5, "objects": [{"name": "A"}]})", 1, true},
      {R"({"objects": [{"name": ["A"]}, {"name": "B", "components": [{"type": 7}]}]})", 2, true},
      {R"({"transform": 3, "components": [{"type": {}}]})", 0, true},
  };
  for (const auto& c : cases) {
    int errors = 0;
    auto previous =
        engine::Debug::SetLogCallback([&](const std::string&, const std::string&, engine::LogType t) {
          if (t != engine::LogType::Log) ++errors;
        });
    // All rows are valid JSON, so parse does not throw and only the shape is at issue.
    const json doc = json::parse(c.document);
    engine::Scene scene;
    EXPECT_NO_THROW(scene = SceneManager::LoadSceneFromAsset(engine::SceneAsset(doc), "Shapes"))
        << c.document;
    EXPECT_EQ(scene.name(), "Shapes") << c.document;
    EXPECT_EQ(scene.GetRootGameObjects().size(), c.roots) << c.document;
    std::shared_ptr<GameObject> built;
    EXPECT_NO_THROW(built = engine::Instantiate(engine::ObjectTemplate(doc))) << c.document;
    EXPECT_EQ(built != nullptr, c.templateBuilds) << c.document;
    engine::Debug::SetLogCallback(previous);
    EXPECT_GT(errors, 0) << c.document;
  }
}

TEST_F(Scenes, LoadingReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
  SceneManager::LoadScene("Main");
  auto keeper = GameObject::Create("Keeper");
  SceneManager::DontDestroyOnLoad(keeper);
  auto doomed = GameObject::Find("Root");
  std::vector<std::string> loaded;
  // Added after "Main" has loaded, so only the second load is recorded. It refers to the local
  // vector and must be removed before the test returns.
  int id = SceneManager::AddSceneLoaded(
      [&](engine::Scene s, engine::LoadSceneMode) { loaded.push_back(s.path()); });

  SceneManager::LoadScene("Other");
  EXPECT_TRUE(engine::IsNull(doomed));
  EXPECT_FALSE(engine::IsNull(keeper));
  EXPECT_EQ(keeper->scene(), SceneManager::DontDestroyOnLoadScene());
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
  EXPECT_NE(GameObject::Find("OtherRoot"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Other"}));
  SceneManager::RemoveSceneLoaded(id);
}

// Asks for a scene load from inside its own Update. updatedAfterRequest is written after the call
// returns, which shows that the rest of the method still runs, and asked keeps a further Update
// from asking again.
class Loader : public engine::Behaviour {
 public:
  void Update() override {
    if (!asked) SceneManager::LoadScene("Other");
    asked = true;
    updatedAfterRequest = true;
  }
  bool asked = false;
  bool updatedAfterRequest = false;
};

TEST_F(Scenes, ALoadRequestedDuringAFrameAppliesAtItsEnd) {
  SceneManager::LoadScene("Main");
  auto holder = GameObject::Create("Loader");
  auto loader = holder->AddComponent<Loader>();
  Frame();
  // The load has destroyed the object by now, but the shared pointer still keeps the component's
  // memory, so its flag can be read.
  EXPECT_TRUE(loader->updatedAfterRequest);
  EXPECT_EQ(SceneManager::GetActiveScene().path(), "Other");
  EXPECT_TRUE(engine::IsNull(holder));
}

TEST_F(Scenes, AsyncLoadsCompleteOnTheNextFrame) {
  auto op = SceneManager::LoadSceneAsync("Main");
  EXPECT_FALSE(op->isDone());
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().path(), "Main");
  // A missing scene also ends as done and leaves the active scene in place, so isDone alone does
  // not mean that a scene was loaded.
  auto missing = SceneManager::LoadSceneAsync("Missing");
  Frame();
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().path(), "Main");
}

TEST_F(Scenes, TemplatesInstantiateWithTheirOwnReferences) {
  // A template is one object node, not a whole scene document, hence the first entry of "objects".
  engine::ObjectTemplate tmpl(SceneDoc("Prefab")["objects"][0]);
  auto parent = GameObject::Create("Parent");
  auto first = engine::Instantiate(tmpl, parent->transform());
  auto second = engine::Instantiate(tmpl, parent->transform());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->transform()->parent(), parent->transform());
  auto a1 = first->GetComponent<Linker>(), a2 = second->GetComponent<Linker>();
  // Both instances are built from the same ids, so each build must resolve them among its own
  // objects; a shared lookup could point one instance at the other's child.
  EXPECT_EQ(a1->target, first->transform()->Find("Child")->gameObject());
  EXPECT_EQ(a2->target, second->transform()->Find("Child")->gameObject());
  EXPECT_TRUE(a1->peerSeenInAwake);
}

TEST_F(Scenes, CopiesRemapInnerReferencesAndKeepOuterOnes) {
  SceneManager::LoadScene("Main");
  auto original = GameObject::Find("Root");
  auto outsider = GameObject::Create("Outsider");
  auto a = original->GetComponent<Linker>();
  a->target = outsider;  // outside the copied tree
  // Differs from the document's 7, so the copy must take its values from the live component, not
  // from the document.
  a->count = 42;

  auto copy = engine::Instantiate(original);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  auto ca = copy->GetComponent<Linker>();
  auto copyChild = copy->transform()->Find("Child")->gameObject();
  auto cb = copyChild->GetComponent<Linker>();
  EXPECT_EQ(ca->count, 42);
  EXPECT_EQ(ca->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(ca->tint == a->tint);
  EXPECT_EQ(ca->label, "hello");
  EXPECT_EQ(ca->target, outsider);
  EXPECT_EQ(ca->peer(), cb);
  EXPECT_EQ(cb->peer(), ca);
  EXPECT_EQ(ca->anchor, copyChild->transform());
  EXPECT_EQ(ca->texture, texture);
  EXPECT_FALSE(copyChild->activeSelf());
  EXPECT_FALSE(cb->enabled());
  EXPECT_NEAR(copy->transform()->localEulerAngles().y, 90, 1e-3);

  // Copying a component copies its object and hands back the copy's component.
  auto cb2 = engine::Instantiate(a->peer());
  EXPECT_NE(cb2, a->peer());
  EXPECT_EQ(cb2->gameObject()->name(), "Child(Clone)");
  EXPECT_EQ(cb2->peer(), a);  // its peer lives outside the copied tree
}

TEST_F(Scenes, ComponentsAreFoundAndAddedByRegisteredTypeName) {
  auto go = GameObject::Create("named");
  auto added = go->AddComponent("Linker");
  EXPECT_NE(std::dynamic_pointer_cast<Linker>(added), nullptr);
  EXPECT_EQ(go->GetComponent("Linker"), added);
  EXPECT_EQ(go->GetComponent("Behaviour"), added);  // a base type's name finds derived components
  EXPECT_EQ(go->GetComponent("Transform"), go->transform());
  // A missing component gives null, but adding a type name that is not registered throws.
  EXPECT_EQ(go->GetComponent("Camera"), nullptr);
  // Linker does not override TypeName itself, yet it reports the name it was registered under.
  EXPECT_EQ(added->TypeName(), "Linker");
  EXPECT_THROW(go->AddComponent("Nope"), std::invalid_argument);
}

}  // namespace
