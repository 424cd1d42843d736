#pragma once
// What the library placement tells the canvas, until the canvas takes these notices: a placement
// notice (0 to 6) for an object, and the chart type a data sheet now serves. Procedures a test
// (or the canvas, when it lands) installs; without them nothing is told.
#include <cstdint>

#include "toolbox/pwml.h"

struct PlacementCanvasProcs {
  void (*notifyCanvas)(GrafPtr port, int16_t notice, int16_t objectId, int16_t sheetId, int16_t index) = nullptr;
  void (*setSheetChartType)(GrafPtr port, int16_t chartType, int16_t sheetId) = nullptr;
};
PlacementCanvasProcs SetPlacementCanvasProcs_seam(const PlacementCanvasProcs& procs);  // the ones replaced
// Notices outside 0 to 6 are dropped.
void NotifyCanvas_seam(GrafPtr port, int16_t notice, int16_t objectId, int16_t sheetId, int16_t index);
void SetSheetChartType_seam(GrafPtr port, int16_t chartType, int16_t sheetId);
