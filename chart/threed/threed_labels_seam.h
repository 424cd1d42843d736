#pragma once
// The tick labels and titles of the 3D box until they are built: they make nothing and answer 0.
#include "core/status.h"

PWStatus Make3DTickLabels();
PWStatus Make3DPageTickLabels();
