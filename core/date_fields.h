#pragma once
// Dates as fields and as date-time values (seconds since 1 January 1904), and the reader of the
// date written in an entry.
#include <cstdint>

// The long date record (era first, fourteen 16-bit fields) of the date-time conversions; the
// short record exchanged with the Windows side is DateFields in core/bridges.h.
struct LongDateFields {
  int16_t era;
  int16_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t dayOfWeek;  // 1 Sunday to 7 Saturday
  int16_t dayOfYear;
  int16_t weekOfYear;
  int16_t pm;
  int16_t reserved[3];
};
static_assert(sizeof(LongDateFields) == 28);

// 1 January 1904, midnight.
void InitDateFields(LongDateFields* fields);
// 0, or -1 for fields that name no time of day; a day beyond the month's end carries over.
int16_t DateFieldsToDouble(const LongDateFields* fields, double* value);
// 0, or -1 for a value that is not finite.
int16_t DoubleToDateFields(double value, LongDateFields* fields);

// Answers of ReadDateTimeText.
inline constexpr int16_t kDateReadExact = 0;
inline constexpr int16_t kDateNotFound = int16_t(0x8400);
inline constexpr int16_t kDateInvalid = int16_t(0x8800);

// Reads a numeric date (two or three fields in the locale's order, separated by the locale's
// date separator, "/", "-" or ".") from text at *position, which moves past it. kDateReadExact
// when only blanks follow, kDateNotFound or kDateInvalid (negative) otherwise: text after a date
// is never dropped silently. settings is unused.
int16_t ReadDateTimeText(const char* text, int32_t length, const void* settings,
                         int32_t* position, LongDateFields* fields);
