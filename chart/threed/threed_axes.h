#pragma once
// The box-edge axes of a 3D chart: the twelve edges of the box with their ticks, made from the
// walls of the set-up.
#include "chart/threed/threed_frame.h"
#include "core/status.h"

PWStatus Make3DAxes(const Walls3D& walls);
