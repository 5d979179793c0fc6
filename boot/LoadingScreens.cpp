/*
 * Runs the work behind two progress screens and moves on when it is done. PreLoader works in
 * parallel: Load starts one coroutine per bundle, whose callbacks feed OnUpdate with progress and
 * OnFinish with completions. MyLoading works in sequence: Start launches LoadViewModels, which
 * launches LoadTables, which ends in HandleEnd. Both of its routines advance one shared index
 * through Step, so a single bar covers the two lists.
 */
#include "boot/LoadingScreens.h"

#include <algorithm>

#include <fmt/format.h>

#include "assets/AssetManager.h"
#include "assets/i18n/I18nManager.h"
#include "binding/ContextManager.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invokables.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace {
// Seconds waited after each name, which lets frames pass so that the bar can be seen moving; 20
// names add at least one second.
constexpr double STEP_PAUSE = 0.05;
}

void RegisterLoadingScreens() {
  engine::ComponentRegistry::Register<PreLoader>("PreLoader");
  engine::ComponentRegistry::Register<MyLoading>("MyLoading");
  // These strings are the lookup keys for calls by name and must stay the same if the methods are
  // renamed.
  engine::Invokables::Register<PreLoader>("Load", &PreLoader::Load);
  engine::Invokables::Register<MyLoading>("HandleEnd", &MyLoading::HandleEnd);
}

void PreLoader::Transfer(engine::Fields& f) {
  Behaviour::Transfer(f);
  f("text", text);
  f("sb", sb);
}

void PreLoader::Load() {
  auto manifest = MyUtils::AssetManager::GetManifest();
  std::vector<std::string> names = manifest ? manifest->GetAllAssetBundles() : std::vector<std::string>{};
  // num keeps the full count as the divisor for the shares, while totalNum counts down to the end.
  totalNum = num = static_cast<int>(names.size());
  if (text) text->SetText("(0%)");
  if (sb) sb->SetSize(0);
  progress.clear();
  if (names.empty()) {
    // Nothing to wait for: go straight on rather than waiting for ever.
    engine::Debug::Log("PreLoader: the package has no bundles to open; loading Main");
    Finish();
    return;
  }
  // Weak, so pending loads do not keep the screen alive. The callbacks also test IsNull, since an
  // object can be destroyed while something still owns it.
  std::weak_ptr<PreLoader> self = std::static_pointer_cast<PreLoader>(shared_from_this());
  for (const std::string& name : names) {
    progress[name] = 0;
    // totalNum already holds the full count here, so a bundle that completes at once cannot end
    // the loading while others have yet to start.
    StartCoroutine(MyUtils::AssetManager::LoadABFileAsync(
        name,
        [self] {
          if (auto p = self.lock(); p && !engine::IsNull(p)) p->OnFinish();
        },
        [self](const std::string& key, float pro) {
          if (auto p = self.lock(); p && !engine::IsNull(p)) p->OnUpdate(key, pro);
        }));
  }
}

void PreLoader::OnUpdate(const std::string& key, float pro) {
  // Each bundle owns an equal share of the bar. With 4 bundles, two complete and one half done,
  // the sum is 0.25 + 0.25 + 0.125 = 0.625, shown as "62%" because the cast truncates.
  progress[key] = pro / static_cast<float>(num);
  float sum = 0;
  for (const auto& [name, share] : progress)
    sum += share;
  if (text) text->SetText(fmt::format("{0}%", static_cast<int>(sum * 100)));
  if (sb) sb->SetSize(sum);
}

void PreLoader::OnFinish() {
  if (--totalNum <= 0) Finish();
}

void PreLoader::Finish() {
  // Set outright, because the rounded shares may add up to slightly less than 1.
  if (text) text->SetText("(100%)");
  if (sb) sb->SetSize(1);
  engine::SceneManager::LoadScene("Main");
}

void MyLoading::Transfer(engine::Fields& f) {
  Behaviour::Transfer(f);
  f("Login", Login);
  f("Progress", Progress);
  f("Scrollbar", Scrollbar);
  f("VMS", VMS);
  f("I18nContents", I18nContents);
  f("Imgs", Imgs);
  // The key repeats the member's spelling; changing it would stop it matching data stored under
  // this name.
  f("loadingFalg", loadingFalg);
}

void MyLoading::Start() {
  index = 0;
  // One less than the number of names: with 3 view-models and 2 tables len is 4, so the fourth
  // step fills the bar and Step clamps the fifth, 5/4, to 1.
  len = static_cast<int>(VMS.size() + I18nContents.size()) - 1;
  if (!loadingFalg) {
    HandleEnd();
    return;
  }
  StartCoroutine(LoadViewModels());
  // Cleared so that another Start on this object goes straight to the login view.
  loadingFalg = false;
}

void MyLoading::Step() {
  ++index;
  // A single step divides by zero: the bar is simply full then.
  float fraction = len > 0 ? static_cast<float>(index) / static_cast<float>(len) : 1.0f;
  if (Scrollbar) Scrollbar->SetSize(std::min(fraction, 1.0f));
}

engine::Routine MyLoading::LoadViewModels() {
  for (const std::string& name : VMS) {
    // One view-model that cannot load must not keep the player from the login view: its views stay
    // unbound, the rest of the game comes up.
    try {
      ContextManager::Get(name);
      engine::Debug::Logf("MyLoading: context {} ready", name);
    } catch (const std::exception& e) {
      engine::Debug::LogErrorf("MyLoading: view-model {} failed to load ({}); going on without it", name,
                               e.what());
    }
    // Outside the try block, so a failed name still advances the bar; the wait below could not
    // stand in a catch handler, where co_await is not allowed.
    Step();
    co_await engine::WaitSeconds{STEP_PAUSE};
  }
  // Started only after the last view-model, so the two routines never advance the index side by
  // side.
  StartCoroutine(LoadTables());
}

engine::Routine MyLoading::LoadTables() {
  for (const std::string& name : I18nContents) {
    // A table that cannot load leaves its texts untranslated; it is tried again on first use.
    try {
      I18nManager::GetFileContent(name);
      engine::Debug::Logf("MyLoading: table {} loaded", name);
    } catch (const std::exception& e) {
      engine::Debug::LogErrorf("MyLoading: translation table {} failed to load ({}); going on without it",
                               name, e.what());
    }
    Step();
    co_await engine::WaitSeconds{STEP_PAUSE};
  }
  // A headless run's screenshots find the full bar for "demo.holdFrames" frames, however long the
  // update before it took.
  for (int i = engine::Settings::GetInt("demo.holdFrames", 0); i > 0; --i)
    co_await engine::WaitFrame{};
  HandleEnd();
}

void MyLoading::HandleEnd() {
  gameObject()->SetActive(false);
  // Login is optional; without it the loading screen is merely hidden.
  if (Login && !engine::IsNull(Login)) Login->SetActive(true);
  engine::Debug::Log("MyLoading: login view shown");
}
