// The loading screen's steps and bar, and the start-up preloader's count of finished bundles.
#include "boot/LoadingScreens.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/AssetManager.h"
#include "assets/i18n/I18nManager.h"
#include "binding/BindingFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace {

// Drives the loading screen and the start-up preloader against in-memory Lua modules, then reads
// the bar, the login view and the load registries. MakeLoading builds a screen wired to a hidden
// login object; Frame calls then run it, so lists and flags must be set before the first one. The
// asset and translation managers keep static state, which is reset on both sides of a test. The
// preloader test runs no frames and calls the component's callbacks directly.
class LoadingScreensTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    modules["vmA"] = "return {}";
    modules["vmB"] = "return {}";
    I18nManager::ResetForTests();
    MyUtils::AssetManager::ResetForTests();
    engine::Debug::SetTerminalSink(false);
  }
  void TearDown() override {
    engine::Debug::SetTerminalSink(true);
    I18nManager::ResetForTests();
    MyUtils::AssetManager::ResetForTests();
    BindingTest::TearDown();
  }

  // Fills the fields after AddComponent, which works because the screen acts on them in a later
  // Frame. The login object is kept in the fixture, so a second call replaces the one a test is
  // watching.
  std::shared_ptr<MyLoading> MakeLoading(std::vector<std::string> vms, std::vector<std::string> tables) {
    login = engine::GameObject::Create("Login");
    login->SetActive(false);
    auto go = engine::GameObject::Create("Loading");
    auto loading = go->AddComponent<MyLoading>();
    loading->Login = login;
    loading->Scrollbar = engine::GameObject::Create("Bar")->AddComponent<engine::Scrollbar>();
    loading->VMS = std::move(vms);
    loading->I18nContents = std::move(tables);
    return loading;
  }

  std::shared_ptr<engine::GameObject> login;
};

TEST_F(LoadingScreensTest, TheBarReadsOneThirdTwoThirdsFullFullAndLoginFollowsTheFourthPause) {
  auto loading = MakeLoading({"vmA", "vmB"}, {"t1", "t2"});
  std::vector<float> bar;
  // Four entries fill the bar in thirds: the readings are 1/3, 2/3, 1 and 1, so it is full one
  // step before the last. Login must stay hidden through all four and appear a further 0.05 s
  // later.
  Frame(0);
  bar.push_back(loading->Scrollbar->size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(login->activeSelf());
    Frame(0.05);
    bar.push_back(loading->Scrollbar->size());
  }
  EXPECT_FALSE(login->activeSelf());
  Frame(0.05);
  EXPECT_TRUE(login->activeSelf());
  EXPECT_FALSE(loading->gameObject()->activeSelf());
  ASSERT_EQ(bar.size(), 4u);
  EXPECT_FLOAT_EQ(bar[0], 1.0f / 3);
  EXPECT_FLOAT_EQ(bar[1], 2.0f / 3);
  EXPECT_FLOAT_EQ(bar[2], 1);
  EXPECT_FLOAT_EQ(bar[3], 1);
  EXPECT_EQ(ContextManager::LoadedContexs().count("vmA"), 1u);
  EXPECT_EQ(I18nManager::contents().count("t2"), 1u);
}

TEST_F(LoadingScreensTest, WithNothingToLoadLoginShowsAtOnce) {
  auto loading = MakeLoading({}, {});
  Frame(0);
  EXPECT_TRUE(login->activeSelf());
  EXPECT_EQ(loading->index, 0);
}

TEST_F(LoadingScreensTest, AClearedFlagGoesStraightToTheEnd) {
  auto loading = MakeLoading({"vmA"}, {"t1"});
  // The lists are not empty, so an empty context registry shows that the flag skipped the steps,
  // not that there was nothing to do.
  loading->loadingFalg = false;
  Frame(0);
  EXPECT_TRUE(login->activeSelf());
  EXPECT_TRUE(ContextManager::LoadedContexs().empty());
}

// A step that fails is logged by name and counted, and the screen goes on to the login view.
TEST_F(LoadingScreensTest, AStepThatFailsIsLoggedAndTheScreenGoesOn) {
  struct Case {
    const char* what;
    std::vector<std::string> vms;
    std::vector<std::string> tables;
    const char* failing;
    const char* logFailsOn;  // a message whose logging throws, once
  };
  const Case cases[] = {
      {"a view-model without a script", {"NoSuchVM", "vmA"}, {"t1"}, "NoSuchVM", nullptr},
      // The first table's load throws: the log's receiver fails while the missing bundle is reported.
      {"a table whose load throws", {"vmA"}, {"broken", "t2"}, "broken", "scripts/lua.ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one SetUp, so contexts and tables loaded by the previous case have to go, or
    // the counts below could pass without a load.
    ContextManager::ResetForTests();
    I18nManager::ResetForTests();
    MyUtils::AssetManager::ResetForTests();
    std::vector<std::string> errors;
    bool thrown = false;
    auto previous = engine::Debug::SetLogCallback(
        [&](const std::string& message, const std::string&, engine::LogType type) {
          // Throws once: the report of the failed step comes through this same callback and must
          // get through to be collected.
          if (c.logFailsOn && !thrown && message.find(c.logFailsOn) != std::string::npos) {
            thrown = true;
            throw std::runtime_error("log receiver failed");
          }
          if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(message);
        });
    auto loading = MakeLoading(c.vms, c.tables);
    Frame(0);
    for (int i = 0; i < 3 && !login->activeSelf(); ++i)
      Frame(0.05);
    // The callback refers to locals of this loop pass, so it is replaced before they go out of
    // scope.
    engine::Debug::SetLogCallback(previous);

    EXPECT_TRUE(login->activeSelf());
    EXPECT_EQ(loading->index, 3);
    EXPECT_FLOAT_EQ(loading->Scrollbar->size(), 1);
    EXPECT_EQ(ContextManager::LoadedContexs().count("vmA"), 1u);
    // In both cases the last table comes after the failing entry, so its presence shows that
    // loading went on.
    EXPECT_EQ(I18nManager::contents().count(c.tables.back()), 1u);
    bool named = false;
    for (const auto& e : errors)
      named = named || (e.find("MyLoading") != std::string::npos && e.find(c.failing) != std::string::npos);
    EXPECT_TRUE(named) << "no error names " << c.failing;
    engine::GameObject::Destroy(loading->gameObject());
    engine::GameObject::Destroy(login);
    Frame(0);
  }
}

TEST_F(LoadingScreensTest, PreLoaderLoadsMainOnlyAfterEveryBundleFinished) {
  auto go = engine::GameObject::Create("PreLoader");
  auto pre = go->AddComponent<PreLoader>();
  pre->text = engine::GameObject::CreateWithRectTransform("Percent")->AddComponent<engine::Text>();
  pre->sb = engine::GameObject::Create("Bar")->AddComponent<engine::Scrollbar>();
  std::vector<std::string> loaded;
  engine::SceneManager::SetSceneSource([&](const std::string& name) {
    loaded.push_back(name);
    return std::make_shared<engine::SceneAsset>(
        nlohmann::ordered_json{{"objects", nlohmann::ordered_json::array()}});
  });
  // No frame runs, so the counters and the three progress entries are set by hand as if three
  // bundles were pending.
  pre->num = pre->totalNum = 3;
  for (const char* name : {"a.ab", "b.ab", "c.ab"})
    pre->progress[name] = 0;
  pre->OnUpdate("b.ab", 0.5f);
  // One bundle at 0.5 and two at 0 average 0.5 / 3 = 0.1667, which is cut down to 16, not rounded
  // to 17.
  EXPECT_EQ(pre->text->text(), "16%");
  pre->OnFinish();
  pre->OnFinish();
  EXPECT_TRUE(loaded.empty());
  pre->OnFinish();
  EXPECT_EQ(pre->text->text(), "(100%)");
  EXPECT_FLOAT_EQ(pre->sb->size(), 1);
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  engine::SceneManager::SetSceneSource(nullptr);
}

}  // namespace
