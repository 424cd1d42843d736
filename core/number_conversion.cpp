/*
 * Converts between text, a decimal record (sign, digit string, power of ten) and doubles, and
 * supplies the arithmetic this needs. str2dec reads text into the record, dec2num turns the record
 * into a double and num2dec goes the other way, with PowerInt giving the powers of ten. Apart from
 * these, it answers for the Toolbox's low-memory values, which are filled in on first use, and
 * gives fixed answers for some Toolbox calls.
 */
#include "core/number_conversion.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "platform/bytes.h"

QDGlobals qd = {};

namespace {

struct LowMemory {
  unsigned char apName[32];
  int16_t menuBarHeight;
  int16_t keyThresh;
  int16_t keyRepThresh;
  int16_t crsrBusy;
  int16_t resErr;
};

int16_t gLowMemorySet = 0;
LowMemory gLowMemory;
uint32_t* gCurrentPortAddress = nullptr;

void EnsureLowMemory() {
  if (gLowMemorySet) return;
  gLowMemory = LowMemory{};
  static const char kName[] = "PW5.exe";
  // A Pascal string: byte 0 holds the length and the characters follow without a terminator.
  gLowMemory.apName[0] = uint8_t(sizeof kName - 1);
  std::memcpy(gLowMemory.apName + 1, kName, sizeof kName - 1);
  gLowMemory.resErr = -1;
  gLowMemorySet = 1;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Byte 0 of sig holds the count; digits beyond kDecimalDigits are dropped without rounding.
void SetDigits(DecimalNumber* d, const std::string& digits) {
  const size_t n = digits.size() > size_t(kDecimalDigits) ? size_t(kDecimalDigits) : digits.size();
  d->sig[0] = uint8_t(n);
  std::memcpy(d->sig + 1, digits.data(), n);
}

std::string Digits(const DecimalNumber* d) {
  return std::string(reinterpret_cast<const char*>(d->sig + 1), d->sig[0]);
}

// Rounds the digit string to keep digits, carrying leftwards; exp follows what is dropped.
void RoundDigits(std::string* digits, int16_t* exp, int keep) {
  // keep must not be negative. A carry out of the first digit leaves keep + 1 digits: "999" kept
  // to 2 becomes "100" with exp raised by 1, still 1000.
  const int n = int(digits->size());
  if (keep >= n) return;
  const bool up = (*digits)[size_t(keep)] >= '5';
  digits->resize(size_t(keep));
  *exp = int16_t(*exp + (n - keep));
  if (!up) return;
  int i = keep - 1;
  for (; i >= 0; --i) {
    if ((*digits)[size_t(i)] == '9') {
      (*digits)[size_t(i)] = '0';
    } else {
      ++(*digits)[size_t(i)];
      break;
    }
  }
  if (i < 0) digits->insert(digits->begin(), '1');
}

}  // namespace

void SetUpCoreQDGlobals() {
  EnsureLowMemory();
  pwml_InitGraf(&qd.thePort);
  std::memcpy(&qd, &_qd, sizeof qd);
  // Null until this has run, and so is the answer of LMGetCurrentPortAddress.
  gCurrentPortAddress = &qd.thePort;
}

const unsigned char* LMGetApName() {
  EnsureLowMemory();
  return gLowMemory.apName;
}
int16_t LMGetMBarHeight() {
  EnsureLowMemory();
  return gLowMemory.menuBarHeight;
}
int16_t LMGetKeyThresh() {
  EnsureLowMemory();
  return gLowMemory.keyThresh;
}
int16_t LMGetKeyRepThresh() {
  EnsureLowMemory();
  return gLowMemory.keyRepThresh;
}
int16_t LMGetCrsrBusy() {
  EnsureLowMemory();
  return gLowMemory.crsrBusy;
}
int16_t LMGetResErrorValue() {
  EnsureLowMemory();
  return gLowMemory.resErr;
}
uint32_t* LMGetCurrentPortAddress() {
  EnsureLowMemory();
  return gCurrentPortAddress;
}

Boolean TrackGoAway(GrafPtr, Point) { return true; }
Boolean TrackBox(GrafPtr, Point, int16_t) { return true; }
int32_t SetCurrentA5() { return 0; }
int32_t SetA5(int32_t) { return 0; }
int16_t CompareString(const unsigned char*, const unsigned char*, Handle) { return 0; }
void SystemClick(const EventRecord*, GrafPtr) {}
int16_t DecStubOne() { return 1; }
double FloatZeroStub() { return 0.0; }

// The index counts from 1 and is moved to the first character not taken. validPrefix becomes 0
// when no digit was found, 1 when only zeros were, 2 once a non-zero digit was. "0.0050" gives the
// digits "5" with exp -3.
void str2dec(const unsigned char* text, int16_t* index, DecimalNumber* d, int16_t* validPrefix) {
  *d = DecimalNumber{};
  const int length = text ? text[0] : 0;
  int i = *index < 1 ? 1 : *index;
  int16_t prefix = 0;
  while (i <= length && text[i] < '!') ++i;
  if (i <= length && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') d->sgn = 1;
    ++i;
  }
  std::string digits;
  int32_t exp = 0;
  bool point = false;
  for (; i <= length; ++i) {
    const unsigned char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    if (digits.empty() && c == '0') {
      if (prefix == 0) prefix = 1;
      if (point) --exp;  // a zero after the point still moves the first digit down
      continue;
    }
    prefix = 2;
    // Past the capacity a digit before the point still raises the exponent, so the size of the
    // number is kept; one after the point is dropped.
    if (digits.size() < size_t(kDecimalDigits)) {
      digits += char(c);
      if (point) --exp;
    } else if (!point) {
      ++exp;
    }
  }
  if (digits.empty()) {
    digits = "0";
    exp = 0;
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exp;
  }
  if (i <= length && (text[i] == 'e' || text[i] == 'E')) {
    int j = i + 1;
    int sign = 1;
    if (j <= length && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') sign = -1;
      ++j;
    }
    // Without a digit after it the "e" is not part of the number, and the index stays on it.
    if (j <= length && IsDigit(text[j])) {
      int32_t value = 0;
      while (j <= length && IsDigit(text[j])) {
        const int32_t next = value * 10 + (text[j] - '0');
        if (next > 32767) break;
        value = next;
        ++j;
      }
      while (j <= length && IsDigit(text[j])) ++j;  // beyond the range: the rest is still taken
      exp += sign * value;
      i = j;
    }
  }
  // For "0e999" dec2num would otherwise multiply 0 by an infinite power of ten and get a NaN.
  if (digits == "0") exp = 0;
  if (exp > 32767) exp = 32767;
  if (exp < -32768) exp = -32768;
  d->exp = int16_t(exp);
  SetDigits(d, digits);
  *index = int16_t(i);
  *validPrefix = prefix;
}

double dec2num(const DecimalNumber* d) {
  const std::string digits = Digits(d);
  // "I" and "N" are the marks num2dec writes for infinity and NaN.
  if (!digits.empty() && digits[0] == 'I')
    return d->sgn ? -std::numeric_limits<double>::infinity()
                  : std::numeric_limits<double>::infinity();
  if (!digits.empty() && digits[0] == 'N') return MakeNaN(0);
  double value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  int32_t exp = d->exp;
  if (exp < 0) {
    // Takes part of a negative exponent off the digits first, so that a smaller power remains: 15
    // digits with exp -320 take 14 steps and leave -306, which PowerInt can still reach. At -309
    // or below 10 to that power overflows, PowerInt gives 0 and so does the result.
    const int32_t steps = std::min<int32_t>(-exp, int32_t(digits.size()) - 1);
    for (int32_t k = 0; k < steps; ++k) value /= 10;
    exp += steps;
  }
  // Dividing by an exact power of ten rounds once; multiplying by its inexact reciprocal makes
  // 0.3 into 0.30000000000000004.
  if (exp < 0 && exp > -309)
    value /= PowerInt(10, -exp);
  else
    value *= PowerInt(10, exp);
  return d->sgn == 1 ? -value : value;
}

void num2dec(const DecForm* form, double x, DecimalNumber* d) {
  *d = DecimalNumber{};
  // Each of the three exits has to restore this environment, or the caller would go on with its
  // floating-point exceptions masked.
  fenv_t saved;
  std::feholdexcept(&saved);  // all exceptions masked for the conversion
  if (std::isinf(x) || std::isnan(x)) {
    SetDigits(d, std::isinf(x) ? "I" : "N");
    d->sgn = std::signbit(x) ? 1 : 0;
    std::fesetenv(&saved);
    return;
  }
  if (x == 0) {
    SetDigits(d, "0");
    std::fesetenv(&saved);
    return;
  }
  d->sgn = x < 0 ? 1 : 0;
  const double magnitude = std::fabs(x);
  int32_t e = int32_t(std::floor(std::log10(magnitude)));
  double q = magnitude / PowerInt(10, e);
  if (q >= 10) {
    q = 1.0;
    ++e;
  } else if (q < 1) {  // log10 rounded up across a power of ten
    q *= 10;
    --e;
  }
  // Two halves of nine digits each fit a 32-bit long. 1.5 gives "150000000" and "000000000" with
  // exp -17, and after rounding and stripping zeros "15" with exp -1.
  const double scaled = q * 1e8;
  const double whole = std::floor(scaled);
  long fraction = long((scaled - whole + 5e-10) * 1e9);
  if (fraction > 999999999) fraction = 999999999;
  char text[40];
  std::snprintf(text, sizeof text, "%09ld%09ld", long(whole), fraction);
  std::string digits(text);
  int16_t exp = int16_t(e - (int32_t(digits.size()) - 1));
  // Rounded, not cut, to 15 digits: a cut turns 0.3 (2.99999999999999988...e-1) into
  // 0.299999999999999.
  RoundDigits(&digits, &exp, 15);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exp;
  }
  if (form) {
    const int n = int(digits.size());
    if (form->style == kFixedDecimal) {
      // 1.256 to 2 places is "1256" with exp -3, so keep is 4 - 3 + 2 = 3 and the result "126"
      // with exp -2. For 0.006 keep is 0, and the first digit alone decides between 0.01 and 0.
      const int keep = n + exp + form->digits;  // digits up to the last place kept
      if (keep == 0) {
        digits = digits[0] >= '5' ? "1" : "0";
        exp = int16_t(-form->digits);
      } else if (keep < 0) {
        digits = "0";
      } else {
        RoundDigits(&digits, &exp, keep);
      }
      // Drops the sign too, so that -0.001 to 2 places does not become a negative zero.
      if (digits == "0") {
        exp = 0;
        d->sgn = 0;
      }
    } else {
      const int keep = form->digits < 1 ? 1 : form->digits;
      RoundDigits(&digits, &exp, keep);
      if (digits.size() > size_t(keep)) {
        digits.pop_back();  // a carry out of the first digit leaves one place too many
        ++exp;
      }
    }
    while (digits.size() > 15) {
      digits.pop_back();
      ++exp;
    }
  }
  d->exp = exp;
  SetDigits(d, digits);
  std::fesetenv(&saved);
}

double Log2(double x) {
  // Written as a negation so that a NaN is caught along with zero and negative numbers.
  if (!(x > 0)) return MakeNaN(0);
  return std::log(x) / std::log(2.0);
}

// Works on the magnitude, so both signs round alike: 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double x) {
  const double r = std::floor(std::fabs(x) + 0.5);
  return x < 0 ? -r : r;
}

double PowerInt(double x, int32_t n) {
  const double inf = std::numeric_limits<double>::infinity();
  if (n == 0) return (x == 0 || std::isinf(x)) ? MakeNaN(0) : 1.0;
  if (x == 0) {
    if (n > 0) return 0.0;
    return (std::signbit(x) && (n & 1)) ? -inf : inf;
  }
  if (std::isinf(x)) {
    if (n <= 0) return (x < 0 && (n & 1)) ? -0.0 : 0.0;
    return (x < 0 && !(n & 1)) ? inf : x;
  }
  double base = x;
  uint32_t m;
  if (n == std::numeric_limits<int32_t>::min()) {
    // The magnitude of the lowest int32_t cannot be negated, so 2^31 is split: x squared, raised
    // to 2^30.
    base = x * x;
    m = 1u << 30;
  } else {
    m = uint32_t(n < 0 ? -n : n);
  }
  double result = 1.0;
  // Squares base once per bit of m and multiplies in those whose bit is set: 10^5 (binary 101) is
  // 10 * 10^4.
  while (m) {
    if (m & 1) result *= base;
    m >>= 1;
    if (m) base *= base;
  }
  if (n < 0) return std::isinf(result) ? 0.0 : 1.0 / result;
  return result;
}

bool IsInfinite(double x) { return std::isinf(x); }

int16_t NaNCode(double x) {
  if (!std::isnan(x)) return 0;
  uint64_t bits;
  std::memcpy(&bits, &x, 8);
  // The same eight bits MakeNaN fills. A NaN of code 0 gives the same answer as an ordinary
  // number.
  return int16_t((bits >> 43) & 0xFF);
}

int16_t SignBit(double x) { return std::signbit(x) ? 1 : 0; }

double MakeNaN(int16_t code) {
  // The constant alone is a quiet NaN; the code goes in below the quiet bit, cut to its low eight
  // bits.
  const uint64_t bits = 0x7FF8000000000000ull | (uint64_t(uint8_t(code)) << 43);
  double x;
  std::memcpy(&x, &bits, 8);
  return x;
}

double MakeInfinity(int16_t sign) {
  return sign == 1 ? -std::numeric_limits<double>::infinity()
                   : std::numeric_limits<double>::infinity();
}
