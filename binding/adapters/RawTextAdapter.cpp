// RawTextAdapter: text as given.
#include "binding/adapters/RawTextAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

// Keeps a text widget and writes bound values into it. The widget is first checked in SetValue,
// not at construction.
RawTextAdapter::RawTextAdapter(std::shared_ptr<engine::Text> target, std::string bindTo)
    : target_(std::move(target)) {
  BindTo = std::move(bindTo);
}

void RawTextAdapter::SetValue(std::optional<std::string> v) {
  Checked(target_, "target").SetText(v.value_or(std::string()));
}

}  // namespace Morvel
