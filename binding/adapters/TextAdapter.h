// Shows a bound value on a localised text. A text authored with placeholders ("Price: #num# gold")
// is a template: the first value translates it once and keeps the translation, and every value
// then replaces its placeholders. With IsColor a "have/need" value also colours the text: short of
// the need in one colour, reaching it in another.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "engine/core/Math.h"
#include "widgets/I18nText.h"

namespace Morvel {

class TextAdapter : public AdapterBaseT<I18nText>, public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.TextAdapter";
  static constexpr const char* ERROR_PREFIX = "TextAdapter Error:";
  // The colours without colour ids: short of the need, and reaching it.
  static constexpr engine::Color SHORT_COLOR{255 / 255.0f, 96 / 255.0f, 96 / 255.0f, 1};
  static constexpr engine::Color REACHED_COLOR{93 / 255.0f, 255 / 255.0f, 173 / 255.0f, 1};

  bool IsColor = false;
  // Palette ids: [0] reaching the need, [1] short of it.
  std::vector<int> ColorIds;

  // Failures are logged as "TextAdapter Error:Target:<object>,BindTo:<path>,<value>".
  void SetValue(std::optional<std::string> v) override;
  void Transfer(engine::Fields& fields) override;

  const std::optional<std::string>& preText() const { return preText_; }

  // Whether `text` holds a placeholder: "#", one or more word characters, "#".
  static bool HasPlaceholder(const std::string& text);
  // `text` with every placeholder replaced by `value` (taken as it is).
  static std::string FillPlaceholders(const std::string& text, const std::string& value);

 private:
  void Colour(I18nText& text, const std::string& value) const;
  std::optional<std::string> preText_;
};

}  // namespace Morvel
