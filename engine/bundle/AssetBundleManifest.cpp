// Manifest parsing and dependency walks.
#include "engine/bundle/AssetBundleManifest.h"

#include <algorithm>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {

// Turns the stored manifest into an ordered list of bundles with their direct dependencies, and
// back. The list is set once at construction, and the queries walk it through Find, which compares
// names exactly and scans from the front. Only GetAllDependencies follows links from one bundle to
// the next.
AssetBundleManifest::AssetBundleManifest(Bundles bundles, std::string version)
    : bundles_(std::move(bundles)), version_(std::move(version)) {
  SetName(ASSET_NAME);
}

// All or nothing: the first malformed part rejects the whole manifest. A missing version becomes
// an empty string and missing dependencies an empty list; `error` may be null.
std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text,
                                                                   std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = "malformed bundle manifest: " + why;
    return nullptr;
  };
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto it = doc.find("bundles");
  if (it == doc.end() || !it->is_array()) return fail("\"bundles\" must be an array");
  std::string version;
  if (auto v = doc.find("version"); v != doc.end()) {
    if (!v->is_string()) return fail("\"version\" must be a string");
    version = v->get<std::string>();
  }
  Bundles bundles;
  for (const auto& b : *it) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
      return fail("a bundle without a name");
    std::vector<std::string> deps;
    if (b.contains("dependencies")) {
      if (!b["dependencies"].is_array()) return fail("\"dependencies\" must be an array of names");
      for (const auto& d : b["dependencies"]) {
        if (!d.is_string()) return fail("\"dependencies\" must be an array of names");
        deps.push_back(d.get<std::string>());
      }
    }
    bundles.emplace_back(b["name"].get<std::string>(), std::move(deps));
  }
  return std::make_shared<AssetBundleManifest>(std::move(bundles), std::move(version));
}

// Writes version and dependencies even when empty, and the ordered JSON type keeps the keys in the
// order they are added.
std::string AssetBundleManifest::ToJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [name, deps] : bundles_) {
    list.push_back({{"name", name}, {"dependencies", deps}});
  }
  nlohmann::ordered_json doc;
  doc["version"] = version_;
  doc["bundles"] = std::move(list);
  return doc.dump();
}

// Null means an unknown bundle, while a known one without dependencies gives an empty list. The
// pointer refers into bundles_.
const std::vector<std::string>* AssetBundleManifest::Find(const std::string& bundle) const {
  for (const auto& [name, deps] : bundles_) {
    if (name == bundle) return &deps;
  }
  return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  names.reserve(bundles_.size());
  for (const auto& b : bundles_)
    names.push_back(b.first);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
  const auto* deps = Find(bundle);
  return deps ? *deps : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
  std::vector<std::string> order;
  // Starting with the bundle itself keeps it out of the result even when a cycle leads back to it.
  std::set<std::string> seen{bundle};
  std::function<void(const std::string&)> visit = [&](const std::string& name) {
    const auto* deps = Find(name);
    if (!deps) return;
    for (const auto& d : *deps) {
      if (!seen.insert(d).second) continue;
      visit(d);
      // Added only after its own dependencies. If a needs b and c, and b needs c, the walk goes a,
      // b, c and the result is c, b. A dependency the manifest has no entry for is still listed.
      order.push_back(d);
    }
  };
  visit(bundle);
  return order;
}

}  // namespace engine
