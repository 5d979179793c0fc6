// The chat list's window and records.
#include "binding/chat/ChatListLayout.h"

#include <algorithm>
#include <cmath>

namespace Morvel {

ChatListLayout::ChatListLayout(ChatListHost& host, ChatListGeometry geometry)
    : host_(host), geometry_(geometry) {
  // The template's pitch stands in for every entry's until they are measured; a degenerate
  // template still gets a window of one row more than the viewport holds of them.
  const float pitch = geometry_.templateHeight + geometry_.spacing.y;
  windowSize_ = pitch > 0 ? static_cast<int>(std::ceil(geometry_.viewportHeight / pitch)) + 1 : 1;
}

void ChatListLayout::Append(std::vector<Record>& records, float& total, bool history, int index,
                            float height) {
  if (static_cast<int>(records.size()) != index) return;
  const float pitch = height + geometry_.spacing.y;
  total += pitch;
  records.push_back({geometry_.spacing.x, history ? total : -total, pitch});
}

engine::Vector2 ChatListLayout::PositionOf(int row) const {
  if (row >= 0) {
    const Record& r = current_[static_cast<size_t>(row)];
    return {r.x, r.y - hisTotalHeight_ - geometry_.padding.x};
  }
  const Record& r = history_[static_cast<size_t>(-row - 1)];
  return {r.x, r.y - hisTotalHeight_ - r.z - geometry_.padding.x};
}

void ChatListLayout::SizeContent() {
  host_.SetContentHeight(totalHeight_ + hisTotalHeight_ + geometry_.padding.x + geometry_.padding.y);
}

void ChatListLayout::SetCurrentCount(int count) {
  if (count <= 0 && current_.empty()) {
    host_.SetContentHeight(geometry_.viewportHeight);
    return;
  }
  const int before = static_cast<int>(current_.size());
  if (count <= before) return;
  canDrag_ = false;
  const int historyCount = static_cast<int>(history_.size());
  for (int i = before; i < count; ++i) {
    if (i + historyCount < windowSize_) {
      float height = host_.CreateItem(i);
      Append(current_, totalHeight_, false, i, height);
      host_.Place(host_.childCount() - 1, PositionOf(i));
    } else {
      Append(current_, totalHeight_, false, i, host_.MeasureOnSpare(i));
    }
  }
  SizeContent();
  if (static_cast<int>(current_.size()) <= windowSize_) lastIndex_ = count - 1;
  // At the newest entry before (or a list too short to scroll): keep showing the newest.
  if (lastIndex_ >= before - 1) {
    MoveWindow(count - 1);
    Follow(before != 0);
  } else if (tween_) {
    // A follow still on its way counts as being at the newest too: entries that arrive faster than
    // the tween runs would otherwise find the viewport's bottom edge short of the newest and stop
    // following. The window stays with the viewport, which the scroll reports move as the content
    // goes, instead of jumping to the newest and back on every entry of a fast feed.
    Follow(true);
  }
  canDrag_ = true;
}

void ChatListLayout::SetHistoryCount(int count) {
  const int before = static_cast<int>(history_.size());
  if (count <= before) return;
  canDrag_ = false;
  const int currentCount = static_cast<int>(current_.size());
  for (int j = before; j < count; ++j) {
    const int row = -(j + 1);
    if (j + currentCount < windowSize_) {
      float height = host_.CreateItem(row);
      Append(history_, hisTotalHeight_, true, j, height);
      host_.Place(0, PositionOf(row));
    } else {
      Append(history_, hisTotalHeight_, true, j, host_.MeasureOnSpare(row));
    }
  }
  SizeContent();
  // What was inserted above pushes the current entries down the content: moving the content up by
  // as much keeps them where they were on screen.
  const float inserted = hisTotalHeight_ - preHeight_;
  host_.SetContentY(host_.contentY() + inserted);
  // A follow under way moves the same entries: its ends move with them, or it would carry the
  // content back by the inserted height and leave the newest entry out of sight.
  if (tween_) {
    tween_->from += inserted;
    tween_->to += inserted;
  }
  preHeight_ = hisTotalHeight_;
  if (lastIndex_ == 0 && current_.empty()) lastIndex_ = -1;
  FullLayout(lastIndex_);
  canDrag_ = true;
}

bool ChatListLayout::RowExists(int row) const {
  return row >= -static_cast<int>(history_.size()) && row < static_cast<int>(current_.size());
}

std::optional<int> ChatListLayout::RowCovering(float c) const {
  int row = lastIndex_;
  while (RowExists(row)) {
    float low, high;
    if (row >= 0) {
      const Record& r = current_[static_cast<size_t>(row)];
      low = r.y;
      high = r.y + r.z;
    } else {
      const Record& r = history_[static_cast<size_t>(-row - 1)];
      low = r.y - r.z;
      high = r.y;
    }
    if (c >= low && c < high) return row;
    // Lower rows lie further down, at smaller section coordinates.
    row += c < low ? 1 : -1;
  }
  return std::nullopt;
}

void ChatListLayout::OnScroll() {
  if (!canDrag_ || lastIndex_ >= static_cast<int>(current_.size())) return;
  const float c = -(host_.contentY() + geometry_.viewportHeight - hisTotalHeight_ - geometry_.padding.x);
  std::optional<int> row = RowCovering(c);
  if (!row || *row == lastIndex_) return;
  if (static_cast<int>(current_.size() + history_.size()) > windowSize_) MoveWindow(*row);
}

void ChatListLayout::FullLayout(int bottom) {
  const int historyCount = static_cast<int>(history_.size());
  const int top = std::max(bottom - windowSize_ + 1, -historyCount);
  const int children = host_.childCount();
  for (int child = 0; child < children; ++child) {
    const int row = top + child;
    if (!RowExists(row)) break;
    host_.Place(child, PositionOf(row));
    host_.Rebind(child, row);
  }
}

void ChatListLayout::MoveWindow(int row) {
  const int from = lastIndex_;
  if (row == from) {
    FullLayout(row);
  } else if (row > from) {
    for (int r = from + 1; r <= row; ++r) {
      if (!RowExists(r - windowSize_)) continue;
      host_.MoveFirstToLast();
      const int last = host_.childCount() - 1;
      host_.Place(last, PositionOf(r));
      host_.Rebind(last, r);
    }
  } else {
    for (int r = from; r > row; --r) {
      const int entering = r - windowSize_;
      if (!RowExists(entering)) continue;
      host_.MoveLastToFirst();
      host_.Place(0, PositionOf(entering));
      host_.Rebind(0, entering);
    }
  }
  lastIndex_ = row;
}

void ChatListLayout::Follow(bool animated) {
  const float target =
      std::max(0.0f, totalHeight_ + hisTotalHeight_ + geometry_.padding.x - geometry_.viewportHeight);
  if (animated && host_.activeInHierarchy()) {
    tween_ = Tween{host_.contentY(), target, 0};
  } else {
    tween_.reset();
    host_.SetContentY(target);
  }
}

void ChatListLayout::AdvanceTween(float dt) {
  if (!tween_) return;
  tween_->elapsed += dt;
  if (tween_->elapsed >= FOLLOW_SECONDS) {
    host_.SetContentY(tween_->to);
    tween_.reset();
    return;
  }
  const float t = tween_->elapsed / FOLLOW_SECONDS;
  host_.SetContentY(tween_->from + (tween_->to - tween_->from) * t);
}

bool ChatListLayout::PulledPastTop(bool hasLoading) const {
  return hasLoading && host_.contentY() < -PULL_DISTANCE;
}

}  // namespace Morvel
