// Dressing an avatar of 12 parts from a cold cache (the skin is built: 12 part files read and parsed,
// 12 pictures cloned and repacked into one texture) against a warm one (another avatar already wears
// the parts, so the skin is shared). Bundles stay open and keep their loaded assets in both, as they
// do for the life of the shell; only the avatar caches are cold. Goal: warm under 5% of cold.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/Common.h"
#include "avatar/AttachmentManager.h"
#include "avatar/MySpine.h"
#include "avatar/SkinManager.h"
#include "bench/BenchFigures.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace {

namespace fs = std::filesystem;
// The atlas below is laid out for exactly this many parts: 4 columns by 3 rows of 32-pixel cells
// fill its 128 by 96 page, so a larger count needs a larger page. The part numbers 100 + i and 200
// + i stay distinct while this is at most 100.
constexpr int PARTS = 12;

// Every byte of the picture, alpha included, is `tag`, so one tag gives one flat colour and tag 0
// is fully transparent.
std::string Png(int w, int h, uint8_t tag) {
  std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4), tag);
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

std::string Slot(int i) {
  return "part" + std::to_string(i);
}

// A package of one skeleton with 12 slots and, for sex 1, parts 100 + i and 200 + i of each slot.
struct Package {
  Package() {
    engine::MainThread::Adopt();
    engine::skeleton::RegisterSkeletonTypes();
    // The process id keeps benchmarks running at the same time out of each other's files; the
    // removal below clears what an earlier process with the same id may have left.
    root = fs::temp_directory_path() / ("avatar-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    MyUtils::AssetManager::ResetForTests();

    nlohmann::json slots = nlohmann::json::array(), defaults, regions = nlohmann::json::array();
    for (int i = 0; i < PARTS; ++i) {
      // One name serves as slot, default attachment and atlas region, which is how the three lists
      // built here refer to each other.
      slots.push_back({{"name", Slot(i)}, {"bone", "root"}, {"attachment", Slot(i)}});
      defaults[Slot(i)][Slot(i)] = {{"width", 0.3}, {"height", 0.3}};
      // Cells fill row by row: i = 5 lands at x 32, y 32, and the last, i = 11, at x 96, y 64,
      // ending at the page's corner.
      regions.push_back(
          {{"name", Slot(i)}, {"x", (i % 4) * 32}, {"y", (i / 4) * 32}, {"width", 32}, {"height", 32}});
    }
    // The extra braces make `bones` and `skins` arrays of one object; with a pair fewer they would
    // turn into plain objects.
    nlohmann::json skeleton = {{"bones", {{{"name", "root"}}}},
                               {"slots", slots},
                               {"skins", {{{"name", "default"}, {"attachments", defaults}}}}};
    nlohmann::json atlas = {
        {"pages", {{{"name", "body-atlas.png"}, {"width", 128}, {"height", 96}, {"regions", regions}}}}};
    Write(
        "spine.ab",
        {{"body",
          {engine::AssetType::SkeletonData, nlohmann::json{{"skeleton", skeleton}, {"atlas", atlas}}.dump()}},
         {"body-atlas", {engine::AssetType::Texture, Png(128, 96, 9)}}});
    Assets files;
    for (int i = 0; i < PARTS; ++i) {
      // Keys read slot, sex, part: i = 3 gives part3_1_103 and part3_1_203. All 24 descriptions go
      // into one bundle, while the pictures get a bundle per slot.
      for (int part : {100 + i, 200 + i})
        files[Slot(i) + "_1_" + std::to_string(part)] = {engine::AssetType::Json,
                                                         R"({"x": 5, "y": 10, "width": 30, "height": 30})"};
      Write("images/avata/spine/1/" + Slot(i) + ".ab",
            {{std::to_string(i + 100), {engine::AssetType::Texture, Png(30, 30, static_cast<uint8_t>(i))}},
             {std::to_string(i + 200),
              {engine::AssetType::Texture, Png(30, 30, static_cast<uint8_t>(i + 50))}}});
    }
    Write("scripts/lua.ab", files);
  }
  ~Package() {
    MyUtils::AssetManager::ResetForTests();
    fs::remove_all(root);
  }

  using Assets = std::map<std::string, std::pair<engine::AssetType, std::string>>;
  // Rewrites the manifest after each bundle, listing all those written so far, so it is complete
  // after the last call whatever their order. A bundle starts at the offset derived from its name,
  // the manifest at 0.
  void Write(const std::string& bundleName, const Assets& assets) {
    engine::AssetBundleWriter writer;
    for (const auto& [name, typed] : assets)
      writer.Add(name, typed.first, typed.second);
    const fs::path file = root / "package" / "assets" / bundleName;
    fs::create_directories(file.parent_path());
    writer.WriteFile(file.string(), MyUtils::Common::GetOffset(bundleName));
    if (std::find(bundles.begin(), bundles.end(), bundleName) == bundles.end()) bundles.push_back(bundleName);
    engine::AssetBundleManifest::Bundles list;
    for (const auto& name : bundles)
      list.push_back({name, {}});
    engine::AssetBundleWriter manifest;
    manifest.Add(engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
                 engine::AssetBundleManifest(list).ToJson());
    manifest.WriteFile((root / "package" / "assets" / engine::AssetBundleManifest::FILE_NAME).string(), 0);
  }

  fs::path root;
  std::vector<std::string> bundles;
};

// Built on the first call and shared by both benchmarks, which call it before their timed loops.
// Being a static, it is removed only after main returns.
Package& ThePackage() {
  static Package package;
  return package;
}

// Parts(100) maps part0 to 100 up to part11 to 111. Only 100 and 200 match pictures in the
// package.
MySpine::SkinData Parts(int first) {
  MySpine::SkinData parts = {{"sex", "1"}};
  for (int i = 0; i < PARTS; ++i)
    parts[Slot(i)] = std::to_string(first + i);
  return parts;
}

// Needs ThePackage() to have run, since the skeleton is loaded from its bundle.
struct Avatar {
  Avatar() {
    object = engine::GameObject::CreateWithRectTransform("avatar");
    object->AddComponent<engine::skeleton::SkeletonGraphic>();
    spine = object->AddComponent<MySpine>();
    spine->isPack = true;
    spine->skeletonGraphic = object->GetComponent<engine::skeleton::SkeletonGraphic>();
    spine->SetSkeletonData("spine/body");
  }
  ~Avatar() { engine::GameObject::Destroy(object); }
  std::shared_ptr<engine::GameObject> object;
  std::shared_ptr<MySpine> spine;
};

// Each iteration switches to the other part set, which nobody holds: its skin is built, and the one
// left goes with its texture.
void BM_DressCold(benchmark::State& state) {
  ThePackage();
  Avatar avatar;
  const MySpine::SkinData sets[2] = {Parts(100), Parts(200)};
  int next = 0;
  for (auto _ : state) {
    // Inside the timed loop, so the clearing itself counts towards the cold time.
    MyUtils::AttachmentManager::ResetForTests();
    avatar.spine->UpdateSkin(sets[next]);
    // Alternates 0, 1, 0; with one fixed set, every pass after the first would ask for the skin
    // the avatar already wears.
    next ^= 1;
  }
  SkinManager::ResetForTests();
}

// Two other avatars wear both part sets, so each switch finds its skin in the cache.
void BM_DressWarm(benchmark::State& state) {
  ThePackage();
  Avatar holderA, holderB, avatar;
  const MySpine::SkinData sets[2] = {Parts(100), Parts(200)};
  // Both skins are built here, before timing starts, and the holders live until the function ends,
  // so neither skin loses its last wearer during the loop.
  holderA.spine->UpdateSkin(sets[0]);
  holderB.spine->UpdateSkin(sets[1]);
  int next = 0;
  for (auto _ : state) {
    avatar.spine->UpdateSkin(sets[next]);
    next ^= 1;
  }
  SkinManager::ResetForTests();
}

// The seven repetitions supply the medians that main compares.
BENCHMARK(BM_DressCold)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_DressWarm)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  benchfigures::InitializeInterleaved(argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cold = reporter.WallOf("BM_DressCold"), warm = reporter.WallOf("BM_DressWarm");
  // Also guards the division. The times are in seconds: 0.002 cold and 0.00006 warm print as
  // 2000.0 us, 60.0 us and 3.00%.
  if (cold > 0 && warm > 0)
    std::printf(
        "dressing 12 parts: cold %.1f us, warm %.1f us; warm / cold (medians) = %.2f%% (goal: under 5%%)\n",
        cold * 1e6, warm * 1e6, 100 * warm / cold);
  benchmark::Shutdown();
  return 0;
}
