/*
 * Converts between date fields and serial date-time values through the international data manager,
 * and parses typed numeric dates. The reader collects up to three digit groups, assigns them by
 * the locale's order, completes the year, checks the ranges and then requires that only blanks or
 * a terminator follow. It writes the fields and the position only on success, so a failed read
 * leaves the caller's values alone.
 */
#include "core/date_fields.h"

#include <cmath>
#include <cstring>

#include <QDate>

#include "core/intl.h"
#include "core/intl_data_mgr.h"

namespace {

bool IsLeap(int32_t year) { return (year - 1904) % 4 == 0; }

int32_t MonthLength(int32_t month, int32_t year) {
  static const int8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void InitDateFields(LongDateFields* f) {
  std::memset(f, 0, sizeof *f);
  f->year = 1904;
  f->month = 1;
  f->day = 1;
  f->dayOfWeek = 6;  // a Friday
  f->dayOfYear = 1;
  f->weekOfYear = 1;
}

int16_t DateFieldsToDouble(const LongDateFields* f, double* value) {
  if (f->month < 1 || f->month > 12 || f->day < 1 || f->hour < 0 || f->hour > 23 ||
      f->minute < 0 || f->minute > 59 || f->second < 0 || f->second > 59)
    return -1;
  *value = GetIntlDataMgr()->DateTimeToSerial(f->second, f->minute, f->hour, f->day, f->month,
                                              f->year);
  return 0;
}

int16_t DoubleToDateFields(double value, LongDateFields* f) {
  if (!std::isfinite(value)) return -1;
  InitDateFields(f);
  InternationalDataMgr* mgr = GetIntlDataMgr();
  mgr->SerialToDateTime(value, &f->second, &f->minute, &f->hour, &f->day, &f->month, &f->year);
  const int32_t days = mgr->DaysBefore(f->month, f->year) + f->day - 1;
  // Day count 0 gives (0 + 7 + 5) % 7 + 1 = 6, a Friday; the added 7 keeps the remainder positive
  // for negative counts, so -1 gives 5.
  f->dayOfWeek = int16_t(((days % 7) + 7 + 5) % 7 + 1);
  f->dayOfYear = int16_t(days - mgr->DaysBefore(1, f->year) + 1);
  f->pm = f->hour > 11 ? 1 : 0;
  return 0;
}

int16_t ReadDateTimeText(const char* text, int32_t length, const void* /*settings*/,
                         int32_t* position, LongDateFields* fields) {
  const IntlRecord0* intl = CurrentIntlRecord0();
  const char separator = intl && intl->dateSep ? char(intl->dateSep) : '/';
  const int order = intl ? intl->dateOrder : 0;  // 0 M/D/Y, 1 D/M/Y, 2 Y/M/D
  int32_t i = position && *position > 0 ? *position : 0;
  while (i < length && text[i] == ' ') ++i;

  int32_t values[3] = {};
  int32_t digits[3] = {};
  int count = 0;
  char used = 0;
  while (count < 3 && i < length && IsDigit(text[i])) {
    int64_t v = 0;
    int32_t n = 0;
    while (i < length && IsDigit(text[i])) {
      // Growth stops once v reaches 100000, leaving at most 999999, so a long run of digits cannot
      // overflow and still fails the range check below; n goes on counting.
      if (v < 100000) v = v * 10 + (text[i] - '0');
      ++i;
      ++n;
    }
    values[count] = int32_t(v);
    digits[count] = n;
    ++count;
    const char c = i < length ? text[i] : 0;
    // A separator is consumed only when a digit follows it, and the second must equal the first:
    // 1/2-3 stops after 1/2, and the leftover text makes the answer kDateNotFound.
    if (count < 3 && i + 1 < length && IsDigit(text[i + 1]) &&
        (c == separator || c == '/' || c == '-' || c == '.') && (!used || c == used)) {
      used = c;
      ++i;
    } else {
      break;
    }
  }
  if (count < 2) return kDateNotFound;

  int32_t year, month, day, yearDigits = 4;
  if (count == 3) {
    const int yi = order == 2 ? 0 : 2;
    year = values[yi];
    yearDigits = digits[yi];
    month = order == 1 ? values[1] : order == 2 ? values[1] : values[0];
    day = order == 1 ? values[0] : order == 2 ? values[2] : values[1];
  } else {
    year = QDate::currentDate().year();
    month = order == 1 ? values[1] : values[0];
    day = order == 1 ? values[0] : values[1];
  }
  // With the fallback limit of 29, year 29 becomes 2029 and 30 becomes 1930. The number of digits
  // typed decides, not the value, so 0025 stays year 25.
  if (count == 3 && yearDigits <= 2) {
    const int32_t cutoff = GetIntlDataMgr()->GetCenturyCutoff();
    const int32_t limit = cutoff < 0 ? 29 : cutoff;
    year += year <= limit ? 2000 : 1900;
  }
  if (month < 1 || month > 12 || day < 1 || year < 1 || year > 32767 ||
      day > MonthLength(month, year))
    return kDateInvalid;

  int32_t end = i;
  while (end < length && text[end] == ' ') ++end;
  if (end < length && text[end] != 0) return kDateNotFound;
  fields->year = int16_t(year);
  fields->month = int16_t(month);
  fields->day = int16_t(day);
  if (position) *position = i;
  return kDateReadExact;
}
