/*
 * Forwards placement notices and sheet chart types to one shared set of installed procedures. Each
 * pointer is tested on its own, so a set may supply just one of the two.
 */
#include "ui/library/placement_canvas_seam.h"

namespace {
PlacementCanvasProcs gProcs;
}  // namespace

PlacementCanvasProcs SetPlacementCanvasProcs_seam(const PlacementCanvasProcs& procs) {
  const PlacementCanvasProcs before = gProcs;
  gProcs = procs;
  return before;
}

void NotifyCanvas_seam(GrafPtr port, int16_t notice, int16_t objectId, int16_t sheetId, int16_t index) {
  if (notice < 0 || notice > 6 || !gProcs.notifyCanvas) return;
  gProcs.notifyCanvas(port, notice, objectId, sheetId, index);
}

void SetSheetChartType_seam(GrafPtr port, int16_t chartType, int16_t sheetId) {
  if (gProcs.setSheetChartType) gProcs.setSheetChartType(port, chartType, sheetId);
}
