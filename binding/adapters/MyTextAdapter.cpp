// MyTextAdapter: values reported back.
#include "binding/adapters/MyTextAdapter.h"

namespace Morvel {

void MyTextAdapter::SetValue(std::optional<std::string> v) {
  if (onValueChange_) onValueChange_(v.value_or(std::string()));
}

}  // namespace Morvel
