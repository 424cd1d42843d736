#pragma once
// The chart generation's builder of library designs: a ChartSpec of kind 4 names an item of the
// library that the current canvas's chart request picked it from, and the item is placed on the
// page as the library bar places it.
#include <cstdint>

#include "toolbox/pwml.h"

struct ChartSpec;

// The new chart object's index; -1 without a library or item, or when nothing was placed.
int16_t BuildLibraryDesignChart(GrafPtr port, const ChartSpec* spec, int32_t flags);
void InstallLibraryChartBuilder();
