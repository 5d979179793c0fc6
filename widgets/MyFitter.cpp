// Size follower.
#include "widgets/MyFitter.h"

#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"

// Waits through missing children or rectangles and retries next frame; a copied size of (100, 0)
// keeps it going, (100, 30) ends it, and later changes of the child are not followed.
void MyFitter::Update() {
  if (flag_ || engine::IsNull(Child)) return;
  auto own = std::dynamic_pointer_cast<engine::RectTransform>(transform());
  auto child = std::dynamic_pointer_cast<engine::RectTransform>(Child->transform());
  if (!own || !child) return;
  own->SetSizeDelta(child->sizeDelta());
  if (own->sizeDelta().y != 0) flag_ = true;
}

void MyFitter::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("Child", Child);
}
