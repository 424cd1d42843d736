#pragma once
// The thickness of a pie drawn with depth (chart flag 0x800): the visible outer sides (skirts)
// and radial side walls of the wedges as filled polygons, and an order of all of them in which
// the nearer parts are drawn over the farther ones.
#include <cstdint>

#include "core/status.h"

struct PieBuildContext;

inline constexpr int16_t kPieSkirtRecordId = 320;  // read as (-320, point, series)
inline constexpr int16_t kPieWallRecordId = 35;    // read as (-35, point, series)
inline constexpr int16_t kPieDepthPlaceholderId = 323;

// Run after the labels and before the doughnut hole. Without the depth flag, or with both depth
// offsets 0 (a flat pie has no sides), it makes nothing and answers 0.
PWStatus MakePieDepth(PieBuildContext* context);
