#include "chart/engine/axis_ranges.h"

// Stand-in until the axis set-up lands: the axis records keep the ranges they hold.
int16_t SetUpAxisRanges(int16_t) { return 0; }
