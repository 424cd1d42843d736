#pragma once
// Two small stores in a chart's settings store that code outside the chart types reads: the
// numbered pictures that pictographs and custom symbols draw (block -147), and the page
// positions of the major ticks of axes 1 to 4 measured from the chart frame (block -262).
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kChartPictureBlock = -147;
inline constexpr int16_t kAxisTickPositionsBlock = -262;
inline constexpr int16_t kLastChartPicture = 255;

// Picture n of the current chart's list and its size; valid until the store next changes.
const char* FindChartPicture(int16_t n, int32_t* size);
// A copy of picture n, or nil (also for n = 0).
Handle GetChartPicture(int16_t n);
// Stores a copy under the first free number from 1 and answers it; 0 when all 255 are taken or
// the store fails.
int16_t AddChartPicture(Handle picture);
// Frees number n of the current chart's list; an absent one is no error.
PWStatus RemoveChartPicture(int16_t n);

// Whether a chart of the type keeps tick positions: the types with ordinary value and category
// axes.
int16_t HasAxisTickPositions(int16_t type);
// A copy of the axis' positions for such a type, else nil.
Handle GetAxisTickPositions(int16_t axis);
// Writes the positions of every axis in use from the current chart's tick lists; an axis not in
// use keeps what an earlier build stored. 4022 on memory.
PWStatus StoreAxisTickPositions();
