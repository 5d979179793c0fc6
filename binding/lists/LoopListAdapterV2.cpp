// LoopListAdapterV2: the window of recycled rows and its moves as the content scrolls.
#include "binding/lists/LoopListAdapterV2.h"

#include <cmath>

#include "binding/lists/ListScrollView.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ScrollRect.h"

// Unlike ListAdapter, the value is kept after it is shown, because OnScroll needs its length for
// as long as the list scrolls.
void LoopListAdapterV2::SetValue(std::vector<int> value) {
  _value = std::move(value);
  Show();
}

void LoopListAdapterV2::Start() {
  noStart = false;
  Show();
}

void LoopListAdapterV2::OnDestroy() {
  RemoveScrollListener();
  context_.Release();
}

void LoopListAdapterV2::RemoveScrollListener() {
  Morvel::ListScrollView::RemoveListener(mScrollRect, scrollListener_);
}

void LoopListAdapterV2::Show() {
  // An empty list is still a value: it hides the rows and shrinks the content to PaddingTop.
  if (!_value || noStart) return;
  context_.Acquire(luaVM);

  const auto parts = Morvel::ListScrollView::Of(*this, "LoopListAdapterV2");
  const auto& content = parts.content;
  const auto& scroll = parts.scroll;
  const auto& viewRect = parts.view;
  mRectTransformContainer = content;
  mScrollRect = scroll;
  const float viewHeight = viewRect->sizeDelta().y;
  // Taken off before the rows change, so OnScroll cannot run on a half-built window, and repeated
  // calls leave one listener in place.
  RemoveScrollListener();

  if (!Item) return;
  if (adapterBinds.source != Item.get()) adapterBinds = Morvel::ListTemplate::Read(*Item, content);
  cellSize = adapterBinds.cellSize;
  cellHeight = cellSize.y + SpacingSize.y;
  // A view 500 high with cells of 90 and a gap of 10 has a pitch of 100 and gets 5 + 1 = 6 rows;
  // the extra one fills the edge when the top row is partly scrolled out. A pitch of zero or less
  // would break the division, so it gives one row.
  mRendererCount = cellHeight > 0 ? static_cast<int>(std::ceil(viewHeight / cellHeight)) + 1 : 1;

  const int count = static_cast<int>(_value->size());
  for (int i = 0; i < mRendererCount; ++i) {
    const bool exists = i < content->childCount();
    if (i < count) {
      std::shared_ptr<engine::GameObject> item;
      if (exists) {
        item = content->GetChild(i)->gameObject();
      } else {
        item = engine::Instantiate(*Item, content);
        if (!item) continue;
        item->transform()->SetSiblingIndex(i);
        auto rect = std::dynamic_pointer_cast<engine::RectTransform>(item->transform());
        if (rect) {
          // Anchored to the content's top left with the pivot at the item's bottom left, which is
          // what the formula in SetLayOut counts on.
          rect->SetPivot({0, 0});
          rect->SetAnchorMin({0, 1});
          rect->SetAnchorMax({0, 1});
        }
        item->transform()->SetLocalScale(adapterBinds.localScale);
      }
      item->SetActive(true);
      SetLayOut(item, i);
    } else if (exists) {
      content->GetChild(i)->gameObject()->SetActive(false);
    }
  }

  content->SetSizeDelta({content->sizeDelta().x, cellHeight * static_cast<float>(count) + PaddingTop});
  // The children now show rows from 0, so the index and the content position below go back to the
  // top together.
  lastIndex = 0;
  scrollListener_ = scroll->onValueChanged().AddListener([this](engine::Vector2) { OnScroll(); });
  content->SetAnchoredPosition({content->anchoredPosition().x, 0});

  for (int i = 0; i < mRendererCount && i < count; ++i) {
    // A template that failed to build leaves fewer children than rows.
    if (i >= content->childCount()) break;
    auto item = content->GetChild(i)->gameObject();
    context_.Detach(item);
    adapterBinds.Rebind(item, BindTo, i + 1);
    context_.Attach(item);
  }
}

void LoopListAdapterV2::SetLayOut(const std::shared_ptr<engine::GameObject>& item, int index) {
  auto rect = std::dynamic_pointer_cast<engine::RectTransform>(item->transform());
  if (!rect) return;
  const float k = static_cast<float>(index);
  // y is the row's bottom edge, below the content's top. With cells of 90, a gap of 10 and padding
  // of 20, row 0 is at -110 and row 1 at -210, one pitch apart.
  rect->SetAnchoredPosition(
      {SpacingSize.x, -(k + 1) * cellSize.y - k * SpacingSize.y - static_cast<float>(PaddingTop)});
}

// The item leaves the context before its paths change and joins again after, so it is not attached
// while they are being rewritten. Rows count from 0 and elements from 1.
void LoopListAdapterV2::MoveToRow(const std::shared_ptr<engine::GameObject>& item, int row) {
  SetLayOut(item, row);
  context_.Detach(item);
  adapterBinds.Rebind(item, BindTo, row + 1);
  context_.Attach(item);
}

void LoopListAdapterV2::OnScroll() {
  auto view = mRectTransformContainer.lock();
  if (!view || !_value || cellHeight <= 0) return;
  const int count = static_cast<int>(_value->size());
  const int window = mRendererCount;
  // The last first row that still fills the window: 20 elements and a window of 6 give 14. A list
  // no longer than the window gives 0 and never moves.
  const int maxFirst = count - window >= 1 ? count - window : 0;
  // With a pitch of 100, a content y of 250 gives row 2. Pulling past the top makes y negative,
  // and the clamp holds it at 0.
  int first = static_cast<int>(std::floor(view->anchoredPosition().y / cellHeight));
  if (first < 0) first = 0;
  if (first > maxFirst) first = maxFirst;
  if (first == lastIndex || view->childCount() < window) return;

  const int distance = first > lastIndex ? first - lastIndex : lastIndex - first;
  if (distance >= window) {
    // A jump of a window or more: every row shown is new. Rotating the children as far as row-by-row
    // moves would leaves each child where those moves put it; each is then bound once, to its final
    // row, instead of once per row passed over.
    const int turns = distance % window;
    // From row 0 to row 8 with a window of 6, the distance of 8 leaves 2 turns; the children then
    // take rows 8 to 13 in order.
    for (int t = 0; t < turns; ++t) {
      if (first > lastIndex) {
        view->GetChild(0)->SetSiblingIndex(window - 1);
      } else {
        view->GetChild(window - 1)->SetAsFirstSibling();
      }
    }
    for (int j = 0; j < window; ++j)
      MoveToRow(view->GetChild(j)->gameObject(), first + j);
  } else if (first > lastIndex) {
    // From row 2 to row 4 with a window of 6, the top child goes to the end twice and takes rows 8
    // and 9. It is put at window - 1 and not simply last, so hidden children past the window stay
    // out of the rotation.
    for (int row = lastIndex; row < first; ++row) {
      auto item = view->GetChild(0);
      item->SetSiblingIndex(window - 1);
      MoveToRow(item->gameObject(), row + window);
    }
  } else {
    // Rows are walked downwards because each one is put in front: from row 4 to row 2, row 3 goes
    // first and then row 2, which keeps the children in row order.
    for (int row = lastIndex - 1; row >= first; --row) {
      auto item = view->GetChild(window - 1);
      item->SetAsFirstSibling();
      MoveToRow(item->gameObject(), row);
    }
  }
  lastIndex = first;
}

// The list receives the drag itself, so it passes all three drag events on to the ScrollRect.
// mScrollRect is empty until the first Show, and drags before that do nothing.
void LoopListAdapterV2::OnBeginDrag(engine::PointerEventData& eventData) {
  if (auto scroll = mScrollRect.lock()) scroll->OnBeginDrag(eventData);
}

void LoopListAdapterV2::OnDrag(engine::PointerEventData& eventData) {
  if (auto scroll = mScrollRect.lock()) scroll->OnDrag(eventData);
}

void LoopListAdapterV2::OnEndDrag(engine::PointerEventData& eventData) {
  if (auto scroll = mScrollRect.lock()) scroll->OnEndDrag(eventData);
}

// Only the authored settings are transferred; the window's state is worked out again by Show.
void LoopListAdapterV2::Transfer(engine::Fields& fields) {
  AdapterBase::Transfer(fields);
  fields("Item", Item);
  fields("SpacingSize", SpacingSize);
  fields("PaddingTop", PaddingTop);
  fields("luaVM", luaVM);
}
