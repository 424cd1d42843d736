#pragma once
// The chart dialogs the view's Chart menu opens that come with later work: the chart options
// sheets. The overlay, legend, symbol, show values, depth, 3D view, error bar and curve fit
// dialogs are opened by their own commands. Until each lands it answers Cancel; a watcher
// set by a test sees what was asked.
#include <QString>
#include <cstdint>
#include <functional>

enum class ChartDialog { kOverlay, kLegend, kSymbols, kDepth, kThreeDView, kErrorBars, kCurveFit,
                         kChartOptions };

struct ChartDialogCall {
  ChartDialog dialog;
  int32_t chartType = 0;
  int32_t chartId = 0;
  bool overlay = false;     // chart options: the overlay chart's
  int32_t sheetKind = 0;    // chart options: the kind of the 3D options sheet
  QString title = QString();  // chart options: the sheet's caption
};

// IDOK or IDCANCEL.
int RunChartDialog_seam(const ChartDialogCall& call);
std::function<void(const ChartDialogCall&)> SetChartDialogWatcher_seam(std::function<void(const ChartDialogCall&)> watcher);
