/*
 * Converts between calendar fields and seconds counted from the start of 1904, and turns numbers
 * into text. DateTimeToSerial builds on DaysBefore; SerialToDateTime splits off the time of day
 * and leaves the rest to DayNumberToDate and MonthAndDay. Both directions take each fourth year as
 * a leap year with no century exception, so they must change together. FormatNumber passes the
 * engineering and x10 kinds to FormatScientificX10, whose result stays in a shared buffer until
 * its next call; the other kinds it prints itself, with the separators in record_, grouping the
 * digits last.
 */
#include "core/intl_data_mgr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QString>

#include "core/aimm_obj.h"
#include "core/intl.h"
#include "platform/locale/locale.h"

namespace {

// February stands at 28; MonthAndDay adds the leap day by its flag, DaysBefore through its own
// leap count.
constexpr int16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

InternationalDataMgr* gIntlDataMgr = nullptr;
char16_t gScientificBuffer[kScientificBufferChars];

size_t WideLength(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// The month (1-12) and day of a day of the year (0-based).
void MonthAndDay(int32_t dayOfYear, bool leap, int16_t* day, int16_t* month) {
  int32_t before = 0;
  for (int m = 0; m < 12; ++m) {
    const int32_t length = kMonthDays[m] + (m == 1 && leap ? 1 : 0);
    // The day's ordinal, dayOfYear + 1, is compared with the days up to the end of this month. Day
    // 59 of a leap year is ordinal 60 = 31 + 29, so 29 February; in a common year it passes 59 and
    // becomes 1 March. December takes whatever is left, so both outputs are set in the end.
    if (before + length >= dayOfYear + 1 || m == 11) {
      *month = int16_t(m + 1);
      *day = int16_t(dayOfYear - before + 1);
      return;
    }
    before += length;
  }
}

}  // namespace

InternationalDataMgr::InternationalDataMgr() = default;
InternationalDataMgr::~InternationalDataMgr() = default;

int32_t InternationalDataMgr::DaysBefore(int16_t month, int16_t year) const {
  const int32_t d = int32_t(year) - 1904;
  int32_t leapDays = d / 4;
  // d / 4 misses the latest leap day in the years between multiples of four after 1904, so one is
  // added; in a leap year itself the day counts only once February is past. January 1905 has d = 1
  // and gives 365 + 1 = 366; January 1908 has d = 4 and gives 1460 + 1 = 1461.
  if ((d > 0 && d < 4) || (d % 4 == 0 && month > 2) || (d > 4 && d % 4 != 0)) ++leapDays;
  int32_t days = 365 * d + leapDays;
  for (int m = 1; m < month && m <= 12; ++m) days += kMonthDays[m - 1];
  return days;
}

double InternationalDataMgr::DateTimeToSerial(int16_t second, int16_t minute, int16_t hour,
                                              int16_t day, int16_t month, int16_t year) const {
  // Day 1 adds nothing, so midnight on 1 January 1904 is 0 and one second past midnight on 2
  // January is 86401. No field is range-checked: hour 25 simply runs into the next day.
  const double seconds = double(second) + 60.0 * minute + 3600.0 * hour;
  return seconds + double(DaysBefore(month, year) + day - 1) * secondsPerDay_;
}

int16_t InternationalDataMgr::SerialToDateTime(double value, int16_t* second, int16_t* minute,
                                               int16_t* hour, int16_t* day, int16_t* month,
                                               int16_t* year) const {
  // Beyond about 30,000 years the day count no longer fits its fields.
  if (!std::isfinite(value) || std::fabs(value) > 1e12) return 0;
  int32_t days = int32_t(std::trunc(value / secondsPerDay_));
  const int32_t s = int32_t(std::trunc(value - double(secondsPerDay_) * days));
  // Truncation goes towards zero, so before 1904 the remainder is negative or zero. A value such
  // as -0.5 has s = 0 and counts as midnight itself, without borrowing a day.
  if (value >= 0 || s == 0) {
    const int32_t t = value >= 0 ? s : 0;
    *second = int16_t(t % 60);
    *minute = int16_t((t / 60) % 60);
    *hour = int16_t(t / 3600);
  } else {
    // Borrows from the day before: minutes and hours count down from 59 and 23, and a carry moves
    // up when the seconds, then the minutes, come out even. -1 gives 23:59:59 on 31 December 1903,
    // -60 gives 23:59:00 and -3600 gives 23:00:00.
    int32_t carry = 0;
    int32_t sec = s % 60 + 60;
    if (sec == 60) sec = 0, carry = 1;
    int32_t min = carry + (s / 60) % 60 + 59;
    carry = 0;
    if (min == 60) min = 0, carry = 1;
    int32_t hr = s / 3600 + carry + 23;
    if (hr == 24) hr = 0;
    *second = int16_t(sec);
    *minute = int16_t(min);
    *hour = int16_t(hr);
    --days;
  }
  return DayNumberToDate(days, day, month, year);
}

int16_t InternationalDataMgr::DayNumberToDate(int32_t n, int16_t* day, int16_t* month,
                                              int16_t* year) const {
  int32_t y, dayOfYear;
  bool leap;
  if (n >= 0) {
    // With years of 365.25 days, truncation finds the year and the day in it: 365 gives year 0,
    // day 365, which is 31 December 1904, and 366 gives year 1, day int(0.75) = 0.
    y = int32_t(n / 365.25);
    dayOfYear = int32_t(n - 365.25 * y);
    leap = y % 4 == 0;
  } else {
    // Counting from year 0 makes the number positive, so truncation still rounds down. -1 becomes
    // 695435, year 1903, day int(364.25) = 364, which is 31 December.
    const double t = double(n) + 695436;  // 1904 x 365.25
    const int32_t Y = int32_t(t / 365.25);
    y = Y - 1904;
    dayOfYear = int32_t(t - 365.25 * Y);
    leap = Y % 4 == 0;
  }
  MonthAndDay(dayOfYear, leap, day, month);
  *year = int16_t(y + 1904);
  return 1;
}

int32_t InternationalDataMgr::SetCenturyCutoff(int32_t value) {
  const int32_t previous = centuryCutoff_;
  if (value >= -1 && value <= 99) centuryCutoff_ = value;
  return previous;
}

const char16_t* InternationalDataMgr::FormatScientificX10(double value, uint16_t flags,
                                                          int16_t decimals, bool doubleByte) {
  const uint16_t notation = flags & kNotationMask;
  if (notation != kNotationScientificX10 && notation != kNotationEngineeringX10 &&
      notation != kNotationEngineeringE)
    return nullptr;
  const bool parens = (flags & kNotationNegativeInParens) && value < 0;
  // The sign goes before printing, so the parentheses replace the minus instead of enclosing it.
  if (parens) value = -value;
  const bool automatic = decimals < 0;

  // 2. The C library's exponent form.
  char printed[400];
  if (automatic)
    std::snprintf(printed, sizeof printed, "%1E", value);
  else if (notation == kNotationScientificX10)
    std::snprintf(printed, sizeof printed, "%1.*E", int(decimals), value);
  else
    std::snprintf(printed, sizeof printed, "%1.*E", int(decimals) + 3, value);
  std::string text(printed);

  // 3. The mantissa.
  const size_t e = text.rfind('E');
  // An infinity or NaN prints without an E, and so many decimals that they fill the buffer push
  // the E out.
  if (e == std::string::npos) return nullptr;
  size_t point = text.rfind('.');
  // With zero decimals the C library prints no point, as in 5E+00; the mantissa then ends at the
  // E.
  if (point == std::string::npos) point = e;
  std::string mantissa;
  if (automatic) {
    mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
      while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
      if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    }
  } else {
    mantissa = text.substr(0, std::min(e, point + size_t(decimals) + 1));
  }

  // 4. The exponent's sign and magnitude.
  const bool belowOne = std::fabs(value) < 1;
  const char sign = belowOne ? '-' : '+';
  const std::string minusText = belowOne && value != 0 ? "-" : "";
  int magnitude = 0;
  const size_t signAt = text.rfind(sign);
  if (signAt != std::string::npos) magnitude = std::atoi(text.c_str() + signAt + 1);

  // 5. The lead text.
  char lead[16];
  // The lead ends in '+' for either sign of the exponent and minusText follows it. With automatic
  // decimals 12000 gives 1.2x10\+4 and 0.00012 gives 1.2x10\+-4.
  std::snprintf(lead, sizeof lead, doubleByte ? "x10|%c" : "x10\\%c", '+');

  std::string result;
  if (notation == kNotationScientificX10) {
    result = mantissa + lead + (minusText.empty() ? "" : minusText) + std::to_string(magnitude);
  } else {
    // Engineering exponents are multiples of three. From one upwards the exponent goes down and
    // the mantissa grows: 1.2E+04 becomes 12E+003. Below one the magnitude goes up instead:
    // 1.2E-04 has m = 1, so the mantissa grows by 100 and the magnitude becomes 6, giving
    // 120E-006.
    const int m = magnitude % 3;
    double scaled = std::atof(mantissa.c_str());
    if (!belowOne) {
      scaled *= std::pow(10.0, m);
      magnitude -= m;
    } else if (m != 0) {
      scaled *= std::pow(10.0, 3 - m);
      magnitude += 3 - m;
    }
    const int places = automatic ? 0 : decimals;
    char engineering[400];
    std::snprintf(engineering, sizeof engineering, "%1.*fE%c%03d", places, scaled, sign,
                  magnitude);
    result = engineering;
    if (notation == kNotationEngineeringX10) {
      result = result.substr(0, result.find('E')) + lead + minusText + std::to_string(magnitude);
    }
  }
  if (parens) result = "(" + result + ")";

  const size_t n = std::min(result.size(), size_t(kScientificBufferChars - 1));
  for (size_t i = 0; i < n; ++i) gScientificBuffer[i] = char16_t(uint8_t(result[i]));
  gScientificBuffer[n] = 0;
  return gScientificBuffer;
}

int16_t InternationalDataMgr::InsertDigitGrouping(char16_t* text, int32_t capacity,
                                                  bool currency) {
  const LocaleSettings* r = LocaleRecord();
  if (!text || !r || capacity <= 0) return 0;
  const char16_t* decimal = currency ? r->currencyDecimalSep : r->decimalSep;
  const char16_t* grouping = currency ? r->currencyGrouping : r->grouping;
  const char16_t* separator = currency ? r->currencyThousandSep : r->thousandSep;
  const std::u16string source(text);
  if (source.empty()) return 0;

  const size_t found = decimal[0] ? source.find(decimal) : std::u16string::npos;
  const int64_t p = found == std::u16string::npos ? int64_t(source.size()) - 1 : int64_t(found);
  // Only the first digit of the grouping text counts, so "3;2;0" groups by three throughout.
  const int groupSize = (grouping[0] >= u'0' && grouping[0] <= u'9') ? grouping[0] - u'0' : 0;
  // A group size of 0 means no grouping (the locale's "0").
  if (groupSize == 0 || int64_t(source.size()) < groupSize || !separator[0]) return 0;

  const std::u16string sep(separator);
  std::u16string out;
  int counter = 0;
  for (int64_t i = p; i >= 0; --i) {
    const char16_t c = source[size_t(i)];
    if (c >= u'0' && c <= u'9') {
      // A separator goes in only once a further digit turns up, so -123 stays as it is and 1234567
      // becomes 1,234,567.
      if (++counter > groupSize) {
        out.insert(out.begin(), separator[0]);
        counter = 1;
      }
    } else if (source.compare(size_t(i), sep.size(), sep) == 0) {
      // A separator already in the text restarts the count, so text grouped by the same size is
      // not grouped twice.
      counter = 0;
    }
    out.insert(out.begin(), c);
  }
  out += source.substr(size_t(p + 1));
  if (int64_t(out.size()) > capacity - 1) out.resize(size_t(capacity - 1));
  std::memcpy(text, out.data(), out.size() * sizeof(char16_t));
  text[out.size()] = 0;
  return 0;
}

WinInternationalDataMgr::WinInternationalDataMgr() : ime_(std::make_unique<AIMMObj>()) {
  // The settings are there from the start, as every formatter reads them.
  ResetLoadedLocale();
  // Comes after the reset, since a locale remembered as loaded would not be read again.
  LoadLocaleSettings(true, 0);
}

WinInternationalDataMgr::~WinInternationalDataMgr() { ResetLoadedLocale(); }

bool WinInternationalDataMgr::FormatNumber(double value, uint32_t style, uint16_t decimals,
                                           char16_t* out, int32_t capacity) {
  if (!out || capacity <= 1) return false;
  out[0] = 0;
  if (!std::isfinite(value)) return false;
  const uint16_t kind = uint16_t(style & 0x0F);
  const bool all = decimals == kFormatAllDecimals || decimals == 0xFF;
  if (kind == kNotationEngineeringE || kind == kNotationScientificX10 ||
      kind == kNotationEngineeringX10) {
    const char16_t* text = FormatScientificX10(value, uint16_t(style), all ? -1 : int16_t(decimals),
                                               IsDbcsAnsiCodePage());
    if (!text) return false;
    const size_t n = std::min(WideLength(text), size_t(capacity - 1));
    std::memcpy(out, text, n * sizeof(char16_t));
    out[n] = 0;
    return true;
  }
  const bool parens = value < 0 && (style & kNotationNegativeInParens);
  if (parens) value = -value;
  const bool given = !all && kind != 0;
  const int places = given ? std::min<int>(decimals, 340) : -1;
  const double shown = kind == 2 ? value * 100 : value;
  char printed[512];
  if (kind == 12)
    std::snprintf(printed, sizeof printed, "%.0f", shown);
  else if (kind == 3)
    std::snprintf(printed, sizeof printed, "%.*E", given ? places : 6, shown);
  else
    std::snprintf(printed, sizeof printed, "%.*f", given ? places : 6, shown);
  std::string text(printed);
  std::string exponent;
  if (kind == 3) {
    const size_t e = text.find('E');
    exponent = text.substr(e);
    // The exponent is set aside so that trimming zeros below touches only the mantissa: 12345
    // prints as 1.234500E+04 and ends as 1.2345E+4.
    text.resize(e);
    // At most two leading zeros of the exponent go: E+004 is E+4, E+100 stays.
    size_t zeros = 0;
    while (zeros < 2 && 2 + zeros + 1 < exponent.size() && exponent[2 + zeros] == '0') ++zeros;
    exponent.erase(2, zeros);
  }
  if (!given && kind != 12 && text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  text += exponent;
  std::u16string wide;
  for (char c : text) {
    // The locale's separator must be in place before grouping, which searches for it to find the
    // whole part.
    if (c == '.') wide += record_.decimalSep[0] ? std::u16string(record_.decimalSep) : u".";
    else wide += char16_t(uint8_t(c));
  }
  if (kind == 2) wide += u'%';
  if (parens) wide = u"(" + wide + u")";
  const size_t n = std::min(wide.size(), size_t(capacity - 1));
  std::memcpy(out, wide.data(), n * sizeof(char16_t));
  out[n] = 0;
  if ((style & 0x10) && (kind == 0 || kind == 2 || kind == 6 || kind == 12))
    InsertDigitGrouping(out, capacity, false);
  return true;
}

InternationalDataMgr* GetIntlDataMgr() {
  if (!gIntlDataMgr) gIntlDataMgr = new WinInternationalDataMgr();
  return gIntlDataMgr;
}

void DisposeIntlDataMgr() {
  // Pointers handed out earlier die here; clearing the global lets the next GetIntlDataMgr start
  // afresh.
  delete gIntlDataMgr;
  gIntlDataMgr = nullptr;
}
