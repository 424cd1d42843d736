#pragma once
// The record a canvas window fills when one of its charts changes; its view hands it on to the
// navigator, which keeps a copy. The views fill it byte by byte, so the layout is fixed.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ChartEventRecord {
  int32_t code;          // 2 title changed, 4 deleted, 7 comment changed, ...
  int16_t value1;
  int16_t value2;
  int16_t chartRef;      // the chart's place in the canvas's chart table
  int16_t canvasId;      // the canvas id, or for a slide the canvas index
  int16_t sheetNumber;   // the data sheet the chart draws
  int16_t chartId;
  int32_t long1;
  int32_t long2;
  char16_t chartName[256];  // the last always zero
};
#pragma pack(pop)

static_assert(sizeof(ChartEventRecord) == 536);
static_assert(offsetof(ChartEventRecord, value1) == 4);
static_assert(offsetof(ChartEventRecord, chartRef) == 8);
static_assert(offsetof(ChartEventRecord, canvasId) == 10);
static_assert(offsetof(ChartEventRecord, sheetNumber) == 12);
static_assert(offsetof(ChartEventRecord, chartId) == 14);
static_assert(offsetof(ChartEventRecord, long1) == 16);
static_assert(offsetof(ChartEventRecord, chartName) == 24);
