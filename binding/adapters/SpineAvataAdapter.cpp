// SpineAvataAdapter: part maps.
#include "binding/adapters/SpineAvataAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

// Forwards the map to the avatar's UpdateSkin; a missing one returns before Target is checked.
void SpineAvataAdapter::SetValue(std::optional<MySpine::SkinData> v) {
  if (!v) return;
  Checked(Target, "Target").UpdateSkin(*v);
}

}  // namespace Morvel
