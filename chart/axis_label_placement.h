#pragma once
// The placement of the labels of each axis against the plot frame and against each other:
// automatic labels (mode 5) that overlap their neighbours are placed again with mode 4, and
// labels of a fixed mode other than 1 are placed by that mode.
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kLabelKindCount = 6;
inline constexpr int16_t kPlacementAutomatic = 5;
inline constexpr int16_t kPlacementOverlapping = 4;
inline constexpr int16_t kPlacementAsMade = 1;
inline constexpr int32_t kOverlapSlack = 1024;  // 4 points each side

// The label kinds at positions first to last of -43, -44, -69, -130, -242, -317.
PWStatus PlaceAxisLabels(int16_t first, int16_t last);
// The band between a label and the plot frame, and the side code MakeElementLabel takes.
void LabelReference(const LRect* label, const LRect* frame, int16_t axis, bool firstOfPair, LRect* reference,
                    int16_t* side);
