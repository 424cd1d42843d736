#pragma once
// The legend of the colour band chart types (filled contour, filled surface and density charts):
// a band of the level colours with their values, made from legend record 96 and the level axis
// (-2/5). Until the colour band charts build it, it makes nothing and answers 0.
#include "core/status.h"

PWStatus MakeColourBandLegend();
