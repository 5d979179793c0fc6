// Writes the view-model's state of a scroll watcher ("1": a pull beyond the top may report "up").
#pragma once

#include <string>

#include "binding/AdapterBase.h"
#include "binding/lists/ScrollListAdapter.h"

class ScrollListStateAdapter : public Morvel::AdapterBaseT<ScrollListAdapter>,
                               public Morvel::DataConsumerT<std::string> {
 public:
  static constexpr const char* TYPE_NAME = "ScrollListStateAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  void SetValue(std::string value) override {
    if (!engine::IsNull(Target)) Target->SetState(value);
  }
};
