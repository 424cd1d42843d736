/*
 * Leaves the axis scale untouched and reports success.
 */
#include "chart/engine/spider_extremes_seam.h"

PWStatus GatherSpiderExtremes(AxisScale*) { return kStatusOK; }
