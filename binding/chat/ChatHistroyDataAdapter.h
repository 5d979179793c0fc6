// Carries the chat list's history array: bound to its own path (`BindTo`), it hands every non-empty
// array to the list it targets, which stacks the entries above the current ones.
#pragma once

#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/chat/ChatLoopListAdapter.h"

class ChatHistroyDataAdapter : public Morvel::AdapterBaseT<ChatLoopListAdapter>,
                               public Morvel::DataConsumerT<std::vector<int>> {
 public:
  static constexpr const char* TYPE_NAME = "ChatHistroyDataAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  void SetValue(std::vector<int> value) override {
    if (value.empty() || engine::IsNull(Target)) return;
    Target->SethistroyItem(std::move(value), BindTo);
  }
};
