// A folder package in a temporary directory holding the bundles a test writes, with the manifest,
// so that components load their assets through the real asset manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "assets/AssetManager.h"
#include "assets/Common.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Application.h"

// Works through process-wide state, the application's data paths and the asset manager, so only
// one should be alive at a time.
class TempPackage {
 public:
  using Assets = std::map<std::string, std::pair<engine::AssetType, std::string>>;

  explicit TempPackage(const std::string& label) {
    root_ = std::filesystem::temp_directory_path() / ("views-" + label + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "package" / "assets");
    std::filesystem::create_directories(root_ / "data");
    engine::Application::SetDataPath((root_ / "package").string());
    engine::Application::SetPersistentDataPath((root_ / "data").string());
    // Comes after the paths are set, so assets are next looked up with the new folders in place.
    MyUtils::AssetManager::ResetForTests();
  }
  ~TempPackage() {
    // The manager is reset while the files still exist; only then is the folder deleted.
    MyUtils::AssetManager::ResetForTests();
    std::filesystem::remove_all(root_);
  }

  // Writes the bundle `bundleName` (e.g. "music/other.ab") with its filler prefix, and the manifest.
  void WriteBundle(const std::string& bundleName, const Assets& assets) {
    engine::AssetBundleWriter writer;
    for (const auto& [name, typed] : assets)
      writer.Add(name, typed.first, typed.second);
    auto path = root_ / "package" / "assets" / bundleName;
    // A bundle name can contain folders, as "music/other.ab" does, and opening a file for writing
    // doesn't create them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << std::string(MyUtils::Common::GetOffset(bundleName), '\0') << writer.Build();
    out.close();
    // The list grows with each call and the manifest is rewritten whole from it, so bundles
    // written earlier stay listed.
    bundles_.push_back({bundleName, {}});
    engine::AssetBundleWriter manifest;
    manifest.Add(engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
                 engine::AssetBundleManifest(bundles_).ToJson());
    manifest.WriteFile((root_ / "package" / "assets" / engine::AssetBundleManifest::FILE_NAME).string(), 0);
  }

  // A mono 16-bit WAV file of silence lasting `seconds` at 8 kHz.
  static std::string Wav(double seconds) {
    const uint32_t rate = 8000;
    // Part samples are cut off. Wav(0.5) has 4000 samples, so 8000 data bytes and a file of 8044.
    const auto samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::string out;
    // WAV numbers are stored lowest byte first: 8000, which is 0x1F40, becomes 40 1F 00 00.
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
      out.push_back(static_cast<char>(v & 0xff));
      out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header, then the samples.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: one channel of two-byte samples. The next field is the two bytes of one
    // sample frame.
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    // In signed 16-bit samples zero is the middle level, hence silence.
    out.append(dataBytes, '\0');
    return out;
  }

 private:
  std::filesystem::path root_;
  engine::AssetBundleManifest::Bundles bundles_;
};
