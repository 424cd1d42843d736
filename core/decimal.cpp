/*
 * Turns a double into a sign, a digit string and a power of ten, and reads locale number text back
 * into a double. snprintf does the rounding for both styles; the digits are then collected without
 * the point and zeros at both ends are stripped.
 */
#include "core/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/intl.h"

void DoubleToDecimal(const DecimalForm& form, double value, DecimalRecord* out) {
  *out = DecimalRecord{};
  out->sign = std::signbit(value) ? 1 : 0;
  if (std::isnan(value) || std::isinf(value)) {
    out->digits[0] = std::isnan(value) ? 'N' : 'I';
    out->length = 1;
    return;
  }
  const double magnitude = std::fabs(value);
  if (magnitude == 0) {
    out->sign = 0;
    out->digits[0] = '0';
    out->length = 1;
    return;
  }
  char text[400];
  int exponent = 0;
  std::string digits;
  if (form.style == kDecimalFixed) {
    const int places = form.digits < 0 ? 0 : form.digits > 20 ? 20 : form.digits;
    // The largest double has 309 integer digits, so with a point and 20 places the text takes 330
    // characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.*f", places, magnitude);
    for (const char* p = text; *p; ++p)
      if (*p >= '0' && *p <= '9') digits += *p;
    exponent = -places;
  } else {
    const int significant = form.digits < 1 ? 1 : form.digits > 17 ? 17 : form.digits;
    std::snprintf(text, sizeof text, "%.*e", significant - 1, magnitude);
    char* e = std::strchr(text, 'e');
    for (const char* p = text; p < e; ++p)
      if (*p >= '0' && *p <= '9') digits += *p;
    // 1234.5 at 3 digits prints as 1.23e+03, giving digits 123 and exponent 3 - 2 = 1.
    exponent = std::atoi(e + 1) - (int(digits.size()) - 1);
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    out->digits[0] = '0';
    out->length = 1;
    out->exponent = 0;
    return;
  }
  digits.erase(0, first);
  // 12.50 at two places arrives as 1250 with exponent -2 and leaves as 125 with exponent -1.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // The record holds 20 digits; the excess is cut off, not rounded, and the exponent rises to keep
  // the magnitude.
  while (digits.size() > sizeof out->digits) {
    digits.pop_back();
    ++exponent;
  }
  std::memcpy(out->digits, digits.data(), digits.size());
  out->length = uint8_t(digits.size());
  out->exponent = int16_t(exponent);
}

int32_t ParseLocalNumber(const char* text, double* value) {
  const IntlRecord0* intl = CurrentIntlRecord0();
  const char point = intl && intl->decimalPt ? char(intl->decimalPt) : '.';
  std::string copy(text ? text : "");
  for (char& c : copy)
    if (c == point) c = '.';
  // Only decimal numbers: the C library would also take hexadecimal and named values.
  size_t usable = 0;
  while (usable < copy.size()) {
    const char c = copy[usable];
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E' ||
          c == ' ' || c == '\t'))
      break;
    ++usable;
  }
  const std::string number = copy.substr(0, usable);
  char* end = nullptr;
  const double v = std::strtod(number.c_str(), &end);
  if (end == number.c_str() || !std::isfinite(v)) return -1;
  *value = v;
  // Counted against the full text: with a decimal comma, 12,5 kg converts 4 of its 7 characters
  // and returns 3.
  return int32_t(copy.size() - size_t(end - number.c_str()));
}
