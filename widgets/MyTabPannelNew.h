// Tab buttons with two looks each: child 0 of a button is its normal look, child 1 its selected look.
// Tab 0 is selected from the start.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

class MyTabPannelNew : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "MyTabPannelNew";
  std::string TypeName() const override { return TYPE_NAME; }

  // Children are the tab buttons, in tab order.
  std::shared_ptr<engine::GameObject> Btns;

  // Gives the previous tab's button its normal look, then this tab's button its selected look.
  // Throws engine::InvalidOperationException while Btns is unset, std::out_of_range for a tab or
  // look that is missing.
  void ShowTab(int tabId);
  int preShowTabId() const { return preShowTabId_; }

  void Start() override;
  void Transfer(engine::Fields& fields) override;

 private:
  int preShowTabId_ = 0;
};
