// Reports presses on its own rectangle: ["Down", args...] and ["Up", args...], or with SetPos
// ["Down", x, y] in the rectangle's local coordinates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventInterfaces.h"

namespace Morvel {

class TiggerAdapter : public AdapterBase,
                      public EventEmitter,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.TiggerAdapter";
  bool SetPos = false;
  // Entry 0 is overwritten with "Down" or "Up"; the others are the authored arguments.
  std::vector<std::string> data{std::string()};

  const std::function<void(std::vector<std::string>)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::vector<std::string>)> callback) {
    onAction_ = std::move(callback);
  }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;

 private:
  void Report(std::vector<std::string>& arguments) const;

  std::function<void(std::vector<std::string>)> onAction_;
  std::vector<std::string> outData;
  std::shared_ptr<engine::RectTransform> rectTransFrom;
};

}  // namespace Morvel
