// Built-in resources: assets loaded by path from the content, through the same lookup scene documents
// use for the assets they name (SceneManager's asset resolver, installed by the asset manager). The
// engine keeps no folder of its own for them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

class Resources {
 public:
  // The asset at `path` ("ui/icons/star.png" is the asset star of bundle ui/icons.ab), as the type
  // named by `typeName` ("TextAsset", "Sprite", ...; empty: the asset's own type). Null when the
  // content has none, or no lookup is installed.
  static std::shared_ptr<Object> Load(const std::string& path, const std::string& typeName = "");

  // Assets are freed when the last holder lets go of them, so there is nothing to sweep: the
  // operation is complete at once, and the first call says so in the log.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
};

}  // namespace engine
