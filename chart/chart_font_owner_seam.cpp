/*
 * Placeholder that reports no record as walked, whatever its arguments.
 */
#include "chart/chart_font_owner_seam.h"

bool WalkOwnedChartFonts(Handle, int16_t, int16_t, bool) { return false; }
