// A text with no widget: every value it is shown goes straight back to the view-model as a change,
// so one view-model member can follow another.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "binding/AdapterBase.h"

namespace Morvel {

class MyTextAdapter : public AdapterBase,
                      public DataConsumerT<std::optional<std::string>>,
                      public DataProducerT<std::string> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.MyTextAdapter";
  // Reports v (a missing value as the empty text) when a callback is installed.
  void SetValue(std::optional<std::string> v) override;
  const std::function<void(std::string)>& OnValueChange() const override { return onValueChange_; }
  void SetOnValueChange(std::function<void(std::string)> callback) override {
    onValueChange_ = std::move(callback);
  }

 private:
  std::function<void(std::string)> onValueChange_;
};

}  // namespace Morvel
