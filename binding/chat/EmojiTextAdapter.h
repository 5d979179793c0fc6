// Shows a bound chat message on an EmojiText, so its emoji tags become animated faces: the chat
// list's entries bind their message text through it.
#pragma once

#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "widgets/EmojiText.h"

class EmojiTextAdapter : public Morvel::AdapterBaseT<EmojiText>,
                         public Morvel::DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "EmojiTextAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  // A missing value shows the empty text.
  void SetValue(std::optional<std::string> value) override {
    if (!engine::IsNull(Target)) Target->SetText(value.value_or(std::string()));
  }
};
