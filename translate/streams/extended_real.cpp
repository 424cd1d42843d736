#include "translate/streams/extended_real.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/bytes.h"

namespace PWIO {
namespace {

constexpr double kSmallestKept = 2e-300;
constexpr double kLargestKept = 1e300;
// From here on every double is an integer, and adding a half could round to the next one.
constexpr double kAllIntegers = 4503599627370496.0;  // 2^52
// The largest power of ten a double holds is 10^308.
constexpr int kLargestFinitePower = 308;
static_assert(std::numeric_limits<long double>::max_exponent10 > 330,
              "the smallest kept magnitudes are scaled in long double");

bool IsLittleEndian(const TranslationParams& p) {
  return p.GetByteOrder() == TranslationParams::kLittleEndian;
}

bool IsMemory(const TranslationParams& p) {
  return p.GetLayout() == TranslationParams::kLayoutMemory;
}

void CopyOrReverse(const uint8_t in[kExtendedBytes], uint8_t out[kExtendedBytes],
                   bool reverse) {
  if (reverse)
    std::reverse_copy(in, in + kExtendedBytes, out);
  else
    std::copy(in, in + kExtendedBytes, out);
}

}  // namespace

double DoubleFromExtended80(const uint8_t bytes[kExtendedBytes]) {
  uint8_t le[kExtendedBytes];
  std::memcpy(le, bytes, kExtendedBytes);
  pwbytes::ApplyZeroExponentWordRuleLE(le);
  return pwbytes::ExtendedFromBytesLE(le);
}

void Extended80FromDouble(double d, uint8_t bytes[kExtendedBytes]) {
  pwbytes::ExtendedToBytesLE(d, bytes);
}

double RoundHalfEven(double v) {
  // Integers already, or no number: truncating them to 64 bits would be undefined.
  if (!(std::fabs(v) < kAllIntegers)) return v;
  if (v > 0) {
    int64_t b = int64_t(v + 0.5);
    if ((b & 1) != 0 && v - double(b) == -0.5) --b;
    return double(b);
  }
  int64_t b = int64_t(v - 0.5);
  if ((b & 1) != 0 && v - double(b) == 0.5) ++b;
  return double(b);
}

double RoundToSignificant(double x, int32_t n) {
  const double magnitude = std::fabs(x);
  if (!(magnitude > kSmallestKept) || !(magnitude < kLargestKept)) return 0.0;
  const int32_t e = int32_t(RoundHalfEven(std::log10(magnitude)));
  const int16_t k = int16_t(n - e);
  if (k <= kLargestFinitePower) {
    const double g = std::pow(10.0, k);
    return RoundHalfEven(x * g) / g;
  }
  // Just above the smallest kept values 10^k is beyond a double. Two double steps would leave
  // about a third of the results one unit off the nearest double; long double holds 10^k.
  const long double g = std::pow(10.0L, k);
  return double(static_cast<long double>(RoundHalfEven(double(x * g))) / g);
}

void ConvertExtended(const TranslationParams& from, const TranslationParams& to,
                     const uint8_t in[kExtendedBytes], uint8_t out[kExtendedBytes]) {
  const bool reverse = IsLittleEndian(from) != IsLittleEndian(to);
  if (!IsMemory(from) && !IsMemory(to)) {
    CopyOrReverse(in, out, reverse);
  } else if (!IsMemory(from)) {
    CopyOrReverse(in, out, reverse);
    const double d = RoundToSignificant(DoubleFromExtended80(out), kExtendedDigits);
    pwbytes::PutF64LE(out, d);
  } else if (IsMemory(to)) {
    std::copy(in, in + kExtendedBytes, out);
  } else {
    const double d = RoundToSignificant(pwbytes::GetF64LE(in), kExtendedDigits);
    Extended80FromDouble(d, out);
    if (!IsLittleEndian(to)) std::reverse(out, out + kExtendedBytes);
  }
}

}  // namespace PWIO
