/*
 * Keeps one shared procedure pointer, null at first, and passes sheet chart types on while it is
 * set.
 */
#include "ui/library/sheet_chart_type_seam.h"

namespace {
SheetChartTypeProc gProc = nullptr;
}  // namespace

SheetChartTypeProc SetSheetChartTypeProc_seam(SheetChartTypeProc proc) {
  const SheetChartTypeProc before = gProc;
  gProc = proc;
  return before;
}

void SetSheetChartType_seam(GrafPtr port, int16_t chartType, int16_t sheetId) {
  if (gProc) gProc(port, chartType, sheetId);
}
