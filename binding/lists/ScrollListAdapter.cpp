// ScrollListAdapter: scroll positions and the pull beyond the top.
#include "binding/lists/ScrollListAdapter.h"

#include <charconv>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

// The shortest decimal text that reads back as the same float ("250", "12.5").
std::string GeneralText(float value) {
  // 32 bytes hold the shortest form of any float, so the conversion cannot run out of room.
  // to_chars writes no terminator, which is why the length comes from result.ptr.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// Finds the scroll rect by climbing two levels: this object is the content, its parent the
// viewport, its grandparent the view.
void ScrollListAdapter::Start() {
  auto content = std::dynamic_pointer_cast<engine::RectTransform>(transform());
  auto viewport = content ? content->parent() : nullptr;
  auto view = viewport ? viewport->parent() : nullptr;
  auto scroll = view ? view->gameObject()->GetComponent<engine::ScrollRect>() : nullptr;
  if (!content || !scroll) {
    throw engine::InvalidOperationException("ScrollListAdapter on \"" + gameObject()->name() +
                                            "\" must sit on the content of a scroll view");
  }
  mRectTransformContainer = content;
  mScrollRect = scroll;
  // The listener holds a bare this, so OnDestroy has to remove it by the stored id.
  scrollListener_ = scroll->onValueChanged().AddListener([this](engine::Vector2) { OnScroll(); });
  content->SetAnchoredPosition({content->anchoredPosition().x, 0});
}

void ScrollListAdapter::OnDestroy() {
  // The id is still 0 when Start threw before subscribing.
  if (auto scroll = mScrollRect.lock(); scroll && !engine::IsNull(scroll) && scrollListener_ != 0) {
    scroll->onValueChanged().RemoveListener(scrollListener_);
  }
  scrollListener_ = 0;
}

void ScrollListAdapter::Report(const std::string& text) {
  if (onAction_) onAction_(text);
}

void ScrollListAdapter::OnScroll() {
  auto content = mRectTransformContainer.lock();
  if (!content) return;
  const float y = content->anchoredPosition().y;
  // lastY moves only on a report, so slow movement adds up: from 0, positions 3 and 5 stay silent,
  // then 5.5 is reported and becomes the new base.
  if (std::fabs(y - lastY) > 5) {
    lastY = y;
    Report(GeneralText(y));
  }
}

void ScrollListAdapter::OnBeginDrag(engine::PointerEventData& eventData) {
  // Sampled once per drag: a state that turns to "1" halfway through does not arm the pull.
  upFlag = state == "1";
  if (auto scroll = mScrollRect.lock()) scroll->OnBeginDrag(eventData);
}

void ScrollListAdapter::OnDrag(engine::PointerEventData& eventData) {
  if (auto scroll = mScrollRect.lock()) scroll->OnDrag(eventData);
}

void ScrollListAdapter::OnEndDrag(engine::PointerEventData& eventData) {
  auto content = mRectTransformContainer.lock();
  // The position is read before the scroll rect handles the release. A y of -120 reports, exactly
  // -100 does not.
  if (content && content->anchoredPosition().y < -100 && upFlag) Report("up");
  if (auto scroll = mScrollRect.lock()) scroll->OnEndDrag(eventData);
}
