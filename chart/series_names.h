#pragma once
// The name of a series of the current chart: its series-name cell, or a default name made of a
// fixed text and the series number.
#include <cstdint>

// Always 1. Every copy is bounded by length (characters, terminator included); a 256-character
// buffer takes a cell's 255 characters whole.
int16_t GetSeriesName(int16_t n, char16_t* buffer, int32_t length);
void GetDefaultSeriesName(int16_t n, char16_t* buffer, int32_t length);
// The name cell of series n among the series-name cells of a chart type.
int32_t SeriesNameCellIndex(int16_t chartType, int16_t n);
