// ChatLoopListAdapter: the chat list's scene work for its layout, the follow tween and the pull.
#include "binding/chat/ChatLoopListAdapter.h"

#include "binding/lists/ListScrollView.h"
#include "engine/core/Errors.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

namespace {

// Items hang from the content's top-left corner by their bottom-left one, so a record's y places them.
void Pin(const std::shared_ptr<engine::GameObject>& item, const engine::Vector3& scale) {
  // A record's y is the entry's lower edge, so the pivot must be at the bottom for an item to grow
  // upward from it to its full height.
  if (auto rect = std::dynamic_pointer_cast<engine::RectTransform>(item->transform())) {
    rect->SetPivot({0, 0});
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
  }
  item->transform()->SetLocalScale(scale);
}

}  // namespace

// Values that arrive before this runs are only stored. The flag is cleared first because both
// calls below return at once while it is set.
void ChatLoopListAdapter::Start() {
  noStart = false;
  Show();
  ShowHistory();
}

// The scroll listener captures this object as a raw pointer, so it has to be gone before the
// adapter is.
void ChatLoopListAdapter::OnDestroy() {
  RemoveScrollListener();
  context_.Release();
}

void ChatLoopListAdapter::RemoveScrollListener() {
  Morvel::ListScrollView::RemoveListener(mScrollRect, scrollListener_);
}

std::shared_ptr<engine::RectTransform> ChatLoopListAdapter::Content() const {
  return mRectTransformContainer.lock();
}

// Runs its setup once, on the first Show or ShowHistory that gets this far; a filled layout_ marks
// it done. Without an Item it returns false and changes nothing, so a later call can try again.
bool ChatLoopListAdapter::Init() {
  if (layout_) return true;
  if (!Item) return false;
  const auto parts = Morvel::ListScrollView::Of(*this, "ChatLoopListAdapter");
  const auto& content = parts.content;
  const auto& scroll = parts.scroll;
  const auto& viewRect = parts.view;
  mRectTransformContainer = content;
  mScrollRect = scroll;
  // The listener is added before layout_ exists, hence the check for a scroll event that comes
  // early.
  scrollListener_ = scroll->onValueChanged().AddListener([this](engine::Vector2) {
    if (layout_) layout_->OnScroll();
  });
  // The template is read before the geometry is filled, because its cell height becomes
  // templateHeight, from which the layout derives its window size.
  adapterBinds = Morvel::ListTemplate::Read(*Item, content);
  Morvel::ChatListGeometry geometry;
  geometry.viewportHeight = viewRect->sizeDelta().y;
  geometry.templateHeight = adapterBinds.cellSize.y;
  geometry.spacing = SpacingSize;
  geometry.padding = PaddingSize;
  layout_.emplace(static_cast<Morvel::ChatListHost&>(*this), geometry);
  return true;
}

// Only the array's length reaches the layout. An array of 7, 8, 9 counts as three entries; the
// items get their contents through their bindings.
void ChatLoopListAdapter::SetValue(std::vector<int> value) {
  _value = std::move(value);
  Show();
}

// The path is stored before ShowHistory, since measuring the new entries already binds items to
// it.
void ChatLoopListAdapter::SethistroyItem(std::vector<int> histroyValue, const std::string& bindStr) {
  _histroyValue = std::move(histroyValue);
  _hisBindTo = bindStr;
  ShowHistory();
}

// The context comes first because SetCurrentCount can call back into CreateItem and
// MeasureOnSpare, which attach items to it. StartFollowing comes last, as it only acts on a tween
// the layout has begun.
void ChatLoopListAdapter::Show() {
  if (noStart) return;
  context_.Acquire(luaVM);
  if (!Init()) return;
  layout_->SetCurrentCount(_value ? static_cast<int>(_value->size()) : 0);
  StartFollowing();
}

void ChatLoopListAdapter::ShowHistory() {
  if (noStart || !_histroyValue || _histroyValue->empty()) return;
  context_.Acquire(luaVM);
  if (!Init()) return;
  layout_->SetHistoryCount(static_cast<int>(_histroyValue->size()));
}

// Throws instead of returning null, so callers use the item unchecked.
std::shared_ptr<engine::GameObject> ChatLoopListAdapter::MakeItem(
    const std::shared_ptr<engine::Transform>& parent) const {
  auto item = engine::Instantiate(*Item, parent);
  if (!item) {
    throw engine::InvalidOperationException("ChatLoopListAdapter on \"" + gameObject()->name() +
                                            "\": its item template makes no object");
  }
  Pin(item, adapterBinds.localScale);
  item->SetActive(true);
  return item;
}

// Turns a row into an index counted from 1 within its section: row 0 becomes 1 on BindTo, and row
// -3, history entry 2, becomes 3 on _hisBindTo. The item must be new or detached, because its
// records are rewritten before it is attached.
void ChatLoopListAdapter::Bind(const std::shared_ptr<engine::GameObject>& item, int row) {
  if (row >= 0) {
    adapterBinds.Rebind(item, BindTo, row + 1);
  } else {
    adapterBinds.Rebind(item, _hisBindTo, -row);
  }
  // The binding module writes an attached item's values during the attach itself, so the height
  // read right after it is the entry's.
  if (!adapterBinds.records.empty()) context_.Attach(item);
}

float ChatLoopListAdapter::MeasuredHeight(const std::shared_ptr<engine::GameObject>& item) const {
  // Without this forced pass the rect would still have the height from before the new values were
  // written.
  engine::Canvas::ForceUpdateCanvases();
  auto rect = std::dynamic_pointer_cast<engine::RectTransform>(item->transform());
  return rect ? rect->rect().height : 0;
}

// The sibling order is the window's order from top to bottom, and the layout addresses items by
// child index, so the item takes its place among the siblings here.
float ChatLoopListAdapter::CreateItem(int row) {
  auto content = Content();
  auto item = MakeItem(content);
  if (row < 0) {
    item->transform()->SetAsFirstSibling();
  } else {
    item->transform()->SetAsLastSibling();
  }
  Bind(item, row);
  return MeasuredHeight(item);
}

// The spare is made on first use and again if its object was destroyed. It hangs under the scroll
// view rather than the content, so childCount does not include it and the window's indices stay
// right.
float ChatLoopListAdapter::MeasureOnSpare(int row) {
  if (!modelItem || engine::IsNull(modelItem)) {
    auto scroll = mScrollRect.lock();
    modelItem = MakeItem(scroll->transform());
    if (auto rect = std::dynamic_pointer_cast<engine::RectTransform>(modelItem->transform())) {
      rect->SetAnchoredPosition({-9999, -9999});
    }
  }
  Bind(modelItem, row);
  const float height = MeasuredHeight(modelItem);
  // Detaching leaves the spare free for the next Bind.
  context_.Detach(modelItem);
  return height;
}

int ChatLoopListAdapter::childCount() const {
  auto content = Content();
  return content ? content->childCount() : 0;
}

void ChatLoopListAdapter::Place(int child, engine::Vector2 anchoredPosition) {
  auto rect = std::dynamic_pointer_cast<engine::RectTransform>(Content()->GetChild(child));
  if (rect) rect->SetAnchoredPosition(anchoredPosition);
}

// Maps a section index to a row: history index 0 is row -1 and index 2 is row -3.
void ChatLoopListAdapter::SetLayOut(const std::shared_ptr<engine::GameObject>& item, int index,
                                    bool hisFlag) {
  auto rect = std::dynamic_pointer_cast<engine::RectTransform>(item->transform());
  if (rect && layout_) rect->SetAnchoredPosition(layout_->PositionOf(hisFlag ? -(index + 1) : index));
}

void ChatLoopListAdapter::Rebind(int child, int row) {
  auto item = Content()->GetChild(child)->gameObject();
  // Detaching has to come before Bind, which replaces the records the item was attached with.
  context_.Detach(item);
  Bind(item, row);
}

void ChatLoopListAdapter::MoveFirstToLast() {
  Content()->GetChild(0)->SetAsLastSibling();
}

void ChatLoopListAdapter::MoveLastToFirst() {
  auto content = Content();
  content->GetChild(content->childCount() - 1)->SetAsFirstSibling();
}

float ChatLoopListAdapter::contentY() const {
  return Content()->anchoredPosition().y;
}

void ChatLoopListAdapter::SetContentY(float y) {
  auto content = Content();
  content->SetAnchoredPosition({content->anchoredPosition().x, y});
}

void ChatLoopListAdapter::SetContentHeight(float height) {
  auto content = Content();
  content->SetSizeDelta({content->sizeDelta().x, height});
}

bool ChatLoopListAdapter::activeInHierarchy() const {
  return gameObject()->activeInHierarchy();
}

// Does nothing when the layout jumped instead of tweening, as it does for a hidden list.
void ChatLoopListAdapter::StartFollowing() {
  if (!layout_ || !layout_->tweening()) return;
  // A new follow replaces the one running; the routine only drives the layout's tween.
  if (tween_ && !tween_->isDone()) StopCoroutine(tween_);
  tween_ = StartCoroutine(Follow());
}

// Waits for the end of the frame before the first step. The second check of tweening ends the
// routine in the frame the tween finishes, without one more wait.
engine::Routine ChatLoopListAdapter::Follow() {
  co_await engine::WaitEndOfFrame{};
  while (layout_ && layout_->tweening()) {
    layout_->AdvanceTween(static_cast<float>(engine::Time::deltaTime()));
    if (!layout_->tweening()) break;
    co_await engine::WaitEndOfFrame{};
  }
  tween_.reset();
}

// The adapter receives the drag events itself, so all three handlers pass them on; otherwise the
// scroll view would not move with the drag.
void ChatLoopListAdapter::OnBeginDrag(engine::PointerEventData& eventData) {
  if (auto scroll = mScrollRect.lock()) scroll->OnBeginDrag(eventData);
}

void ChatLoopListAdapter::OnDrag(engine::PointerEventData& eventData) {
  if (auto scroll = mScrollRect.lock()) scroll->OnDrag(eventData);
}

void ChatLoopListAdapter::OnEndDrag(engine::PointerEventData& eventData) {
  auto loading = Loading.lock();
  const bool hasLoading = loading && !engine::IsNull(loading);
  // The pull is judged before the scroll view hears that the drag ended, while the content still
  // stands where the drag left it.
  if (layout_ && layout_->PulledPastTop(hasLoading) && !engine::IsNull(Target)) Target->DoAction("up");
  if (auto scroll = mScrollRect.lock()) scroll->OnEndDrag(eventData);
}

void ChatLoopListAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("Item", Item);
  fields("Loading", Loading);
  fields("SpacingSize", SpacingSize);
  fields("PaddingSize", PaddingSize);
  fields("luaVM", luaVM);
}
