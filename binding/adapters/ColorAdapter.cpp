// ColorAdapter: colours from bound channels.
#include "binding/adapters/ColorAdapter.h"

#include <stdexcept>

#include "binding/adapters/Checked.h"
#include "engine/core/Log.h"

namespace Morvel {

void ColorAdapter::SetValue(std::optional<std::vector<int>> v) {
  try {
    if (!v) throw std::invalid_argument("no colour");
    // The size is tested before indexing because operator[] makes no check. Throwing brings short
    // and missing values to the one handler below.
    const std::vector<int>& c = v->size() >= 4 ? *v : throw std::out_of_range("fewer than four channels");
    // Dividing by a float keeps fractions: 51 gives 0.2, where integer division would give 0.
    Checked(Target, "Target")
        .SetColor(engine::Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f));
  } catch (const std::exception&) {
    engine::Debug::LogError(ERROR_PREFIX + gameObject()->name());
  }
}

}  // namespace Morvel
