// Builds bundle files (the packer and tests use it): assets are stored in the order they are added, so
// the same content always gives the same bytes and the same hash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/BundleFormat.h"

namespace engine {

class AssetBundleWriter {
 public:
  // Throws std::invalid_argument for an empty, over-long or malformed name (no "/" or NUL), or for a
  // second asset with the same name and type.
  void Add(std::string name, AssetType type, std::string bytes);
  size_t size() const { return entries_.size(); }
  const std::vector<BundleEntry>& entries() const { return entries_; }

  // The bundle image, from its header on.
  std::string Build() const;
  // Writes `fillerBytes` zero bytes and then the bundle image to `path`; throws std::runtime_error when
  // the file cannot be written.
  void WriteFile(const std::string& path, uint64_t fillerBytes) const;

 private:
  std::vector<BundleEntry> entries_;
  std::vector<std::string> data_;
};

}  // namespace engine
