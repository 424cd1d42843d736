#pragma once
// What the object engine needs of the chart engine to copy a chart object with its chart: a copy
// of the chart's record and settings under a new chart id of the port's document. The chart
// engine installs it; without it no chart can be copied this way (-1).
#include <cstdint>

#include "toolbox/pwml.h"

using ChartObjectCopier = int16_t (*)(GrafPtr port, int16_t chartId);
void SetChartObjectCopier(ChartObjectCopier copier);
// The new chart id, negative on failure.
int16_t CopyChartForObject(GrafPtr port, int16_t chartId);
