#pragma once
// What chart generation and regeneration ask of the core's Windows glue, the library windows and
// the sheet windows whose own code comes later. The chart options request goes to the port's
// canvas as the glue does; the rest is one installable table (the glue, or a test), with a least
// behaviour each when no table is set (said at each).
#include <cstdint>

#include "toolbox/pwml.h"

struct ChartSpec;

struct ChartWindowServices {
  // Builds a library chart (spec kind 4) through the canvas's spec source: the new object's
  // index, or a negative status.
  int16_t (*buildLibraryChart)(GrafPtr port, const ChartSpec* spec, int32_t flags);
  // Shows the chart's data range in its sheet: 1 when shown.
  int16_t (*showChartDataRange)(GrafPtr port, int16_t chartId, int16_t sheetId, int16_t selectOnly);
  // Gives the cell rectangles (16 bytes each) to the sheet to select; takes the handle.
  void (*selectChartDataRange)(GrafPtr port, int16_t chartId, int16_t sheetId, Handle rects);
  // Appends the cell rectangles of the chart's selected data-point objects.
  void (*collectSelectedDataCells)(GrafPtr port, Handle list, int16_t chartId, int16_t chartType, Handle rects);
};
// The table stays the caller's; nil removes it.
void SetChartWindowServices(const ChartWindowServices* services);
bool ChartWindowServicesInstalled();  // false while the least form stands

// Codes 0 (a new chart placed) and 1 (a chart selected) reach the canvas of the port's window,
// else the current canvas; nothing without one.
void RequestChartOptions(GrafPtr port, int16_t code, int16_t chartType, int16_t pageId, int16_t index);
// Least: -1 (no spec source).
int16_t BuildLibraryChart(GrafPtr port, const ChartSpec* spec, int32_t flags);
// Least: the current canvas's ShowChartData, -1 without a live canvas.
int16_t ShowChartDataRange(GrafPtr port, int16_t chartId, int16_t sheetId, int16_t selectOnly);
// Least: the sheet's link selects the rectangles, or the sheet's first selection without them;
// the handle is disposed.
void SelectChartDataRange(GrafPtr port, int16_t chartId, int16_t sheetId, Handle rects);
// Least: nothing appended.
void CollectSelectedDataCells(GrafPtr port, Handle list, int16_t chartId, int16_t chartType, Handle rects);
// The tracking state 0..3 told to the current canvas (kept here until the canvas reads it).
void SetCanvasTrackingState(int16_t state);
int16_t GetCanvasTrackingState();
// The core string that names a chart type (at most 255 units and a terminating 0); empty when
// the string tables have none.
void LoadChartTypeName(int16_t chartType, char16_t* text256);
