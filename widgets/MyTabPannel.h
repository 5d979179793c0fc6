// Tab buttons over tab pages: the selected tab's button is hidden so the selected look drawn beneath
// it shows, and only the selected page is active.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

class MyTabPannel : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "MyTabPannel";
  std::string TypeName() const override { return TYPE_NAME; }

  // Children are the tab buttons, in tab order.
  std::shared_ptr<engine::GameObject> Btns;
  // Children are the tab pages, in the same order.
  std::shared_ptr<engine::GameObject> Tabs;

  // Shows the previous tab's button and hides its page, then hides this tab's button and shows its
  // page. Showing the tab already shown therefore leaves its button hidden and its page shown.
  // Throws engine::InvalidOperationException while Btns or Tabs is unset, std::out_of_range for a
  // tab they have no child for.
  void ShowTab(int tabId);
  int preShowTabId() const { return preShowTabId_; }

  void Start() override;
  void Transfer(engine::Fields& fields) override;

 private:
  int preShowTabId_ = 0;
};
