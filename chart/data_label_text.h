#pragma once
// The text of a data label: for one point of one series its value or values, its percentage, its
// category name or its series name, or a combination, as the label record's kind (signed byte 33)
// asks. Every formatted value is followed by the label markup "\=" (normal text again), so that
// a superscript or subscript opened inside a value's text ends with it. The text is at most 255
// characters; a piece that does not fit is cut. Buffers hold kDataLabelChars + 1 characters and
// stay NUL-terminated.
#include <cstdint>

#include "core/status.h"

inline constexpr int32_t kDataLabelChars = 255;
inline constexpr int32_t kLabelKindAt = 33;     // in the label record
inline constexpr int32_t kValueFormatAt = 6;    // in the value record
inline constexpr uint32_t kChartFlagTwoValues = 0x80;
inline constexpr uint32_t kChartFlagThreeValues = 0x100;
inline constexpr uint32_t kChartFlagCategoryPerSeries = 0x40000;

// valueRecord holds the 16-bit number format word at byte 6, labelRecord the kind at byte 33.
// The option goes to the value formatter (the locale of currency formats).
PWStatus ComposeDataLabel(double first, double second, char16_t* buffer, const uint8_t* valueRecord,
                          const uint8_t* labelRecord, int32_t point, int16_t series, double third,
                          int32_t option);

void AppendLabelChar(char16_t* buffer, int32_t* length, char16_t c);
void AppendLabelText(char16_t* buffer, int32_t* length, const char16_t* text);
void AppendFormattedValue(char16_t* buffer, int32_t* length, double value, uint16_t formatWord,
                          int32_t option);
// The share of the value in its whole, then "%". other and third are the point's further values
// (the three of a triangle chart make its whole).
void AppendPercent(char16_t* buffer, int32_t* length, int32_t point, int16_t series, double value,
                   uint16_t formatWord, int16_t role, double other, double third);
void AppendCategoryName(char16_t* buffer, int32_t* length, int32_t point, int16_t series);
void AppendSeriesName(char16_t* buffer, int32_t* length, int16_t series);
struct DataParam;
struct CellRecord;
// Reads the category cell of a point in the point order of the series (sorted charts).
PWStatus ReadCategoryForSeries(const DataParam* param, int32_t point, CellRecord* cell,
                               int16_t series);
// The list separator of the locale's number record as one character (',' without the record).
char16_t LabelListSeparator();
