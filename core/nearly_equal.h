#pragma once
// The chart engine's equality of doubles: a relative difference below 1e-8, or, against 0, a
// magnitude below 1e-300.
#include <cmath>

inline bool NearlyEqual(double a, double b) {
  if (b != 0) return std::fabs((b - a) / b) < 1e-8;
  return std::fabs(a) < 1e-300;
}
