#pragma once
// The filling of the show-values tip's request until the chart text procedure takes it.
#include "views/show_values_window.h"

struct GrafPort;

// Fills the request's outline from the element. The chart text procedure's message 129 draws
// an element block to a device here, so the request is not sent to it: the outline stays empty
// until the procedure takes the request. False when nothing was filled.
bool FillShowValuesRequest_seam(GrafPort* port, ShowValuesRequest* request);
