// Simple automatic layout of a rectangle's active children: in a column, in a row, or in
// a grid of equal cells. The group sets its children's anchors to its top-left corner and
// their positions (and sizes where it controls them) once per frame before drawing.
//   auto* list = content->AddComponent<ui::VerticalLayoutGroup>();
//   list->SetSpacing(24);  list->SetFitContent(true);   // grows to its children (scroll content)
// Children keep their own size along the stacking direction; across it they fill the
// group when `controlChildSize` is on, else keep theirs and are placed by
// `childAlignment`. With `fitContent` the group sets its own height (column, grid) or width
// (row) to what its children need. Does not do: flexible or preferred sizes, layout
// elements, reverse order.
#pragma once

#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace engine::ui {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  void Fields(FieldVisitor& v);
};

class LayoutGroup : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::LayoutGroup;
  using KindOwner = LayoutGroup;
  [[nodiscard]] const RectOffset& Padding() const { return padding; }
  void SetPadding(RectOffset p) { padding = p; }
  [[nodiscard]] float Spacing() const { return spacing; }
  void SetSpacing(float s) { spacing = s; }
  [[nodiscard]] TextAnchor ChildAlignment() const { return childAlignment; }
  void SetChildAlignment(TextAnchor a) { childAlignment = a; }
  [[nodiscard]] bool FitContent() const { return fitContent; }
  void SetFitContent(bool on) { fitContent = on; }

  ~LayoutGroup() override;
  // Every layout group attached to an object, wherever it is (the UI's layout pass looks
  // only at these instead of walking every canvas's whole tree); main thread.
  [[nodiscard]] static const std::vector<LayoutGroup*>& All();

  // Sets this group's own size when it fits its content (children first: call bottom-up).
  virtual void FitSize(RectTransform& self) = 0;
  // Places the children inside `self` (top-down).
  virtual void PlaceChildren(RectTransform& self) = 0;
  void Fields(FieldVisitor& v) override;

 protected:
  LayoutGroup() { AddKind(kKind); }
  void OnAttached() override;
  // Active children that have a RectTransform, in order; no allocation after warm-up.
  template <class F>
  void ForEachChild(RectTransform& self, F&& f);

  RectOffset padding;
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool fitContent = false;
};

// Stacks children top to bottom (vertical) or left to right (horizontal).
class StackLayoutGroup : public LayoutGroup {
 public:
  [[nodiscard]] bool ControlChildSize() const { return controlChildSize; }
  void SetControlChildSize(bool on) { controlChildSize = on; }
  void FitSize(RectTransform& self) override;
  void PlaceChildren(RectTransform& self) override;
  void Fields(FieldVisitor& v) override;

 protected:
  explicit StackLayoutGroup(bool vertical) : vertical(vertical) {}

 private:
  // The children's extents along the stack plus the spacing between them; `count` := how
  // many children.
  float StackLength(RectTransform& self, int& count);

  bool vertical;
  bool controlChildSize = false;
};

class VerticalLayoutGroup final : public StackLayoutGroup {
  PINATA_TYPE(VerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : StackLayoutGroup(true) {}
};

class HorizontalLayoutGroup final : public StackLayoutGroup {
  PINATA_TYPE(HorizontalLayoutGroup)
 public:
  HorizontalLayoutGroup() : StackLayoutGroup(false) {}
};

// Equal cells, filled row by row from the top-left; `columns` 0 fits as many as the width
// allows.
class GridLayoutGroup final : public LayoutGroup {
  PINATA_TYPE(GridLayoutGroup)
 public:
  [[nodiscard]] Vector2 CellSize() const { return cellSize; }
  void SetCellSize(Vector2 s) { cellSize = s; }
  [[nodiscard]] Vector2 CellSpacing() const { return cellSpacing; }
  void SetCellSpacing(Vector2 s) { cellSpacing = s; }
  [[nodiscard]] int Columns() const { return columns; }
  void SetColumns(int c) { columns = c; }
  void FitSize(RectTransform& self) override;
  void PlaceChildren(RectTransform& self) override;
  void Fields(FieldVisitor& v) override;

 private:
  [[nodiscard]] int ColumnCount(float innerWidth) const;
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 cellSpacing{};
  int columns = 0;
};

}  // namespace engine::ui
