/*
 * Changes no axis or chart state and reports success.
 */
#include "chart/engine/ternary_axes_seam.h"

PWStatus SetUpTernaryAxes() { return kStatusOK; }
