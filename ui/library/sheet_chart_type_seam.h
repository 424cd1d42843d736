#pragma once
// Telling a data sheet the type of the chart it now serves: the library placement does so for the
// first chart it places with the chart-type flag, but no part of the window side yet takes the
// news. A test installs a procedure to watch it; without one nothing is told.
#include <cstdint>

#include "toolbox/pwml.h"

using SheetChartTypeProc = void (*)(GrafPtr port, int16_t chartType, int16_t sheetId);
SheetChartTypeProc SetSheetChartTypeProc_seam(SheetChartTypeProc proc);  // the one replaced
void SetSheetChartType_seam(GrafPtr port, int16_t chartType, int16_t sheetId);
