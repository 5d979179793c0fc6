// The package's bundle manifest: every bundle and the bundles it depends on. It is the asset
// "assetbundlemanifest" inside the bundle file "AssetBundles" (which has no filler prefix).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AssetBundleManifest : public Object {
 public:
  using Bundles = std::vector<std::pair<std::string, std::vector<std::string>>>;
  static constexpr const char* ASSET_NAME = "assetbundlemanifest";
  static constexpr const char* FILE_NAME = "AssetBundles";

  // Bundle names with their direct dependencies, in the order the packer wrote them.
  // `version` is the content version the packer built (empty when unknown).
  explicit AssetBundleManifest(Bundles bundles, std::string version = {});
  std::string TypeName() const override { return "AssetBundleManifest"; }

  // Parses the stored form {"version":..,"bundles":[{"name":..,"dependencies":[..]},..]}; nullptr and `error`
  // set when it is malformed.
  static std::shared_ptr<AssetBundleManifest> FromJson(std::string_view text, std::string* error);
  std::string ToJson() const;

  const std::string& version() const { return version_; }
  std::vector<std::string> GetAllAssetBundles() const;
  // Dependencies as declared; empty for an unknown bundle.
  std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
  // Direct and indirect dependencies, each once, deepest first: every bundle comes after the bundles it
  // depends on, so opening them in this order opens each one's dependencies before it. A dependency
  // cycle does not loop; the bundle itself is never listed.
  std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

 private:
  const std::vector<std::string>* Find(const std::string& bundle) const;
  Bundles bundles_;
  std::string version_;
};

}  // namespace engine
