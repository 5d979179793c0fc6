// The console's rows, kept in step with its list of messages.
#include "diagnostics/LogRows.h"

#include <algorithm>

namespace diagnostics {

void LogRows::Update(uint64_t firstSerial, size_t count, const MessageAt& messageAt, float width,
                     bool collapse, const Measure& measure) {
  if (width != width_ || collapse != collapse_) {
    rows_.clear();
    end_ = 0;
    nextSerial_ = firstSerial;
    width_ = width;
    collapse_ = collapse;
  }
  // Entries removed from the front (the cap, or a clear) take their rows with them.
  while (!rows_.empty() && rows_.front().serial < firstSerial)
    rows_.pop_front();
  nextSerial_ = std::max(nextSerial_, firstSerial);
  if (count == 0) return;
  // The first entry is always shown: one hidden as a repeat of a message that has since been
  // removed gets its row now, above the others.
  if (nextSerial_ > firstSerial && (rows_.empty() || rows_.front().serial != firstSerial)) {
    float h = measure(messageAt(0));
    double top = (rows_.empty() ? end_ : rows_.front().top) - h;
    rows_.push_front({firstSerial, top, h});
  }
  uint64_t endSerial = firstSerial + count;
  for (uint64_t serial = nextSerial_; serial < endSerial; ++serial) {
    auto i = static_cast<size_t>(serial - firstSerial);
    const std::string& message = messageAt(i);
    if (collapse && i > 0 && message == messageAt(i - 1)) continue;
    float h = measure(message);
    rows_.push_back({serial, end_, h});
    end_ += h;
  }
  nextSerial_ = endSerial;
}

LogRows::Row LogRows::at(size_t i) const {
  Row row = rows_.at(i);
  row.top -= rows_.front().top;
  return row;
}

double LogRows::contentHeight() const {
  return rows_.empty() ? 0 : end_ - rows_.front().top;
}

std::pair<size_t, size_t> LogRows::RowsIn(double y, double height) const {
  if (rows_.empty()) return {0, 0};
  double origin = rows_.front().top;
  // Rows are in order of their tops; the first in view is the last one starting at or above `y`.
  auto byTop = [](double value, const Row& row) { return value < row.top; };
  auto first = std::upper_bound(rows_.begin(), rows_.end(), origin + y, byTop);
  if (first != rows_.begin()) --first;
  auto last = std::upper_bound(first, rows_.end(), origin + y + height, byTop);
  return {static_cast<size_t>(first - rows_.begin()), static_cast<size_t>(last - rows_.begin())};
}

}  // namespace diagnostics
