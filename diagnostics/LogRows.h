// Where each shown message of the console sits in its scroll view. The console keeps every message
// it captures, possibly thousands, but a frame shows a screenful; so the rows remember their heights
// at one width and their offsets, follow the list as messages arrive, fall off the front or are
// cleared, and finding the rows in view is a search rather than a walk over the whole list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace diagnostics {

class LogRows {
 public:
  // One shown message: its place in the captured list (counted from the first message ever kept)
  // and its extent in the content, from the content's top.
  struct Row {
    uint64_t serial = 0;
    double top = 0;
    float height = 0;
  };

  // The height of a message's label at the width the rows were measured for.
  using Measure = std::function<float(const std::string& message)>;
  // The message of the entry at an index of the captured list.
  using MessageAt = std::function<const std::string&(size_t index)>;

  // Brings the rows up to date with the captured list: `count` entries, the first of which has
  // `firstSerial`. With `collapse`, an entry whose message repeats the one before it has no row (the
  // first entry always has one). A change of width or of `collapse` measures every entry again;
  // otherwise only entries new since the last call are measured.
  void Update(uint64_t firstSerial, size_t count, const MessageAt& messageAt, float width, bool collapse,
              const Measure& measure);

  size_t size() const { return rows_.size(); }
  // The row at `i` (0 first), its top taken from the content's top.
  Row at(size_t i) const;
  // Height of all the rows together.
  double contentHeight() const;
  // The first row reaching below `y` and one past the last row starting above `y + height`.
  std::pair<size_t, size_t> RowsIn(double y, double height) const;

 private:
  std::deque<Row> rows_;  // tops counted from an origin that stays put as rows come and go
  double end_ = 0;        // where the next appended row starts
  uint64_t nextSerial_ = 0;
  float width_ = -1;
  bool collapse_ = false;
};

}  // namespace diagnostics
