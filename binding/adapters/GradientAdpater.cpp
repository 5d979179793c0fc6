// GradientAdpater: gradient presets by value.
#include "binding/adapters/GradientAdpater.h"

#include <stdexcept>

#include "binding/adapters/AdapterText.h"
#include "binding/adapters/Checked.h"
#include "widgets/ColorManager.h"

namespace Morvel {

// Splits the bound text at commas and drives the target gradient from the first two pieces,
// ignoring further ones. The off case returns early, leaving direction and colours as they were.
void GradientAdpater::SetValue(std::optional<std::string> v) {
  if (!v || v->empty()) return;
  MyUtils::MyGradient& gradient = Checked(Target, "Target");
  std::vector<std::string> pieces = Split(*v, ',');
  if (pieces.size() < 2) throw std::out_of_range("GradientAdpater: no preset in \"" + *v + "\"");
  // The comparison is textual: only the exact piece "0" switches the effect off.
  if (pieces[1] == "0") {
    gradient.SetEnabled(false);
    return;
  }
  gradient.SetEnabled(true);
  gradient.SetGradientType(pieces[0] == "0" ? MyUtils::GradientType::Horizontal
                                            : MyUtils::GradientType::Vertical);
  const auto& presets = MyUtils::GradientPresets::Presets();
  std::optional<int> number = ParseInt(pieces[1]);
  // With five presets, "1,3" gives index 2, while "1,9" gives 8, which is out of range and becomes
  // 0.
  int index = number ? *number - 1 : 0;
  if (index < 0 || index >= static_cast<int>(presets.size())) index = 0;
  gradient.SetEffectGradient(presets[static_cast<size_t>(index)]);
}

}  // namespace Morvel
