// Whether the data sheet's selection is enough for a chart of a type: the least count of data
// rows or columns the chart engine takes for it, against what is selected of the used cells.
#include <algorithm>

#include "chart/chart_data_ranges.h"
#include "core/cell_record.h"
#include "document/pw_doc.h"
#include "grid/win_data_bridge.h"
#include "model/canvas.h"
#include "model/data_link.h"
#include "views/drawing_wnd.h"

namespace {

// GetMinimumDataCount tries counts up to this one. A type that still lacks enough at 5 gets a
// minimum of 0, which HasEnoughData answers with 0.
constexpr int32_t kMostDataNeeded = 5;
constexpr int32_t kScheduleChart = 21;
constexpr uint16_t kAnyCellKind = 0xFFFF;

// Edges are inclusive, so one shared row or column is an overlap: rows 2..5 against 5..9 give
// 5..5. out is written even when the answer is false and then holds an inverted rectangle.
bool Intersect(const CellRect& a, const CellRect& b, CellRect* out) {
  out->top = std::max(a.top, b.top);
  out->left = std::max(a.left, b.left);
  out->bottom = std::min(a.bottom, b.bottom);
  out->right = std::min(a.right, b.right);
  return out->top <= out->bottom && out->left <= out->right;
}

}  // namespace

int32_t CDrawingWnd::GetMinimumDataCount(int32_t type) {
  if (type < 1 || type > 76) return 0;
  for (int32_t n = 1; n <= kMostDataNeeded; ++n)
    if (EnoughSeriesForType(int16_t(type), n)) return n;
  return 0;
}

int32_t CDrawingWnd::HasEnoughData(int32_t type) {
  const int32_t minimum = GetMinimumDataCount(type);
  if (minimum <= 0 || !document_) return 0;
  auto* bridge = dynamic_cast<PWWinDataBridge*>(document_->GetDataBridge());
  if (!bridge) return 0;
  const int16_t sheet = bridge->GetCurrentSheetIndex();
  if (sheet < 0) return 0;
  CellRect used{};
  if (bridge->GetMaxExtent(sheet, &used) != 0) return 0;
  if (!bridge->GetUsedRange(sheet, kAnyCellKind, &used)) return 0;
  int32_t rows = 0, columns = 0;
  CellRect range{};
  for (int32_t more = bridge->GetFirstSelectedRange(&range); more; more = bridge->GetNextSelectedRange(&range)) {
    CellRect common{};
    if (!Intersect(range, used, &common)) continue;
    // Row 0 stays out of the count except for type 21, column 0 for every type. Rows 0..4 count as
    // 4, or as 5 for type 21; a range in row 0 alone gives 0 - 1 + 1 = 0 rows.
    if (common.top == 0 && type != kScheduleChart) common.top = 1;
    if (common.left == 0) common.left = 1;
    rows += std::max(0, common.bottom - common.top + 1);
    columns += std::max(0, common.right - common.left + 1);
  }
  // With series in columns each selected row adds a value to every series, so rows are what the
  // minimum is held against; otherwise it is columns.
  const int32_t count = bridge->GetSeriesInColumns() ? rows : columns;
  return count >= minimum ? 1 : 0;
}
