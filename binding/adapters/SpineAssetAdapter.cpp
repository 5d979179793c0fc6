// SpineAssetAdapter: skeleton data by path.
#include "binding/adapters/SpineAssetAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

void SpineAssetAdapter::SetValue(std::optional<std::string> v) {
  if (!v || v->empty()) return;
  Checked(Target, "Target").SetSkeletonData(*v);
}

}  // namespace Morvel
