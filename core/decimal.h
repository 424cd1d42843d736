#pragma once
// Decimal conversions of the core: a double as a decimal record, and number text read with the
// locale's decimal point.
#include <cstdint>

struct DecimalRecord {
  uint8_t sign = 0;       // nonzero for a negative value
  int16_t exponent = 0;   // power of ten of the last digit
  uint8_t length = 0;     // digit count
  char digits[20] = {};   // ASCII digits; "I" infinity, "N" not a number
};

struct DecimalForm {
  uint8_t style = 0;  // kDecimalFloating or kDecimalFixed
  int16_t digits = 15;
};
inline constexpr uint8_t kDecimalFloating = 0;
inline constexpr uint8_t kDecimalFixed = 1;

// Floating: digits significant digits (1 to 17); fixed: digits places after the point. Trailing
// zeros are kept only where the form asks for them; zero gives the single digit "0".
void DoubleToDecimal(const DecimalForm& form, double value, DecimalRecord* out);

// The number of characters not converted (0 when the whole text is a number), or -1 when no
// number was read or it is not finite. The locale's decimal point is read as a full stop.
int32_t ParseLocalNumber(const char* text, double* value);
