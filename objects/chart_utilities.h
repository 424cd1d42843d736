#pragma once
// Small links between drawing objects and charts: a table chart made from the current chart
// element and linked with it, the value range of the current chart's data, an empty value vector
// and the status notices to the current document's bridge. The chart engine's part comes through
// a table the chart layer installs at start-up; without it each service does its least, said at
// each line.
#include <cstdint>

#include "core/status.h"
#include "objects/doc_chart_list.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kTableChartType = 40;
// The context of ReportError for a chart that could not be built.
inline constexpr int16_t kChartErrorContext = 11;
// Records of the chart's settings the range reads: its options (32 bytes), flag 4 of its first
// word taking every series.
inline constexpr int16_t kChartRangeOptionsRecord = 172;
inline constexpr int32_t kChartRangeOptionsSize = 32;
inline constexpr uint16_t kChartRangeAllSeries = 0x4;

// The range record of ComputeChartDataRange: the series asked (when the options do not take
// every series) and the extremes found.
struct ChartDataRange {
  int16_t series = 0;
  double maximum = 0;
  double minimum = 0;
  double smallestPositive = 0;
};

struct ChartUtilityServices {
  // The default 144-byte spec of a chart type (least: 4000, none).
  PWStatus (*initChartSpec)(int16_t chartType, void* spec) = nullptr;
  // A new chart id of the document with its entry in the chart list (least: false).
  bool (*newChartId)(Handle doc, int16_t* chartId) = nullptr;
  // The settings of a new chart of the chart request into the entry, its frame the type's default frame on
  // the port (least: 4000).
  PWStatus (*newChartForSpec)(GrafPtr port, const void* spec, ChartEntry* entry) = nullptr;
  // Copies a chart's block of the document's settings (data-range) store to another chart
  // (least: 0, nothing copied).
  PWStatus (*copyChartSettings)(int16_t fromId, int16_t toId) = nullptr;
  // Builds the chart's objects into the list (the generate message of the chart object); from
  // the call on the entry's handles belong to the chart list (least: 4000, nothing built).
  PWStatus (*generateChart)(GrafPtr port, int16_t chartId, ChartEntry* entry, Handle* list) = nullptr;
  // Makes the chart object of the built list on the port's page; 1 + its index, 0 when it
  // cannot (least: 0).
  int16_t (*placeChartObject)(GrafPtr port, int16_t chartId, Handle list, int16_t chartType) = nullptr;
  // Takes the chart id out of the document's chart list, data-range store and chart infos
  // (least: nothing).
  void (*removeChart)(Handle doc, int16_t chartId) = nullptr;
  // A record of the current chart's settings: 0 found, -1 absent with the type's defaults, above
  // 0 a failure (least: 2003).
  PWStatus (*getChartRecord)(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) = nullptr;
  // The number of series of the current chart's data (least: 0).
  int16_t (*seriesCount)() = nullptr;
  // Opens the data of a series: its row count; 0 or the failure (least: 2003).
  PWStatus (*openSeries)(int16_t series, int32_t* rows) = nullptr;
  // The number at a row (from 1) of an opened series; 0 with a finite value, else not a value
  // (least: 2003).
  PWStatus (*readSeriesValue)(int16_t series, int32_t row, double* value) = nullptr;
  // The chart that the table being built stands beside, 0 none; answers the one before (least:
  // nothing kept, 0).
  int16_t (*setLinkedTable)(int16_t chartId) = nullptr;
};

// The table stays the caller's; nil removes it.
void SetChartUtilityServices(const ChartUtilityServices* services);
const ChartUtilityServices& GetChartUtilityServices();

// A table chart (type 40) made from the current chart element of the current canvas port,
// placed on the page and linked with the element both ways; 1 on success, 0 on failure (the new
// chart is gone again and error 11 reported with the failure).
int16_t MakeTableFromElement();
// The maximum, minimum and smallest positive value of the current chart's data (-1e300, 1e300
// and 1e300 when nothing can be read); 0, or the first failure of the settings or the data.
PWStatus ComputeChartDataRange(ChartDataRange* range);
// Sets the count to 0 (no items); 0.
int16_t EmptyValueVector(int16_t* count);
// Codes 0 to 3 go to the current document bridge's status notice (0 without a bridge); any other
// code is answered unchanged and nothing is called.
int16_t NotifyDocumentBridge(int16_t code);
