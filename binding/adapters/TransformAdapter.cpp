// TransformAdapter: position and scale from bound numbers.
#include "binding/adapters/TransformAdapter.h"

namespace Morvel {

// Overwrites position and scale from a sparse map, where a missing key keeps the current value:
// {"x": 5} on an object at world (1, 2) moves it to (5, 2).
void TransformAdapter::SetValue(std::optional<std::map<std::string, float>> v) {
  if (!v) return;
  auto t = transform();
  auto get = [&](const char* key, float current) {
    auto it = v->find(key);
    return it == v->end() ? current : it->second;
  };
  // Only the presence of "rt" counts, not its number.
  bool local = v->contains("rt");
  engine::Vector3 p = local ? t->localPosition() : t->position();
  engine::Vector3 moved{get("x", p.x), get("y", p.y), 0};
  if (local)
    t->SetLocalPosition(moved);
  else
    t->SetPosition(moved);
  engine::Vector3 s = t->localScale();
  t->SetLocalScale({get("scaleX", s.x), get("scaleY", s.y), 0});
}

}  // namespace Morvel
