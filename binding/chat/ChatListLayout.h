// The geometry of the chat list: a recycling window over entries of varying height in two sections,
// current entries growing downward from the boundary and history entries stacked above it. Each
// entry is measured once, when it arrives; at most R item views exist besides the spare measuring
// one; the window follows the newest entry while the user is at the bottom and keeps the view
// steady when history is inserted above. The scene work (making, measuring, placing and rebinding
// item views, moving the content) is the host's; this class decides what happens, and when.
//
// Rows: row i >= 0 is current entry i; row -k (k >= 1) is history entry k - 1. The window is a run
// of consecutive rows shown by the content's children in order, top row first; its bottom row is
// the row at the viewport's bottom edge. Section coordinates put 0 at the boundary, y growing up:
// current entry i covers [y, y + pitch) with y = -(pitches 0..i), history entry j covers
// [y - pitch, y) with y = pitches 0..j.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Morvel {

class ChatListHost {
 public:
  virtual ~ChatListHost() = default;
  // Makes a window item for `row` (a history row as the first child, a current one after the
  // children there are), binds it to its row and returns its height after a forced layout pass.
  virtual float CreateItem(int row) = 0;
  // Binds the spare off-screen item to `row` and returns its height after a forced layout pass.
  virtual float MeasureOnSpare(int row) = 0;
  virtual int childCount() const = 0;
  // Sets the anchored position of the content's child `child`.
  virtual void Place(int child, engine::Vector2 anchoredPosition) = 0;
  // Detaches child `child`, binds it to `row` and attaches it again.
  virtual void Rebind(int child, int row) = 0;
  // The first child becomes the last, or the last the first.
  virtual void MoveFirstToLast() = 0;
  virtual void MoveLastToFirst() = 0;
  virtual float contentY() const = 0;
  virtual void SetContentY(float y) = 0;
  virtual void SetContentHeight(float height) = 0;
  // Whether the list is shown now; a hidden list jumps instead of tweening.
  virtual bool activeInHierarchy() const = 0;
};

struct ChatListGeometry {
  float viewportHeight = 0;
  float templateHeight = 0;
  // x: left offset of every entry; y: gap added to every entry's height.
  engine::Vector2 spacing;
  // x: space above the first row; y: space below the last row (in the content height only).
  engine::Vector2 padding;
};

class ChatListLayout {
 public:
  // One entry: x its left offset, y its edge in section coordinates, z its pitch.
  using Record = engine::Vector3;

  // Seconds the content takes to follow the newest entry.
  static constexpr float FOLLOW_SECONDS = 0.2f;
  // How far below its top the content must be pulled for the pull to count.
  static constexpr float PULL_DISTANCE = 30;

  ChatListLayout(ChatListHost& host, ChatListGeometry geometry);

  // R: the viewport height over the template's pitch, rounded up, plus one.
  int windowSize() const { return windowSize_; }
  int bottomRow() const { return lastIndex_; }
  const std::vector<Record>& current() const { return current_; }
  const std::vector<Record>& history() const { return history_; }
  float currentHeight() const { return totalHeight_; }
  float historyHeight() const { return hisTotalHeight_; }
  bool tweening() const { return tween_.has_value(); }

  // The current array now has `count` entries. Entries only grow: a count no larger than the
  // entries held adds nothing (there is nothing a shorter array could take away on screen).
  // An empty list only sizes the content to the viewport.
  void SetCurrentCount(int count);
  // The history array now has `count` entries; likewise only growing, and 0 changes nothing.
  void SetHistoryCount(int count);

  // The content has scrolled: moves the window to the row now at the viewport's bottom edge.
  void OnScroll();
  // At the end of a drag: whether the content was pulled far enough past the top to ask for
  // older entries ("up"), which needs a loading indicator to show.
  bool PulledPastTop(bool hasLoading) const;
  // Advances the follow tween by one frame of `dt` seconds (called at the end of every frame).
  void AdvanceTween(float dt);

  // Where the item of `row` sits, relative to the content's top-left corner.
  engine::Vector2 PositionOf(int row) const;

 private:
  void Append(std::vector<Record>& records, float& total, bool history, int index, float height);
  std::optional<int> RowCovering(float c) const;
  bool RowExists(int row) const;
  void MoveWindow(int row);
  void FullLayout(int bottom);
  void Follow(bool animated);
  void SizeContent();

  ChatListHost& host_;
  ChatListGeometry geometry_;
  int windowSize_ = 1;
  std::vector<Record> current_;
  std::vector<Record> history_;
  float totalHeight_ = 0;
  float hisTotalHeight_ = 0;
  float preHeight_ = 0;
  int lastIndex_ = 0;
  // False while entries are being added: scroll events of that work do not move the window.
  bool canDrag_ = true;
  struct Tween {
    float from, to, elapsed;
  };
  std::optional<Tween> tween_;
};

}  // namespace Morvel
