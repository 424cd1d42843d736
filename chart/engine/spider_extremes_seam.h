#pragma once
// The extremes of a spider chart's axes, until the spider chart exists: nothing is gathered (the
// scaling then takes the range 0 to 1) and the answer is 0.
#include "core/status.h"

struct AxisScale;

PWStatus GatherSpiderExtremes(AxisScale* scale);
