#pragma once
// What the show-values tip shows: the hidden value label of the chart part under the mouse, and
// the request that the chart text procedure fills with that label's outline and brush.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"
#include "views/show_values_window.h"

// The hover code of a chart part whose value a hidden label holds.
inline constexpr int16_t kHoverChartValue = 5;

// The hidden value label of the chart part at the page point of the port's page, or nil. The
// answer names the label for the request; the label's record is read at once and kept, so the
// answer stays usable when the chart's list moves.
void* ChartValueLabelAt(GrafPtr port, LPoint page);

// Fills the request's path and brush from its element through the hidden chart text
// procedure (object message 129). The port's window record must hold a device context and a
// drawing surface must be current. False when nothing was filled.
bool FillShowValuesRequest(GrafPtr port, ShowValuesRequest* request);
