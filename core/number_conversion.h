#pragma once
// The low-memory values the core was written against, kept as process-wide globals with their
// accessors; answers of Toolbox calls that mean nothing here; the core's copy of the QuickDraw
// globals; and the decimal conversions of the numerics package (text, decimal records, doubles).
#include <cstdint>

#include "toolbox/pwml.h"

// The core's QuickDraw globals: _qd copied whole after pwml_InitGraf at the Toolbox start-up.
extern QDGlobals qd;
// pwml_InitGraf on qd's current port, then _qd copied over qd.
void SetUpCoreQDGlobals();

// Low-memory values, set on first use.
const unsigned char* LMGetApName();  // "PW5.exe" as a Pascal string
int16_t LMGetMBarHeight();
int16_t LMGetKeyThresh();
int16_t LMGetKeyRepThresh();
int16_t LMGetCrsrBusy();
int16_t LMGetResErrorValue();  // the one value that starts at -1
// The address of qd's current-port field; nil until the Toolbox start-up.
uint32_t* LMGetCurrentPortAddress();

// Toolbox calls with a fixed answer.
Boolean TrackGoAway(GrafPtr window, Point pt);
Boolean TrackBox(GrafPtr window, Point pt, int16_t part);
int32_t SetCurrentA5();
int32_t SetA5(int32_t value);
int16_t CompareString(const unsigned char* a, const unsigned char* b, Handle table);
void SystemClick(const EventRecord* event, GrafPtr window);
int16_t DecStubOne();
double FloatZeroStub();

// The numerics package's decimal record: sign x digits x 10^exp; a significand "I" is infinity,
// "N" not a number.
inline constexpr int kDecimalDigits = 36;
struct DecimalNumber {
  int8_t sgn = 0;  // 1 negative
  int16_t exp = 0;
  unsigned char sig[kDecimalDigits + 1] = {0};  // Pascal string of digit characters
};
inline constexpr int16_t kFloatDecimal = 0;
inline constexpr int16_t kFixedDecimal = 1;
struct DecForm {
  int16_t style = kFloatDecimal;
  int16_t digits = 15;
};

// Parses a number of the Pascal text from the 1-based index (in and out: past the last
// character taken). validPrefix: 0 no digit, 1 only leading zeros, 2 a significant digit.
void str2dec(const unsigned char* text, int16_t* index, DecimalNumber* d, int16_t* validPrefix);
double dec2num(const DecimalNumber* d);
// form may be nil: at most 15 significant digits.
void num2dec(const DecForm* form, double x, DecimalNumber* d);

double Log2(double x);
double RoundHalfAway(double x);
double PowerInt(double x, int32_t n);

bool IsInfinite(double x);
// The code a not-a-number carries; 0 for other values.
int16_t NaNCode(double x);
int16_t SignBit(double x);
double MakeNaN(int16_t code);
double MakeInfinity(int16_t sign);  // sign 1 negative
