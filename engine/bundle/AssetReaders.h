// Readers that folders above the bundle layer install for the asset types they own (animator
// controllers and clips are read by engine/media): each turns the stored bytes of one asset type
// into one C++ type, and the first reader installed for a stored type is also what a load of the
// asset as its own type gives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/bundle/BundleFormat.h"
#include "engine/core/Object.h"

namespace engine {

class AssetReaders {
 public:
  // Makes the asset `name`'s `bytes`, or null with `error` saying why.
  using Read = std::function<std::shared_ptr<Object>(const std::string& name, std::string_view bytes,
                                                     std::string* error)>;
  // Installs (or replaces) the reader of assets stored as `stored` that load as `result`.
  static void Install(AssetType stored, std::type_index result, Read read);
  // The reader of `stored` assets for `result`; for typeid(Object), the stored type's first reader.
  // Null when none is installed. The address stays the same for the life of the process.
  static const Read* Find(AssetType stored, std::type_index result);
};

}  // namespace engine
