#pragma once
// The rules behind the Chart menu of the document view: which chart types take an overlay or a
// depth, and which axis sheet each axis command opens for a chart type.
#include <cstdint>

#include "platform/win32/types.h"

bool ChartTypeAcceptsOverlay(int32_t chartType);
bool ChartTypeAcceptsDepth(int32_t chartType);

// The axis sheet of an axis command: the axis kind, its position (1 vertical, 3 horizontal, 5
// depth, or a radar axis number) and the caption's string id; open false when the command opens
// nothing for the type.
struct AxisSheetChoice {
  bool open = false;
  int32_t kind = 0;
  int32_t position = 0;
  int32_t caption = 0;
};
// horizontal: bit 0x20 of the chart's main record, which exchanges positions 1 and 3.
AxisSheetChoice ChooseAxisSheet(UINT command, int32_t chartType, bool horizontal);
