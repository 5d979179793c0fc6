// The button adapter scripts make for a button: reports each click without arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "engine/ui/Selectable.h"

namespace Morvel {

class RawButtonAdapter : public RawAdapterBase, public EventEmitter {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.RawButtonAdapter";
  // Listens to the button's clicks from now on.
  RawButtonAdapter(std::shared_ptr<engine::Button> target, std::string bindTo);
  std::string TypeName() const override { return TYPE_NAME; }

  const std::function<void()>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void()> callback) { onAction_ = std::move(callback); }

 private:
  std::shared_ptr<engine::Button> target_;
  std::function<void()> onAction_;
  Lifeline lifeline_;
};

}  // namespace Morvel
