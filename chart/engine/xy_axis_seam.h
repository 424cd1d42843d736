#pragma once
// Which axis carries the x (which 0) or y (which 1) values of the current chart, until the chart
// types say it: the category axis 3 carries x, the value axis 1 carries y; 0 when that axis is
// not in use.
#include <cstdint>

int16_t GetXYAxis(int16_t which);
