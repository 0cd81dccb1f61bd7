/*
 * Arranges an object's active children in a stack or a grid by writing their anchors, size deltas
 * and anchored positions. Attached groups enter one shared registry, which All exposes and the
 * destructor cleans up. FitSize measures the children and resizes the group; PlaceChildren then
 * reads the group's current size, so it has to run after FitSize. Neither tests fitContent, so
 * calling FitSize resizes the group whatever that flag says.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

// Both helpers rely on TextAnchor counting row by row from the upper left: value 5 gives column 5
// % 3 = 2 (right) and row 5 / 3 = 1 (middle).
int HIndex(TextAnchor a) { return static_cast<int>(a) % 3; }
int VIndex(TextAnchor a) { return static_cast<int>(a) / 3; }

// Places a child's rectangle so that its top-left corner lands at (x, -y) from the group's
// top-left corner, with the given size.
void Put(RectTransform& child, float x, float y, Vector2 size) {
  // With both anchors on one point the anchored span is zero, so the size delta below is the
  // child's full size.
  child.SetAnchors({0, 1}, {0, 1});
  Vector2 p = child.Pivot();
  child.SetSizeDelta(size);
  // Pivots count from the bottom while y here counts down from the top, hence 1 - p.y. A 100 x 40
  // child with a centred pivot put at (10, 20) gets (60, -40).
  child.SetAnchoredPosition({x + p.x * size.x, -y - (1.0f - p.y) * size.y});
}

}  // namespace

namespace {
std::vector<LayoutGroup*>& Registry() {
  // Never destroyed: a group held by something that outlives static destruction (a
  // template in a static) still unregisters safely.
  static auto* all = new std::vector<LayoutGroup*>();
  return *all;
}
}  // namespace

const std::vector<LayoutGroup*>& LayoutGroup::All() { return Registry(); }

void LayoutGroup::OnAttached() { Registry().push_back(this); }

// Erasing by value also copes with a group that was never attached: nothing matches and nothing is
// removed.
LayoutGroup::~LayoutGroup() { std::erase(Registry(), this); }

void RectOffset::Fields(FieldVisitor& v) {
  v("left", left);
  v("right", right);
  v("top", top);
  v("bottom", bottom);
}

template <class F>
void LayoutGroup::ForEachChild(RectTransform& self, F&& f) {
  for (auto& ch : self.GetGameObject()->Children()) {
    // Skipped children take neither a slot nor spacing, and measuring and placing agree on this
    // because both iterate here.
    if (!ch->ActiveSelf()) continue;
    if (auto* rt = ch->GetComponent<RectTransform>()) f(*rt);
  }
}

void LayoutGroup::Fields(FieldVisitor& v) {
  v("padding", padding);
  v("spacing", spacing);
  v("childAlignment", childAlignment);
  v("fitContent", fitContent);
}

float StackLayoutGroup::StackLength(RectTransform& self, int& count) {
  float total = 0.0f;
  count = 0;
  ForEachChild(self, [&](RectTransform& c) {
    Vector2 s = c.Size();
    total += vertical ? s.y : s.x;
    ++count;
  });
  // Spacing goes only between children: three of length 50 with spacing 10 give 150 + 20 = 170.
  if (count > 1) total += spacing * static_cast<float>(count - 1);
  return total;
}

void StackLayoutGroup::FitSize(RectTransform& self) {
  int n = 0;
  float total = StackLength(self, n);
  total += vertical ? padding.top + padding.bottom : padding.left + padding.right;
  // Only the size along the stack; the span from the anchors stays.
  Vector2 span = self.Size() - self.SizeDelta();
  Vector2 sd = self.SizeDelta();
  if (vertical) {
    // Size is anchored span plus size delta, so the span is taken off: stretched over an 800-high
    // parent and needing 300, the group gets a delta of -500.
    sd.y = total - span.y;
  } else {
    sd.x = total - span.x;
  }
  self.SetSizeDelta(sd);
}

void StackLayoutGroup::PlaceChildren(RectTransform& self) {
  Vector2 size = self.Size();
  float innerW = size.x - padding.left - padding.right;
  float innerH = size.y - padding.top - padding.bottom;
  int n = 0;
  float total = StackLength(self, n);
  if (n == 0) return;
  int h = HIndex(childAlignment), v = VIndex(childAlignment);
  // Where the stack starts along its direction.
  float free = (vertical ? innerH : innerW) - total;
  int along = vertical ? v : h;
  // With 400 available and 300 used, the stack starts at 0, 50 or 100. When children overflow,
  // free is negative and a centred stack spills equally at both ends.
  float cursor = along == 0 ? 0.0f : (along == 1 ? free * 0.5f : free);
  ForEachChild(self, [&](RectTransform& c) {
    Vector2 s = c.Size();
    if (vertical) {
      // Must precede the alignment offset: a child as wide as the inner width gets x = 0 under
      // every alignment.
      if (controlChildSize) s.x = innerW;
      float x = h == 0 ? 0.0f : (h == 1 ? (innerW - s.x) * 0.5f : innerW - s.x);
      Put(c, padding.left + x, padding.top + cursor, s);
      cursor += s.y + spacing;
    } else {
      if (controlChildSize) s.y = innerH;
      float y = v == 0 ? 0.0f : (v == 1 ? (innerH - s.y) * 0.5f : innerH - s.y);
      Put(c, padding.left + cursor, padding.top + y, s);
      cursor += s.x + spacing;
    }
  });
}

void StackLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v("controlChildSize", controlChildSize);
}

int GridLayoutGroup::ColumnCount(float innerWidth) const {
  if (columns > 0) return columns;
  float step = cellSize.x + cellSpacing.x;
  if (step <= 0) return 1;
  // N columns need only N - 1 gaps, so one gap is added before dividing: width 320, cells of 100
  // and gaps of 10 give 330 / 110 = 3. The minimum of 1 keeps callers from dividing by zero.
  return std::max(1, static_cast<int>(std::floor((innerWidth + cellSpacing.x) / step)));
}

void GridLayoutGroup::FitSize(RectTransform& self) {
  int n = 0;
  ForEachChild(self, [&](RectTransform&) { ++n; });
  Vector2 size = self.Size();
  int cols = ColumnCount(size.x - padding.left - padding.right);
  // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows, and no children give 0.
  int rows = (n + cols - 1) / cols;
  float h = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
            static_cast<float>(std::max(0, rows - 1)) * cellSpacing.y;
  Vector2 span = size - self.SizeDelta();
  self.SetSizeDelta({self.SizeDelta().x, h - span.y});
}

void GridLayoutGroup::PlaceChildren(RectTransform& self) {
  Vector2 size = self.Size();
  float innerW = size.x - padding.left - padding.right;
  float innerH = size.y - padding.top - padding.bottom;
  int n = 0;
  ForEachChild(self, [&](RectTransform&) { ++n; });
  if (n == 0) return;
  int cols = ColumnCount(innerW);
  // Aligns by the occupied columns, so two cells in a five-column grid are centred as a pair. A
  // short last row still starts at the grid's left edge.
  int usedCols = std::min(cols, n);
  int rows = (n + cols - 1) / cols;
  float gridW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * cellSpacing.x;
  float gridH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * cellSpacing.y;
  int h = HIndex(childAlignment), v = VIndex(childAlignment);
  float x0 = h == 0 ? 0.0f : (h == 1 ? (innerW - gridW) * 0.5f : innerW - gridW);
  float y0 = v == 0 ? 0.0f : (v == 1 ? (innerH - gridH) * 0.5f : innerH - gridH);
  int i = 0;
  ForEachChild(self, [&](RectTransform& c) {
    int col = i % cols, row = i / cols;
    Put(c, padding.left + x0 + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
        padding.top + y0 + static_cast<float>(row) * (cellSize.y + cellSpacing.y), cellSize);
    ++i;
  });
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v("cellSize", cellSize);
  v("cellSpacing", cellSpacing);
  v("columns", columns);
}

}  // namespace engine::ui
