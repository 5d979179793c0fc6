// IndexAdapter: placement by number.
#include "binding/adapters/IndexAdapter.h"

#include <stdexcept>

#include "binding/adapters/Checked.h"

namespace Morvel {

// Turns the 1-based number into a 0-based position, then either moves the target under a child of
// Parent or reorders it among its siblings. Showing it comes last, so a failed check leaves it as
// it was.
void IndexAdapter::SetValue(int v) {
  int n = v - 1;
  if (n < 0) return;
  engine::GameObject& target = Checked(Target, "Target");
  if (Level != 0) {
    auto parent = Checked(Parent, "Parent").transform();
    // With three children, 3 gives n = 2 and passes, while 4 gives n = 3 and throws.
    if (n >= parent->childCount())
      throw std::out_of_range("IndexAdapter: Parent has no child " + std::to_string(n));
    target.transform()->SetParent(parent->GetChild(n), true);
  } else {
    target.transform()->SetSiblingIndex(n);
  }
  target.SetActive(true);
}

void IndexAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("Level", Level);
  fields("Parent", Parent);
}

}  // namespace Morvel
