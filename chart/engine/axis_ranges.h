#pragma once
// The ranges of every shown axis of the current chart before its objects are made.
#include <cstdint>

int16_t SetUpAxisRanges(int16_t option);
