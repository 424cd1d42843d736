/*
 * Follows a number along the path from text to decimal record to double and back. str2dec parses a
 * length-prefixed string into sign, digits and exponent, dec2num turns such a record into a
 * double, and num2dec goes the other way under an optional format. Sig and Dec bridge C strings
 * and the record's counted digits so that the tables stay readable. The remaining tests pin edge
 * results of powers, logs, rounding and NaN or infinity makers, and the fixed answers of the
 * low-memory calls.
 */
#include "core/number_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// sig[0] is the digit count and the digits start at sig[1], so the length is passed rather than
// looked for.
std::string Sig(const DecimalNumber& d) {
  return std::string(reinterpret_cast<const char*>(d.sig + 1), d.sig[0]);
}

// The digits count as a whole number scaled by ten to exp: Dec(1, 1, "125") is -125 * 10 = -1250.
// The string must fit in sig, as no length is checked here.
DecimalNumber Dec(int8_t sgn, int16_t exp, const char* digits) {
  DecimalNumber d;
  d.sgn = sgn;
  d.exp = exp;
  d.sig[0] = uint8_t(std::strlen(digits));
  std::memcpy(d.sig + 1, digits, d.sig[0]);
  return d;
}

// In the first row 12.500 is 12500 with exponent -3; dropping two trailing zeros gives 125 and -1,
// and e2 raises that to 1. The text has 13 characters, so the 1-based index ends at 14.
TEST(NumberConversion, TextToDecimal) {
  const struct {
    const char* text;
    int8_t sgn;
    const char* sig;
    int16_t exp;
    // In these rows 0 goes with no number found, 1 with a zero and 2 with a nonzero number.
    int16_t prefix;
    int16_t end;  // index past the last character taken
  } cases[] = {
      {"  -0012.500e2", 1, "125", 1, 2, 14},
      {"+7", 0, "7", 0, 2, 3},
      {"0.005", 0, "5", -3, 2, 6},
      {"000", 0, "0", 0, 1, 4},
      {"abc", 0, "0", 0, 0, 1},
      {"12e", 0, "12", 0, 2, 3},          // the letter without digits is not taken
      {"12E-3x", 0, "12", -3, 2, 6},
      {"1200", 0, "12", 2, 2, 5},
      {"1.5.2", 0, "15", -1, 2, 4},       // one point only
  };
  for (const auto& c : cases) {
    unsigned char text[64];
    text[0] = uint8_t(std::strlen(c.text));
    std::memcpy(text + 1, c.text, text[0]);
    // No row expects a prefix of -1, so a prefix left unwritten fails the test.
    int16_t index = 1, prefix = -1;
    DecimalNumber d;
    str2dec(text, &index, &d, &prefix);
    EXPECT_EQ(d.sgn, c.sgn) << c.text;
    EXPECT_EQ(Sig(d), c.sig) << c.text;
    EXPECT_EQ(d.exp, c.exp) << c.text;
    EXPECT_EQ(prefix, c.prefix) << c.text;
    EXPECT_EQ(index, c.end) << c.text;
  }
}

// Digits beyond kDecimalDigits are dropped and each adds one to the exponent: 40 digits with
// exponent 4 means 36 were kept. How the last kept digit is rounded is not checked.
TEST(NumberConversion, LongSignificandsRaiseTheExponent) {
  std::string digits(40, '7');
  unsigned char text[64];
  text[0] = uint8_t(digits.size());
  std::memcpy(text + 1, digits.data(), digits.size());
  int16_t index = 1, prefix = 0;
  DecimalNumber d;
  str2dec(text, &index, &d, &prefix);
  EXPECT_EQ(d.sig[0], kDecimalDigits);
  EXPECT_EQ(d.exp, 4);
}

TEST(NumberConversion, DecimalToDouble) {
  // The cast lets the address of a temporary be taken; it lives until the whole expression, call
  // included, is done.
  EXPECT_EQ(dec2num(&(const DecimalNumber&)Dec(0, 0, "0")), 0.0);
  const DecimalNumber a = Dec(1, 1, "125");
  EXPECT_EQ(dec2num(&a), -1250.0);
  const DecimalNumber b = Dec(0, -1, "1");
  EXPECT_EQ(dec2num(&b), 0.1);
  const DecimalNumber c = Dec(0, -3, "12345");
  EXPECT_EQ(dec2num(&c), 12.345);
  const DecimalNumber inf = Dec(1, 0, "I");
  EXPECT_EQ(dec2num(&inf), -std::numeric_limits<double>::infinity());
}

TEST(NumberConversion, DoubleToDecimal) {
  const struct {
    double x;
    // With no form, up to 15 significant digits are kept and trailing zeros go. kFixedDecimal
    // counts places after the point, kFloatDecimal significant digits, and both keep trailing
    // zeros: 9.996 to two places is "1000" with exponent -2.
    const DecForm* form;
    int8_t sgn;
    const char* sig;
    int16_t exp;
  } cases[] = {
      {0.1, nullptr, 0, "1", -1},
      {-1234.5, nullptr, 1, "12345", -1},
      {0.0, nullptr, 0, "0", 0},
      {1e300, nullptr, 0, "1", 300},
      {1.0 / 3.0, nullptr, 0, "333333333333333", -15},
      {0.3, nullptr, 0, "3", -1},
      {2.0 / 3.0, nullptr, 0, "666666666666667", -15},
      {123.456, new DecForm{kFixedDecimal, 2}, 0, "12346", -2},
      {0.0049, new DecForm{kFixedDecimal, 2}, 0, "0", 0},
      {0.005, new DecForm{kFixedDecimal, 2}, 0, "1", -2},
      {0.0007, new DecForm{kFixedDecimal, 2}, 0, "0", 0},
      {9.996, new DecForm{kFixedDecimal, 2}, 0, "1000", -2},
      {9.96, new DecForm{kFloatDecimal, 2}, 0, "10", 0},
      {123456.0, new DecForm{kFloatDecimal, 3}, 0, "123", 3},
      {std::numeric_limits<double>::infinity(), nullptr, 0, "I", 0},
      {-std::numeric_limits<double>::quiet_NaN(), nullptr, 1, "N", 0},
  };
  for (const auto& c : cases) {
    DecimalNumber d;
    num2dec(c.form, c.x, &d);
    EXPECT_EQ(d.sgn, c.sgn) << c.x;
    EXPECT_EQ(Sig(d), c.sig) << c.x;
    EXPECT_EQ(d.exp, c.exp) << c.x;
    // Each row owns its form; deleting a null one does nothing.
    delete c.form;
  }
}

// Equality is exact because each value has at most 15 significant digits, which num2dec keeps
// without a form. One third would not come back the same.
TEST(NumberConversion, RoundTripsThroughDecimals) {
  for (double x : {0.1, 0.3, 2.5, -17.25, 1e20, 123456789012345.0}) {
    DecimalNumber d;
    num2dec(nullptr, x, &d);
    EXPECT_EQ(dec2num(&d), x) << x;
  }
}

// A zero exponent on 0 or infinity gives NaN, where std::pow gives 1, and Log2(0) gives NaN, not
// minus infinity. The smallest int32 exponent is tried because its negation does not fit in an
// int32.
TEST(NumberConversion, PowersLogsAndRounding) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(PowerInt(2, 10), 1024.0);
  EXPECT_EQ(PowerInt(2, -2), 0.25);
  EXPECT_EQ(PowerInt(10, 0), 1.0);
  EXPECT_TRUE(std::isnan(PowerInt(0, 0)));
  EXPECT_TRUE(std::isnan(PowerInt(inf, 0)));
  EXPECT_EQ(PowerInt(0, 3), 0.0);
  EXPECT_EQ(PowerInt(-0.0, -3), -inf);
  EXPECT_EQ(PowerInt(0, -2), inf);
  EXPECT_EQ(PowerInt(inf, -1), 0.0);
  EXPECT_EQ(PowerInt(10, -400), 0.0);
  EXPECT_EQ(PowerInt(1, std::numeric_limits<int32_t>::min()), 1.0);
  EXPECT_EQ(PowerInt(2, std::numeric_limits<int32_t>::min()), 0.0);
  EXPECT_TRUE(std::isnan(Log2(0)));
  EXPECT_TRUE(std::isnan(Log2(-1)));
  EXPECT_EQ(Log2(8), 3.0);
  EXPECT_EQ(RoundHalfAway(2.5), 3.0);
  EXPECT_EQ(RoundHalfAway(-2.5), -3.0);
  EXPECT_EQ(RoundHalfAway(-2.4), -2.0);
}

TEST(NumberConversion, ClassificationAndMakers) {
  EXPECT_TRUE(IsInfinite(MakeInfinity(1)));
  EXPECT_EQ(SignBit(MakeInfinity(1)), 1);
  EXPECT_EQ(SignBit(MakeInfinity(0)), 0);
  EXPECT_TRUE(std::isnan(MakeNaN(17)));
  // The code given to MakeNaN can be read back from the NaN; an ordinary number answers 0.
  EXPECT_EQ(NaNCode(MakeNaN(17)), 17);
  EXPECT_EQ(NaNCode(1.0), 0);
  EXPECT_EQ(SignBit(-0.0), 1);
}

TEST(LowMemory, StartValuesAndAnswers) {
  const unsigned char* name = LMGetApName();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "PW5.exe");
  EXPECT_EQ(LMGetMBarHeight(), 0);
  EXPECT_EQ(LMGetKeyThresh(), 0);
  EXPECT_EQ(LMGetKeyRepThresh(), 0);
  EXPECT_EQ(LMGetCrsrBusy(), 0);
  EXPECT_EQ(LMGetResErrorValue(), -1);
  EXPECT_TRUE(TrackGoAway(nullptr, Point{0, 0}));
  EXPECT_TRUE(TrackBox(nullptr, Point{0, 0}, 3));
  EXPECT_EQ(SetA5(42), 0);
  // Still 0 after SetA5(42), so the value passed in is not reported back.
  EXPECT_EQ(SetCurrentA5(), 0);
  EXPECT_EQ(CompareString(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(DecStubOne(), 1);
  EXPECT_EQ(FloatZeroStub(), 0.0);
}

}  // namespace
