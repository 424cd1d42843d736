#pragma once
// The 10-byte real fields of records: an IEEE double in the first eight bytes in memory images,
// an 80-bit extended real in files. Every crossing between the two rounds to 13 digits, so that
// values survive repeated saving and loading unchanged.
#include <cstdint>

#include "translate/streams/translation_params.h"

namespace PWIO {

inline constexpr int kExtendedBytes = 10;
inline constexpr int kExtendedDigits = 13;

// Ten bytes of an extended real in little-endian order to the nearest double (ties to even,
// subnormals kept, too large to infinity).
double DoubleFromExtended80(const uint8_t bytes[kExtendedBytes]);
// The exact extended real of a double, in little-endian order.
void Extended80FromDouble(double d, uint8_t bytes[kExtendedBytes]);

// x with n - e decimals, e its decimal exponent rounded; 0 for |x| <= 2e-300, |x| >= 1e300
// and NaN.
double RoundToSignificant(double x, int32_t n);
// The nearest integer, halves to the even neighbour.
double RoundHalfEven(double v);

// Ten bytes of one field from the layout and byte order of `from` to those of `to`.
void ConvertExtended(const TranslationParams& from, const TranslationParams& to,
                     const uint8_t in[kExtendedBytes], uint8_t out[kExtendedBytes]);

}  // namespace PWIO
