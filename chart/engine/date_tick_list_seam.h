#pragma once
// The tick list of a date axis, until the date axis scaling exists: no list, 2000.
#include "chart/axis_record.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

PWStatus BuildDateTickList(const AxisRecord* axis, Handle* list);
