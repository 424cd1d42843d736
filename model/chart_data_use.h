#pragma once
// The cell ranges a chart draws from, as the core's chart glue asks for them, and the canvas
// model's data-link test: whether a sheet of a document holds cells in such ranges.
#include <cstdint>

#include "toolbox/pwml.h"

// A new handle of 16-byte ranges that the chart draws from, each a cell range as the data link
// takes it (int32 top row, left column, bottom row, right column): the rectangles of record 1 of
// the chart's block (key minus the chart id) of the data-link store as they stand; for a chart
// that draws from its whole sheet, one range: rows 0 to 32000, columns 0 to 255 as the link of
// the sheet narrows it to the cells in use. The sheet is looked up in the port's document, else
// the current one. Nil without a store, a block, a record, any range, a link to narrow through,
// or memory. The caller disposes it.
Handle GetChartDataRanges(GrafPtr port, Handle store, int16_t chartId, int16_t sheetId);

// 1 when the sheet (its link, in the port's document, else the current one) holds a cell of any
// kind in one of the handle's 16-byte ranges (the form above); 0 when it holds none, when the
// sheet has no link or the ranges are missing or empty.
int16_t SheetMeetsChartRanges(GrafPtr port, int16_t sheetId, Handle ranges);
