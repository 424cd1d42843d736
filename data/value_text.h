#pragma once
// The text of a value under its 16-bit number-format word, as every place that shows a number
// of a data sheet or a chart writes it. Texts are NUL-terminated UTF-16 of at most 255
// characters, so out holds at least 256.
#include <cstdint>

inline constexpr int32_t kValueTextChars = 255;
inline constexpr int kNumberFormatDateTime = 0x8000;
inline constexpr uint8_t kDecimalsGeneral = 0xFF;
inline constexpr uint32_t kFormatKindX10Flag = 0x40000000;

// 0, or 1 when the locale service is missing or the date cannot be split.
int16_t FormatValueText(const double* value, char16_t* out, int formatWord, int extra);
// 0, or 1 when the locale service is missing; the locale's currency format with digits
// decimals (-1 the locale's).
int FormatCurrency(const double* value, char16_t* out, int locale, int digits);
// Bit 7 clear and the kind 1 or 7 to 11.
bool IsCurrencyFormatKind(int kindByte);

struct CellRecord;
// A number record becomes the text of its number under its own format (at most 255
// characters), in place; the text's length. A record that holds no number is left as it is.
int32_t NumberRecToText(CellRecord* record);
