// The chat list's voice towards its view-model: the list raises "up" here when the user pulls the
// content beyond its top, and the binding module installs `OnAction` to receive it.
#pragma once

#include <functional>
#include <string>

#include "binding/AdapterBase.h"

class ChatEventAdapter : public Morvel::AdapterBase, public Morvel::EventEmitter {
 public:
  static constexpr const char* TYPE_NAME = "ChatEventAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  const std::function<void(std::string)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::string)> callback) { onAction_ = std::move(callback); }

  // Passes `param` to the view-model when it listens; nothing else.
  void DoAction(const std::string& param) {
    if (onAction_) onAction_(param);
  }

 private:
  std::function<void(std::string)> onAction_;
};
