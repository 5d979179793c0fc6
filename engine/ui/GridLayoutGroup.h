// A group that puts its children in cells of one size, `spacing` apart, filling rows (or columns)
// from a chosen corner. The number of columns or rows is fixed by the constraint, or (flexible) as
// many as fit the group's rectangle.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner() const { return startCorner_; }
  void SetStartCorner(Corner value) { SetProperty(startCorner_, value); }
  // Horizontal fills a row before starting the next.
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis value) { SetProperty(startAxis_, value); }
  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 value) { SetProperty(cellSize_, value); }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 value) { SetProperty(spacing_, value); }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint value) { SetProperty(constraint_, value); }
  // At least 1.
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int value);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void Transfer(Fields& fields) override;

 private:
  void SetCellsAlongAxis(int axis);

  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine
