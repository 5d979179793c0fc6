// GridLayoutGroup: the column and row counts, then each child's cell.
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"

namespace engine {

namespace {
// Arranges children in a grid of equal cells: the Calculate methods report how much room the grid
// wants, and the SetLayout methods hand out the cells. Both work on rectChildren_ and derive the
// column and row counts from the constraint or, when flexible, from the group's rectangle. The
// horizontal layout pass only sizes the children, and the vertical pass places them on both axes,
// so it has to come second.
int CeilDiv(int a, int b) {
  // Rounds up: 7 children in lines of 3 give (7 + 3 - 1) / 3 = 3 lines.
  return b <= 0 ? a : (a + b - 1) / b;
}
// How many cells of `cell` with `spacing` between them fit in `space`.
int Fitting(float space, float cell, float spacing) {
  if (cell + spacing <= 0) return INT_MAX;
  // n cells have n - 1 gaps, so one spacing is added to the space before dividing: 320 wide with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps an exact fit from
  // rounding down to 2, and at least one cell counts as fitting however small the space.
  return std::max(1, static_cast<int>(std::floor((space + spacing + 0.001f) / (cell + spacing))));
}
}  // namespace

void GridLayoutGroup::SetConstraintCount(int value) {
  SetProperty(constraintCount_, std::max(1, value));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(rectChildren_.size());
  int minColumns = 1, preferredColumns;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(count, constraintCount_);
  } else {
    // Aims at a roughly square grid: 10 children prefer 4 columns, while the minimum stays at 1.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  float padding = static_cast<float>(padding_.horizontal());
  // Each column is counted with a gap and the last gap is taken off again: 4 columns of 100 with
  // gaps of 10 need 4 * 110 - 10 = 430, plus padding.
  SetLayoutInputForAxis(
      padding + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
      padding + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(rectChildren_.size());
  int rows;
  if (constraint_ == Constraint::FixedColumnCount) {
    rows = CeilDiv(count, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = constraintCount_;
  } else {
    // The row count follows from the group's current width, so that width must be settled before
    // this pass.
    float width = rect()->rect().width;
    rows =
        CeilDiv(count, Fitting(width - static_cast<float>(padding_.horizontal()), cellSize_.x, spacing_.x));
  }
  float space = static_cast<float>(padding_.vertical()) +
                (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
  SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  int count = static_cast<int>(rectChildren_.size());
  if (axis == 0) {
    // Sizes first; positions need both counts, known once the vertical sweep runs.
    for (auto& child : rectChildren_) {
      child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, cellSize_.x);
      child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 0, cellSize_.y);
    }
    return;
  }
  // Besides saving work, this keeps the upper bounds of the std::clamp calls below from falling
  // under their lower bound of 1.
  if (count == 0) return;
  Rect r = rect()->rect();
  int cellsX = 1, cellsY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = constraintCount_;
    cellsY = std::max(1, CeilDiv(count, cellsX));
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = constraintCount_;
    cellsX = std::max(1, CeilDiv(count, cellsY));
  } else {
    cellsX = Fitting(r.width - static_cast<float>(padding_.horizontal()), cellSize_.x, spacing_.x);
    cellsY = Fitting(r.height - static_cast<float>(padding_.vertical()), cellSize_.y, spacing_.y);
  }
  // Decodes the Corner values: the remainder picks right, the quotient picks lower, so LowerLeft
  // (2) gives 0 and 1. Renumbering the enum would break this.
  int cornerX = static_cast<int>(startCorner_) % 2;
  int cornerY = static_cast<int>(startCorner_) / 2;
  int perLine, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    perLine = cellsX;
    // Counts only columns in use, so alignment works on the real block: with room for 5 columns
    // and 3 children, the block is 3 wide.
    actualX = std::clamp(cellsX, 1, count);
    actualY = std::clamp(cellsY, 1, CeilDiv(count, perLine));
  } else {
    perLine = cellsY;
    actualY = std::clamp(cellsY, 1, count);
    actualX = std::clamp(cellsX, 1, CeilDiv(count, perLine));
  }
  float requiredX = static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x;
  float requiredY = static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y;
  float startX = GetStartOffset(0, requiredX);
  float startY = GetStartOffset(1, requiredY);
  for (int i = 0; i < count; ++i) {
    // With 3 per line, child 3 gets x = 0, y = 1; starting from a right-hand corner, the mirroring
    // below turns x into 3 - 1 - 0 = 2.
    int x = startAxis_ == Axis::Horizontal ? i % perLine : i / perLine;
    int y = startAxis_ == Axis::Horizontal ? i / perLine : i % perLine;
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    auto& child = *rectChildren_[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, startX + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
    SetChildAlongAxis(child, 1, startY + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
  }
}

void GridLayoutGroup::Transfer(Fields& f) {
  LayoutGroup::Transfer(f);
  f("startCorner", startCorner_);
  f("startAxis", startAxis_);
  f("cellSize", cellSize_);
  f("spacing", spacing_);
  f("constraint", constraint_);
  f("constraintCount", constraintCount_);
  // Loaded data bypasses SetConstraintCount, so its minimum of 1 is applied again.
  if (f.reading()) constraintCount_ = std::max(1, constraintCount_);
}

}  // namespace engine
