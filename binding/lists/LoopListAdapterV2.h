// The recycling list: keeps only the item views that fit in its scroll view plus one, R = ceiling(H /
// P) + 1 for a viewport H high and a row pitch P, however long the bound list is, and rebinds them to
// other elements as the content scrolls. The children stay in row order, child j showing row
// lastIndex + j; a row that enters the window costs one detach, one rebind and one attach, and a jump
// of a window or more rebinds each child once.
//
// Expected layout: the adapter sits on the content of a scroll view; the content's parent is the
// viewport and the viewport's parent carries the scroll view, whose size-delta height is H.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/lists/ListContextRef.h"
#include "binding/lists/ListTemplate.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class LoopListAdapterV2 : public Morvel::AdapterBase,
                          public Morvel::DataConsumerT<std::vector<int>>,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  static constexpr const char* TYPE_NAME = "LoopListAdapterV2";
  std::string TypeName() const override { return TYPE_NAME; }

  std::shared_ptr<engine::ObjectTemplate> Item;
  // x: the items' left margin; y: the gap between rows.
  engine::Vector2 SpacingSize;
  int PaddingTop = 20;
  std::string luaVM;

  void SetValue(std::vector<int> value) override;

  // Drags on the content scroll the view.
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // Places an item at row `index`.
  virtual void SetLayOut(const std::shared_ptr<engine::GameObject>& item, int index);

  // The window size R, the row pitch P and the first row shown (for tools and tests).
  int rendererCount() const { return mRendererCount; }
  float rowPitch() const { return cellHeight; }
  int firstRow() const { return lastIndex; }
  int count() const { return _value ? static_cast<int>(_value->size()) : 0; }
  const std::shared_ptr<Morvel::Context>& context() const { return context_.context(); }

  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Show();
  void OnScroll();
  void RemoveScrollListener();
  void MoveToRow(const std::shared_ptr<engine::GameObject>& item, int row);

  Morvel::ListContextRef context_;
  bool noStart = true;
  std::weak_ptr<engine::ScrollRect> mScrollRect;
  int scrollListener_ = 0;
  Morvel::ListTemplate adapterBinds;
  engine::Vector2 cellSize;
  std::weak_ptr<engine::RectTransform> mRectTransformContainer;
  float cellHeight = 0;
  int mRendererCount = 0;
  int lastIndex = 0;
  std::optional<std::vector<int>> _value;
};
