/*
 * Gives fixed answers only: both queries return false, SpiderPointValue leaves its output
 * unwritten, and each point is (0, 0).
 */
#include "chart/types/polar_seam.h"

bool SetupPolarContext() { return false; }
LPoint PolarValueToPoint(double, double) { return LPoint{0, 0}; }
bool SpiderPointValue(int16_t, int16_t, double*) { return false; }
