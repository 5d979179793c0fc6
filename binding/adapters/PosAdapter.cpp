// PosAdapter: positions from bound coordinates.
#include "binding/adapters/PosAdapter.h"

#include "engine/core/Errors.h"
#include "engine/core/RectTransform.h"

namespace Morvel {

namespace {

// Moves the object by overwriting just the coordinates the map names: Replaced takes the current
// point and swaps in "x" and "y" where present, and SetValue chooses the space that is read and
// written. For "rt" and "rect" only the key's presence counts, not its number.
template <typename V>
V Replaced(V point, const std::map<std::string, float>& keys) {
  if (auto x = keys.find("x"); x != keys.end()) point.x = x->second;
  if (auto y = keys.find("y"); y != keys.end()) point.y = y->second;
  return point;
}

}  // namespace

void PosAdapter::SetValue(std::optional<std::map<std::string, float>> v) {
  if (!v) return;
  auto t = transform();
  // Tested first, so "rt" wins when both keys are present. From local (5, 7, 2), a map with "rt"
  // and x = 3 gives (3, 7, 0).
  if (v->contains("rt")) {
    engine::Vector3 p = Replaced(t->localPosition(), *v);
    t->SetLocalPosition({p.x, p.y, 0});
  } else if (v->contains("rect")) {
    auto rect = std::dynamic_pointer_cast<engine::RectTransform>(t);
    if (!rect) throw engine::InvalidOperationException("PosAdapter: " + name() + " has no layout rectangle");
    rect->SetAnchoredPosition(Replaced(rect->anchoredPosition(), *v));
  } else {
    engine::Vector3 p = Replaced(t->position(), *v);
    t->SetPosition({p.x, p.y, 0});
  }
}

}  // namespace Morvel
