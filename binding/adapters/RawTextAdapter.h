// The text adapter a view binding makes for a text widget it lists: shows values as they come.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/ui/Text.h"

namespace Morvel {

class RawTextAdapter : public RawAdapterBase, public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.RawTextAdapter";
  RawTextAdapter(std::shared_ptr<engine::Text> target, std::string bindTo);
  std::string TypeName() const override { return TYPE_NAME; }
  // The widget's text becomes v (a missing value: the empty text).
  void SetValue(std::optional<std::string> v) override;
  const std::shared_ptr<engine::Text>& target() const { return target_; }

 private:
  std::shared_ptr<engine::Text> target_;
};

}  // namespace Morvel
