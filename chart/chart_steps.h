#pragma once
// Where the chart scripts and the build driver find the building steps that live with the chart
// types.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/error_bars.h"
// The line and symbol steps have their own homes; their callers find them through here too.
#include "chart/symbols.h"
#include "chart/types/filled_lines.h"
#include "chart/types/high_low_charts.h"
#include "chart/types/line_charts.h"
#include "chart/types/scatter_charts.h"
#include "chart/types/series_curve_fits.h"
#include "chart/types/stock_charts.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

// ---- script steps ----
PWStatus MakeAreas(int16_t horizontal);
PWStatus MakeSpheres();
