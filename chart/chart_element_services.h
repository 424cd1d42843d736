#pragma once
// The chart engine's part of the chart elements' clicks, drags and format changes, put in the
// object engine's table. The program and the tests' start install it before the core starts.
#include <cstdint>

#include "toolbox/pwml.h"

void InstallChartElementServices();

// The part id a chart type keeps the format of a part under: the band boxes of a colour band
// legend (part 88) are formatted as the bands, element 68, or 21 on the density charts (types 75
// and 76); every other part is itself.
int16_t MapPartIdForChartType(int16_t chartType, int16_t part);
// The line settings (pattern, colours, width and line flags) of the element at index given to
// every other element of the sub-list with its part id and sub id: its siblings of one series.
void CopyPartLineToSiblings(GrafPtr port, Handle subList, int16_t index);
// A format change that needs the chart rebuilt marks the current chart's settings dirty (the next
// build makes every object again); one done in place changes nothing.
void SetFormatRebuild(bool rebuild);
// The engine's part override flag 0x20.
bool PartOverrideFlag();
// The sub id the engine holds for a corner drag: the size key sample that carries the key's
// handle (the key word of the current chart, GetSizeKeyWord); 0 or less: none.
int16_t CurrentElementSubId();
// The kind bits of an axis's tick labels (0x4 numeric values, 0x8 series names) in its record's
// flags: how the options of the axis line element (part 2, sub id the axis) open. 0 when absent.
int16_t AxisLabelKindFlags(int16_t axis);
