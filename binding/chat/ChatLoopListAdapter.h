// The chat list on a scroll view: entries of varying height in two sections, current entries bound
// to the list's own path and appended at the bottom, history entries bound to a second path (through
// ChatHistroyDataAdapter) and stacked above. ChatListLayout decides which rows the window shows and
// where; this component does the scene work for it: item views made from `Item` under the content,
// the spare measuring item under the scroll view, binding by the template's records, attach and
// detach on the view-model's context, the content's position and height, and the follow tween run
// at the end of every frame. A pull beyond the top (with `Loading` set) raises "up" through the
// target ChatEventAdapter.
//
// Expected layout, as for the recycling list: the adapter on the content, the content's parent the
// viewport, the viewport's parent the object with the scroll view, whose size-delta height is the
// viewport height.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/chat/ChatEventAdapter.h"
#include "binding/chat/ChatListLayout.h"
#include "binding/lists/ListContextRef.h"
#include "binding/lists/ListTemplate.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class ChatLoopListAdapter : public Morvel::AdapterBaseT<ChatEventAdapter>,
                            public Morvel::DataConsumerT<std::vector<int>>,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler,
                            private Morvel::ChatListHost {
 public:
  static constexpr const char* TYPE_NAME = "ChatLoopListAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  std::shared_ptr<engine::ObjectTemplate> Item;
  // Shown while older entries load; without it a pull beyond the top asks for nothing.
  std::weak_ptr<engine::GameObject> Loading;
  // x: left offset of every entry; y: gap added to every entry's height.
  engine::Vector2 SpacingSize;
  // x: space above the first row; y: space below the last row.
  engine::Vector2 PaddingSize;
  std::string luaVM;

  void SetValue(std::vector<int> value) override;
  // Adds the entries of `histroyValue` not yet shown, bound to elements of `bindStr`.
  void SethistroyItem(std::vector<int> histroyValue, const std::string& bindStr);

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // Places `item` where the entry `index` of its section sits (the entry is recorded already).
  virtual void SetLayOut(const std::shared_ptr<engine::GameObject>& item, int index, bool hisFlag);

  // For tools and tests: the geometry once the list has handled its first value.
  const Morvel::ChatListLayout* layout() const { return layout_ ? &*layout_ : nullptr; }
  const std::shared_ptr<engine::GameObject>& spareItem() const { return modelItem; }
  const std::shared_ptr<Morvel::Context>& context() const { return context_.context(); }

  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // ChatListHost: the scene work the layout asks for.
  float CreateItem(int row) override;
  float MeasureOnSpare(int row) override;
  int childCount() const override;
  void Place(int child, engine::Vector2 anchoredPosition) override;
  void Rebind(int child, int row) override;
  void MoveFirstToLast() override;
  void MoveLastToFirst() override;
  float contentY() const override;
  void SetContentY(float y) override;
  void SetContentHeight(float height) override;
  bool activeInHierarchy() const override;

  bool Init();
  std::shared_ptr<engine::RectTransform> Content() const;
  void Show();
  void ShowHistory();
  void Bind(const std::shared_ptr<engine::GameObject>& item, int row);
  std::shared_ptr<engine::GameObject> MakeItem(const std::shared_ptr<engine::Transform>& parent) const;
  float MeasuredHeight(const std::shared_ptr<engine::GameObject>& item) const;
  void StartFollowing();
  engine::Routine Follow();
  void RemoveScrollListener();

  Morvel::ListContextRef context_;
  bool noStart = true;
  std::weak_ptr<engine::ScrollRect> mScrollRect;
  int scrollListener_ = 0;
  Morvel::ListTemplate adapterBinds;
  std::weak_ptr<engine::RectTransform> mRectTransformContainer;
  std::optional<Morvel::ChatListLayout> layout_;
  std::shared_ptr<engine::GameObject> modelItem;
  std::shared_ptr<engine::Coroutine> tween_;
  std::optional<std::vector<int>> _value;
  std::optional<std::vector<int>> _histroyValue;
  std::string _hisBindTo;
};
