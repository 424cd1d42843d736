#pragma once
// The placeholder a chart becomes when it is copied without its content (kinds 41, 42 and 51,
// EmptyChartObjectProc, declared with the kind table): a thin frame with both diagonals on the
// screen, nothing in PostScript, the chart kinds' own procedure for everything chart-specific.
// Beside it, the redraw of the current canvas window.
#include <cstdint>

#include "objects/object_procs.h"
#include "toolbox/pwml.h"

// What the placeholder needs of the chart layer, which installs it at start-up.
struct EmptyChartServices {
  // The procedure shared by the chart kinds; it takes every message the placeholder does not
  // answer itself. Nil: those messages go to BaseObjectProc.
  ObjectProc chartBase = nullptr;
  // Clears the link of every chart object of the list linked to the chart id, unless the chart
  // engine holds links for now. Nil: deleting a placeholder unlinks nothing.
  void (*unlinkCharts)(GrafPtr port, Handle list, int16_t chartId) = nullptr;
};
// Returns the services before.
EmptyChartServices SetEmptyChartServices(const EmptyChartServices& services);

// Sends the update message to the current canvas's window with its port current, then forgets
// the window's pending update rectangle; 0 when there is no live port, else 1.
int16_t RedrawFrontCanvasWindow();
