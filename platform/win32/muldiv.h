#pragma once
// MulDiv: number * numerator / denominator through a 64-bit product, rounded to the nearest
// integer (halves away from zero); -1 for a zero denominator or a result outside 32 bits.
#include <cstdint>

#include "platform/win32/types.h"

inline int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = int64_t(number) * numerator;
  int64_t d = denominator;
  if (d < 0) {
    d = -d;
    product = -product;
  }
  const int64_t q = product >= 0 ? (product + d / 2) / d : -((-product + d / 2) / d);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int(q);
}
