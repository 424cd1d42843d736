/*
 * Passes chart generation's window requests on to an installed table of functions, and gives a
 * least answer where the table or the entry asked for is missing. The options request skips the
 * table and goes straight to a canvas. Showing a data range falls back on the current canvas, and
 * selecting one on the sheet's data link. The table pointer and the tracking state are file-wide,
 * so a value set once holds for later callers.
 */
#include "chart/chart_window_seam.h"

#include <algorithm>
#include <cstring>

#include "core/bridges.h"
#include "core/utilities.h"
#include "model/canvas.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/resources/string_table.h"

namespace {
const ChartWindowServices* gServices = nullptr;
int16_t gTrackingState = 0;
constexpr int32_t kChartTypeNameBase = 11000;
}  // namespace

void SetChartWindowServices(const ChartWindowServices* services) { gServices = services; }
bool ChartWindowServicesInstalled() { return gServices != nullptr; }

void RequestChartOptions(GrafPtr port, int16_t code, int16_t chartType, int16_t pageId, int16_t index) {
  if (code != 0 && code != 1) return;
  CPWCanvas* canvas = port ? GetPortCanvas(port) : nullptr;
  if (!canvas) canvas = GetCurrentCanvas();
  if (canvas) canvas->OpenChartOptions(code, chartType, pageId, index);
}

int16_t BuildLibraryChart(GrafPtr port, const ChartSpec* spec, int32_t flags) {
  // The entry is tested as well as the table, so a table may fill in just some of its functions.
  if (gServices && gServices->buildLibraryChart) return gServices->buildLibraryChart(port, spec, flags);
  return -1;
}

int16_t ShowChartDataRange(GrafPtr port, int16_t chartId, int16_t sheetId, int16_t selectOnly) {
  if (gServices && gServices->showChartDataRange)
    return gServices->showChartDataRange(port, chartId, sheetId, selectOnly);
  CPWCanvas* canvas = GetCurrentCanvas();
  if (!IsCanvasPortLive(canvas)) return -1;
  return canvas->ShowChartData(chartId, selectOnly, sheetId);
}

void SelectChartDataRange(GrafPtr port, int16_t chartId, int16_t sheetId, Handle rects) {
  if (gServices && gServices->selectChartDataRange) return gServices->selectChartDataRange(port, chartId, sheetId, rects);
  // The sheet's link selects the cells: the rectangles given, else the chart's range, which the
  // visit of the chart's data has just made the sheet's first selection.
  Handle doc = GetChartDocRecord();
  Handle link = doc ? GetSheetDataLink(doc, sheetId) : nullptr;
  Handle ranges = rects;
  // The new handle first: the sheet's entry lies in the document's block, which an allocation
  // may move.
  if (link && !ranges && (ranges = pwml_NewHandle(16)) != nullptr) {
    if (const SheetEntry* sheet = FindSheet(doc, sheetId)) {
      std::memcpy(*ranges, sheet->firstSelection, 16);
    } else {
      DisposeHandleChecked(ranges);
      ranges = nullptr;
    }
  }
  // Sixteen bytes is one rectangle; a shorter handle selects nothing but is still disposed below.
  if (link && ranges && pwml_GetHandleSize(ranges) >= 16) DataLinkSelectRanges(link, ranges);
  // The two disposals are kept apart so that a handle the caller passed is released once, and one
  // made here is released too.
  if (ranges != rects) DisposeHandleChecked(ranges);
  DisposeHandleChecked(rects);
}

void CollectSelectedDataCells(GrafPtr port, Handle list, int16_t chartId, int16_t chartType, Handle rects) {
  if (gServices && gServices->collectSelectedDataCells)
    gServices->collectSelectedDataCells(port, list, chartId, chartType, rects);
}

void SetCanvasTrackingState(int16_t state) {
  // A state outside 0 to 3 is ignored and the previous one stays.
  if (state >= 0 && state <= 3) gTrackingState = state;
}

int16_t GetCanvasTrackingState() { return gTrackingState; }

void LoadChartTypeName(int16_t chartType, char16_t* text256) {
  if (!text256) return;
  text256[0] = 0;
  const std::optional<QString> name = pwresources::LoadStringResource(kChartTypeNameBase + chartType);
  if (!name) return;
  // The caller's buffer holds 256 units: a name of 300 is cut to 255, which leaves the last unit
  // for the 0.
  const int n = std::min<int>(int(name->size()), 255);
  for (int i = 0; i < n; ++i) text256[i] = char16_t(name->at(i).unicode());
  text256[n] = 0;
}
