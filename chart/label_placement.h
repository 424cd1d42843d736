#pragma once
// A chart text object placed so that it reads along a line from one page point toward another,
// at a distance from the first point and turned by a further multiple of 90 degrees. The object's
// geometry holds the unturned text box; its label text record gives the baseline.
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"

// Turns the label by 180 degrees when the line runs leftwards (or straight down), so that it
// still reads left to right.
PWStatus PlaceLabelAlongLine(int16_t index, LPoint from, LPoint toward, int32_t distance, int32_t angle);
PWStatus PlaceLabelAtAngle(int16_t index, LPoint from, LPoint toward, int32_t distance, int32_t angle,
                           int32_t flip);
// The same with a reading direction of the caller's (sine and cosine of the text's baseline); the
// anchor still lies the distance along the line.
PWStatus PlaceLabelInDirection(int16_t index, LPoint from, LPoint toward, int32_t distance, int32_t angle,
                               int32_t flip, double sine, double cosine);
// The point turned about the pivot, coordinates truncated toward zero.
LPoint RotatePointAbout(LPoint point, LPoint pivot, double sine, double cosine);
