// Reports a button's clicks with its authored arguments. A click while the linked text is still
// typing only completes the text, so a player tapping through a dialogue first sees it whole. Inside
// a recycling list the button reports the row it shows now: the list refills the "i" entries of its
// data each time it moves the button to another row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "binding/lists/ListItemData.h"
#include "engine/ui/Selectable.h"
#include "widgets/I18nText.h"

namespace Morvel {

class ButtonAdapter : public AdapterBaseT<engine::Button>, public EventEmitter, public ListItemData {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.ButtonAdapter";
  // The entry that list items replace by their item number.
  static constexpr const char* INDEX_ENTRY = "i";

  std::vector<std::string> data;
  std::shared_ptr<I18nText> text;

  const std::function<void(std::vector<std::string>)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::vector<std::string>)> callback) {
    onAction_ = std::move(callback);
  }

  // Inside a plain list item the command path stays as authored; the item number goes into `data`.
  void UpdateBindTo(const std::string& listBindTo, int index) override;
  std::vector<std::string>& ItemData() override { return data; }
  // What a click does (the button's listener calls it).
  void Click();
  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;

 private:
  std::function<void(std::vector<std::string>)> onAction_;
  Lifeline lifeline_;
};

}  // namespace Morvel
