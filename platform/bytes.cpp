#include "platform/bytes.h"

#include <cmath>
#include <limits>

namespace pwbytes {

void ExtendedToBytesBE(double d, uint8_t out[10]) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  uint16_t sign = (bits >> 63) ? 0x8000 : 0;
  int exp = int((bits >> 52) & 0x7FF);
  uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint16_t se;
  uint64_t mant;
  if (exp == 0 && frac == 0) {
    se = sign;
    mant = 0;
  } else if (exp == 0x7FF) {
    se = sign | 0x7FFF;
    mant = (uint64_t(1) << 63) | (frac << 11);
  } else if (exp == 0) {
    // Subnormal double: normalise, the extended format has room for it.
    int shift = 0;
    while (!(frac & (uint64_t(1) << 52))) {
      frac <<= 1;
      ++shift;
    }
    se = sign | uint16_t(1 - 1023 - shift + 16383);
    mant = frac << 11;
  } else {
    se = sign | uint16_t(exp - 1023 + 16383);
    mant = (uint64_t(1) << 63) | (frac << 11);
  }
  PutU16BE(out, se);
  PutU64BE(out + 2, mant);
}

double ExtendedFromBytesBE(const uint8_t in[10]) {
  uint16_t se = GetU16BE(in);
  uint64_t mant = GetU64BE(in + 2);
  bool neg = se & 0x8000;
  int exp = se & 0x7FFF;
  double r;
  if (exp == 0x7FFF) {
    r = (mant << 1) ? std::numeric_limits<double>::quiet_NaN()
                    : std::numeric_limits<double>::infinity();
  } else if (mant == 0) {
    r = 0.0;
  } else {
    // long double holds the full 64-bit mantissa here, so the value is rounded to double once.
    r = double(std::ldexp(static_cast<long double>(mant), exp - 16383 - 63));
  }
  return neg ? -r : r;
}

}  // namespace pwbytes
