#include "chart/current_chart.h"

namespace {
CurrentChartState gCurrentChart;
}

CurrentChartState& CurrentChart() { return gCurrentChart; }

void ResetCurrentChart() { gCurrentChart = CurrentChartState{}; }
