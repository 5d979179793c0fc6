// Reports "submit" for every edit of an input field (the text itself goes through an input field
// adapter), so a view-model can search as the player types.
#pragma once

#include <functional>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "engine/ui/InputField.h"

namespace Morvel {

class InputEventAdapter : public AdapterBaseT<engine::InputField>, public EventEmitter {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.InputEventAdapter";
  static constexpr const char* SUBMIT = "submit";

  const std::function<void(std::string)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::string)> callback) { onAction_ = std::move(callback); }

 protected:
  void Start() override;

 private:
  std::function<void(std::string)> onAction_;
  Lifeline lifeline_;
};

}  // namespace Morvel
