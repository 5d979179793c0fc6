// What a script load costs on top of the raw layers: an asset-manager load of an opened bundle against
// the bundle's own typed load, and the script cipher against the cipher library called directly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <openssl/evp.h>
#include <unistd.h>

#include "assets/AssetManager.h"
#include "assets/Common.h"
#include "crypto/MySecurity.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/MainThread.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::AssetManager;

const std::string KEY = "bench-key-16byte";

// A package folder with a manifest and a script bundle of 200 scripts, shared by the load benchmarks.
struct Package {
  Package() {
    engine::MainThread::Adopt();
    root = fs::temp_directory_path() / ("assets-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets" / "scripts");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    engine::AssetBundleWriter manifest;
    manifest.Add(
        engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
        engine::AssetBundleManifest(engine::AssetBundleManifest::Bundles{{"scripts/lua.ab", {}}}).ToJson());
    manifest.WriteFile((root / "package" / "assets" / "AssetBundles").string(), 0);
    engine::AssetBundleWriter scripts;
    for (int i = 0; i < 200; ++i)
      scripts.Add("module" + std::to_string(i) + ".lua", engine::AssetType::Text, "x");
    bundlePath = (root / "package" / "assets" / "scripts" / "lua.ab").string();
    scripts.WriteFile(bundlePath, MyUtils::Common::GetOffset("scripts/lua.ab"));
    // A patch list of a realistic size that does not name the bundle, so every load walks all of it.
    auto patch = std::make_shared<MyUtils::Patch>("1.0", std::vector<MyUtils::ABObj>{});
    for (int i = 0; i < 50; ++i)
      patch->abList->push_back(MyUtils::ABObj("ui/p" + std::to_string(i) + ".ab", "h", {}));
    AssetManager::SetPatch(patch);
  }
  ~Package() { fs::remove_all(root); }
  fs::path root;
  std::string bundlePath;
};

Package& ThePackage() {
  static Package package;
  return package;
}

void BM_AssetManagerLoadText(benchmark::State& state) {
  ThePackage();
  AssetManager::LoadText("scripts/lua/module100.lua.txt");
  for (auto _ : state)
    benchmark::DoNotOptimize(AssetManager::LoadText("Scripts/Lua/Module100.lua.txt"));
}
BENCHMARK(BM_AssetManagerLoadText);

void BM_RawBundleLoadAsset(benchmark::State& state) {
  const Package& package = ThePackage();
  auto bundle =
      engine::AssetBundle::LoadFromFile(package.bundlePath, MyUtils::Common::GetOffset("scripts/lua.ab"));
  for (auto _ : state)
    benchmark::DoNotOptimize(bundle->LoadAsset<engine::TextAsset>("module100.lua"));
}
BENCHMARK(BM_RawBundleLoadAsset);

std::string ScriptOf(size_t size) {
  std::string script;
  while (script.size() < size)
    script += "local x = x + 1 -- a line of a script\n";
  script.resize(size);
  return script;
}

void BM_MySecurityDecrypt(benchmark::State& state) {
  const std::string text = MyUtils::MySecurity::AesEncrypt(ScriptOf(state.range(0)), KEY);
  for (auto _ : state)
    benchmark::DoNotOptimize(MyUtils::MySecurity::AesDecrypt(text, KEY));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MySecurityDecrypt)->Arg(1 << 10)->Arg(64 << 10);

// The same work straight through the cipher library: its Base64 block decoder, then AES-128-ECB.
void BM_RawEvpDecrypt(benchmark::State& state) {
  const std::string text = MyUtils::MySecurity::AesEncrypt(ScriptOf(state.range(0)), KEY);
  for (auto _ : state) {
    std::vector<unsigned char> cipher(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(cipher.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    size_t pad = 0;
    while (pad < 2 && text[text.size() - 1 - pad] == '=')
      ++pad;
    n -= static_cast<int>(pad);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(KEY.data()),
                       nullptr);
    std::vector<unsigned char> plain(static_cast<size_t>(n) + 16);
    int a = 0, b = 0;
    EVP_DecryptUpdate(ctx, plain.data(), &a, cipher.data(), n);
    EVP_DecryptFinal_ex(ctx, plain.data() + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    plain.resize(static_cast<size_t>(a + b));
    benchmark::DoNotOptimize(plain);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RawEvpDecrypt)->Arg(1 << 10)->Arg(64 << 10);

}  // namespace

BENCHMARK_MAIN();
