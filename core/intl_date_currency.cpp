// Currency amounts and dates as text, in the conventions of the user's locale.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include <QString>

#include "core/intl.h"
#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"
#include "core/intl_data_mgr.h"

namespace {

// The interface language's tag decides between the Japanese and the other templates.
bool JapaneseTemplates() {
  // A missing string counts as not Japanese.
  const auto tag = pwresources::LoadStringResource(11);
  return tag && *tag == QLatin1String("jpn");
}

std::u16string YearWord() {
  const auto word = pwresources::LoadStringResource(2443);
  return word ? word->toStdU16String() : std::u16string();
}

int FieldNumber(const char16_t* field, int fallback) {
  bool ok = false;
  const int n = QString::fromUtf16(field).toInt(&ok);
  // Text that is not a whole number, an empty field included, gives the fallback.
  return ok ? n : fallback;
}

// A locale's item, read once: an item is fixed for a locale id, and every date cell of a file
// asks for the same few.
const std::u16string& Info(uint32_t lcid, LCTYPE type) {
  // One map for each thread, so no lock is needed. References into an unordered_map survive later
  // insertions; FormatPicture relies on that, as its picture is often an entry here while it looks
  // up month and day names that may add new ones.
  thread_local std::unordered_map<uint64_t, std::u16string> known;
  // The resolved locale fills the upper half and the item type the lower 32 bits, so two ids that
  // resolve to the same locale share their entries.
  const uint64_t key = uint64_t(pwlocale::ResolveLocale(lcid) & 0xFFFF) << 32 | type;
  auto it = known.find(key);
  if (it == known.end())
    it = known.emplace(key, pwlocale::LocaleInfo(lcid, type).toStdU16String()).first;
  return it->second;
}

int InfoNumber(uint32_t lcid, LCTYPE type, int fallback) {
  bool ok = false;
  const int n = QString::fromStdU16String(Info(lcid, type)).toInt(&ok);
  return ok ? n : fallback;
}

void CopyOut(const std::u16string& text, char16_t* out, int32_t capacity) {
  if (!out || capacity <= 0) return;
  // Longer text is cut to leave room for the terminator; a capacity of 1 yields an empty string.
  const size_t n = std::min(text.size(), size_t(capacity - 1));
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
}

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The digits of |value| rounded half away from zero to `digits` decimals, as "int" and "frac".
void DecimalDigits(double value, int digits, std::string* whole, std::string* fraction) {
  // Large enough for the biggest double: 309 digits, the point and at most 12 places, since
  // FormatCurrency limits digits to 9.
  char printed[400];
  // Enough places that the rounding below sees the value's own digits.
  std::snprintf(printed, sizeof printed, "%.*f", std::max(digits + 3, 6), std::fabs(value));
  std::string text(printed);
  const size_t point = text.find('.');
  std::string w = text.substr(0, point);
  std::string f = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Decided before the resize below drops the digit it looks at. Rounding the printed decimals
  // rather than the binary value makes 1.005 at two digits print as 1.005000 and become 1.01,
  // where a direct "%.2f" gives 1.00.
  const bool up = int(f.size()) > digits && f[size_t(digits)] >= '5';
  f.resize(size_t(digits), '0');
  // Joined so that a carry can run from the decimals into the whole part.
  std::string all = w + f;
  if (up) {
    int i = int(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[size_t(i)] == '9') {
        all[size_t(i)] = '0';
      } else {
        ++all[size_t(i)];
        break;
      }
    }
    // The carry ran off the front: 9.995 at two digits goes from 999 to 000 and then 1000, which
    // splits into 10 and 00.
    if (i < 0) all.insert(all.begin(), '1');
  }
  *whole = all.substr(0, all.size() - size_t(digits));
  *fraction = all.substr(all.size() - size_t(digits));
}

// The formatter's grouping number from the locale's text: "3;0" is 3, "3" is 30.
int GroupingNumber(const std::u16string& grouping) {
  int n = 0;
  for (char16_t c : grouping)
    if (c >= u'1' && c <= u'9') n = n * 10 + (c - u'0');
  // A final 0 in the locale's text means that the last group repeats, which Grouped expects as a
  // number without a trailing zero; "3;2;0" gives 32. Empty text and "0" both give 0, no grouping.
  if (!grouping.empty() && grouping.back() != u'0') n *= 10;
  return n;
}

std::u16string Grouped(const std::string& whole, int grouping, const std::u16string& separator) {
  // The formatter's number: 3 groups by three throughout, 30 makes one group of three only.
  std::vector<int> groups;
  // Each digit is a group size, counted from the right, and the last one repeats unless the number
  // ended in 0. For 1234567, 3 gives 1,234,567, 32 gives 12,34,567 and 30 gives 1234,567.
  bool repeat = true;
  if (grouping % 10 == 0) {
    grouping /= 10;
    repeat = false;
  }
  std::string g = std::to_string(grouping);
  for (char c : g)
    if (c != '0') groups.push_back(c - '0');
  if (groups.empty() || grouping == 0) return Ascii(whole);
  std::u16string out;
  int index = 0, inGroup = 0;
  for (int i = int(whole.size()) - 1; i >= 0; --i) {
    out.insert(out.begin(), char16_t(whole[size_t(i)]));
    ++inGroup;
    // The i > 0 test keeps a separator from standing in front of the first digit. An index of -1
    // marks that grouping has ended, so it must be tested before groups is read.
    if (i > 0 && index >= 0 && inGroup == groups[size_t(index)]) {
      out.insert(0, separator);
      inGroup = 0;
      if (index + 1 < int(groups.size()))
        ++index;
      else if (!repeat)
        index = -1;
    }
  }
  return out;
}

// Windows date and time pictures: yyyy yy MMMM MMM MM M dddd ddd dd d HH H hh h mm m ss s tt t.
std::u16string FormatPicture(const std::u16string& picture, uint32_t lcid,
                             const DateFormatRequest& r, int dayOfWeek) {
  std::u16string out;
  auto two = [](int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return Ascii(b);
  };
  auto num = [](int v) { return Ascii(std::to_string(v)); };
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = r.hour % 12 == 0 ? 12 : r.hour % 12;
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    // Quoted text is copied without its quotes and its letters are not read as fields, so "d 'de'
    // MMMM" keeps the word de. A quote left open takes the rest of the picture.
    if (c == u'\'') {
      const size_t close = picture.find(u'\'', i + 1);
      const size_t end = close == std::u16string::npos ? picture.size() : close;
      out += picture.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    switch (c) {
      // One or two y give the last two digits, padded: 2004 becomes 04.
      case u'y': out += n >= 3 ? num(r.year) : two(r.year % 100); break;
      case u'M':
        // The month names are consecutive locale items from January, so the month must lie in 1 to
        // 12 to reach the right one.
        if (n >= 4) out += Info(lcid, LOCALE_SMONTHNAME1 + LCTYPE(r.month - 1));
        else if (n == 3) out += Info(lcid, LOCALE_SABBREVMONTHNAME1 + LCTYPE(r.month - 1));
        else out += n == 2 ? two(r.month) : num(r.month);
        break;
      case u'd':
        // The locale's day names start with Monday while dayOfWeek starts with Sunday as 1: Sunday
        // gives (1 + 5) % 7 = 6, the seventh name, and Monday gives 0.
        if (n >= 4) out += Info(lcid, LOCALE_SDAYNAME1 + LCTYPE((dayOfWeek + 5) % 7));
        else if (n == 3) out += Info(lcid, LOCALE_SABBREVDAYNAME1 + LCTYPE((dayOfWeek + 5) % 7));
        else out += n == 2 ? two(r.day) : num(r.day);
        break;
      case u'H': out += n >= 2 ? two(r.hour) : num(r.hour); break;
      case u'h': out += n >= 2 ? two(hour12) : num(hour12); break;
      case u'm': out += n >= 2 ? two(r.minute) : num(r.minute); break;
      case u's': out += n >= 2 ? two(r.second) : num(r.second); break;
      case u't': {
        const std::u16string designator = Info(lcid, r.hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
        out += n >= 2 ? designator : designator.substr(0, 1);
        break;
      }
      default: out.append(n, c);
    }
    i += n;
  }
  return out;
}

// The class library's date formatting: %#d %#m %Y %B %b %A %a %#x %p %I %#I %M %S %H.
std::u16string FormatTemplate(const std::string& format, uint32_t lcid, const DateFormatRequest& r,
                              int dayOfWeek) {
  std::u16string out;
  char b[16];
  const int hour12 = r.hour % 12 == 0 ? 12 : r.hour % 12;
  for (size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end has no code after it and is copied as text.
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += char16_t(uint8_t(format[i]));
      continue;
    }
    bool sharp = false;
    char c = format[++i];
    // The '#' flag drops the leading zero of a number: 5 is 05 under %d and 5 under %#d.
    if (c == '#' && i + 1 < format.size()) sharp = true, c = format[++i];
    switch (c) {
      case 'd': std::snprintf(b, sizeof b, sharp ? "%d" : "%02d", r.day), out += Ascii(b); break;
      case 'm': std::snprintf(b, sizeof b, sharp ? "%d" : "%02d", r.month), out += Ascii(b); break;
      case 'Y': out += Ascii(std::to_string(r.year)); break;
      case 'B': out += Info(lcid, LOCALE_SMONTHNAME1 + LCTYPE(r.month - 1)); break;
      case 'b': out += Info(lcid, LOCALE_SABBREVMONTHNAME1 + LCTYPE(r.month - 1)); break;
      case 'A': out += Info(lcid, LOCALE_SDAYNAME1 + LCTYPE((dayOfWeek + 5) % 7)); break;
      case 'a': out += Info(lcid, LOCALE_SABBREVDAYNAME1 + LCTYPE((dayOfWeek + 5) % 7)); break;
      // Uses the locale's long date picture, with or without '#'.
      case 'x': out += FormatPicture(Info(lcid, LOCALE_SLONGDATE), lcid, r, dayOfWeek); break;
      case 'p': out += Info(lcid, r.hour < 12 ? LOCALE_S1159 : LOCALE_S2359); break;
      case 'I': std::snprintf(b, sizeof b, sharp ? "%d" : "%02d", hour12), out += Ascii(b); break;
      case 'H': std::snprintf(b, sizeof b, sharp ? "%d" : "%02d", r.hour), out += Ascii(b); break;
      case 'M': std::snprintf(b, sizeof b, sharp ? "%d" : "%02d", r.minute), out += Ascii(b); break;
      case 'S': std::snprintf(b, sizeof b, sharp ? "%d" : "%02d", r.second), out += Ascii(b); break;
      case '%': out += u'%'; break;
      default: out += u'%', out += char16_t(uint8_t(c));
    }
  }
  return out;
}

// A template with "%s" standing for the separator and "%%" for "%".
std::string Expand(const char* pattern, const std::u16string& separator) {
  std::string sep;
  // The template is made of single bytes, so a separator character outside ASCII becomes '/'.
  for (char16_t c : separator) sep += c < 0x80 ? char(c) : '/';
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    // Every %s takes the same separator. With "/" the pattern "%%#d%s%%#m%s%%Y" becomes
    // "%#d/%#m/%Y", ready for FormatTemplate.
    if (p[0] == '%' && p[1] == 's') out += sep, ++p;
    else if (p[0] == '%' && p[1] == '%') out += '%', ++p;
    else out += *p;
  }
  return out;
}

// 1 Sunday to 7 Saturday.
int DayOfWeek(int year, int month, int day) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // Keeps the table lookup in range; the day then counts as Sunday.
  if (month < 1 || month > 12) return 1;
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year. For 1 January 1904, y is 1903 and the sum 1903 + 475 - 19 + 4 + 0 + 1 = 2364
  // leaves 5, so the result is 6, Friday.
  int y = year - (month < 3 ? 1 : 0);
  return (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7 + 1;
}

}  // namespace

bool WinInternationalDataMgr::FormatCurrency(double value, int32_t ignored, int32_t locale,
                                             char16_t* out, int32_t capacity, int32_t digits) {
  (void)ignored;
  if (!out || capacity <= 1) return false;
  out[0] = 0;
  if (!std::isfinite(value)) return false;
  // kEuroLocale is -2 and so lands on the user's locale here; the euro itself comes in further
  // down.
  const uint32_t lcid = (locale > 0 || locale < -9) ? uint32_t(locale) : IntlLocaleId();
  // The conventions of that locale: the loaded record when it is the record's locale.
  LocaleSettings other{};
  const LocaleSettings* settings = &record_;
  if (int32_t(lcid) != record_.locale) {
    // Read in full into a local copy, so the loaded record and its kept fields stay untouched.
    ReadLocaleSettings(&other, lcid, true);
    other.locale = int32_t(lcid);
    settings = &other;
  }
  if (digits < 0) digits = FieldNumber(settings->secondCurrencyDigits, 2);
  // DecimalDigits sizes its buffer by this limit.
  digits = std::min(digits, 9);
  std::string whole, fraction;
  DecimalDigits(value, digits, &whole, &fraction);
  // The sign is judged after rounding: -0.001 at two digits has only zeros left and takes the
  // positive format, so no "-0.00" appears.
  const bool negative = value < 0 && (whole.find_first_not_of('0') != std::string::npos ||
                                      fraction.find_first_not_of('0') != std::string::npos);
  std::u16string number;
  // Without a leading zero 0.5 shows as .50. With no decimals the 0 stays, or nothing would be
  // left of the number.
  if (whole == "0" && !settings->leadingZero && digits > 0)
    number.clear();
  else
    number = Grouped(whole, GroupingNumber(settings->currencyGrouping),
                     settings->currencyThousandSep);
  if (digits > 0) number += settings->currencyDecimalSep + Ascii(fraction);
  // The euro locale: the user's conventions with the euro sign (U+20AC) where the symbol stands.
  const bool euro = locale == kEuroLocale;
  const std::u16string symbol = euro ? std::u16string(u"\u20AC")
                                     : std::u16string(settings->secondCurrencySymbol);
  // The euro uses fixed layouts, symbol, space and number, with parentheses around them when
  // negative; digits and separators still follow the user's settings.
  const int positiveFormat = euro ? 2 : settings->positiveCurrencyFormat;
  const int negativeFormat = euro ? 14 : settings->negativeCurrencyFormat;
  const std::u16string minus = u"-";
  std::u16string text;
  if (!negative) {
    // The format numbers are those Windows uses for currency. The default covers format 0 as well
    // as unknown values.
    switch (positiveFormat) {
      case 1: text = number + symbol; break;
      case 2: text = symbol + u" " + number; break;
      case 3: text = number + u" " + symbol; break;
      default: text = symbol + number;
    }
  } else {
    const std::u16string& n = number;
    const std::u16string& s = symbol;
    // The default is format 1, minus, symbol, number, and also catches values outside the list.
    switch (negativeFormat) {
      case 0: text = u"(" + s + n + u")"; break;
      case 2: text = s + minus + n; break;
      case 3: text = s + n + minus; break;
      case 4: text = u"(" + n + s + u")"; break;
      case 5: text = minus + n + s; break;
      case 6: text = n + minus + s; break;
      case 7: text = n + s + minus; break;
      case 8: text = minus + n + u" " + s; break;
      case 9: text = minus + s + u" " + n; break;
      case 10: text = n + u" " + s + minus; break;
      case 11: text = s + u" " + n + minus; break;
      case 12: text = s + u" " + minus + n; break;
      case 13: text = n + minus + u" " + s; break;
      case 14: text = u"(" + s + u" " + n + u")"; break;
      case 15: text = u"(" + n + u" " + s + u")"; break;
      default: text = minus + s + n;
    }
  }
  // The result is true even when the text had to be cut to fit.
  CopyOut(text, out, capacity);
  return true;
}

void WinInternationalDataMgr::FormatDateTime(const DateFormatRequest& request, char16_t* out,
                                             int32_t capacity) {
  if (!out || capacity <= 0) return;
  const uint32_t lcid =
      (request.flags & kDateRequestLocale) && request.locale ? request.locale : IntlLocaleId();
  // The style bits count only when the request also sets the locale flag; otherwise the locale's
  // own pictures are used.
  const bool styled = (request.flags & kDateRequestLocale) && (request.flags & kDateRequestStyles);
  // Needed by the time part too, since both formatters take it as an argument.
  const int dayOfWeek = DayOfWeek(request.year, request.month, request.day);
  const std::u16string dateSep = Info(lcid, LOCALE_SDATE);
  const std::u16string timeSep = Info(lcid, LOCALE_STIME);

  auto dateText = [&]() -> std::u16string {
    const int style = request.styles & 0x0F;
    if (styled) {
      // The locale's order is 0 for month, day, year, 1 for day, month, year and 2 for year,
      // month, day. An unreadable item falls back to 0, and other values share its column.
      const int order = InfoNumber(lcid, LOCALE_ILDATE, 0);
      // Rows of the table: order 1, order 2, order 0.
      static const char* const kByOrder[5][3] = {
          {"%%#d%s%%#m%s%%Y", "%%Y%s%%#m%s%%#d", "%%#m%s%%#d%s%%Y"},
          {"%%#d %%B %%Y", "%%#x", "%%B %%#d, %%Y"},
          {"%%#x", "%%#x %%a", "%%#x"},
          {"%%#d %%b %%Y", "%%Y %%b %%#d", "%%b %%#d, %%Y"},
          {"%%a %%#d %%b, %%Y", "%%Y %%b %%#d %%a", "%%a %%b %%#d, %%Y"},
      };
      const int column = order == 1 ? 0 : order == 2 ? 1 : 2;
      const char* pattern = nullptr;
      // Only styles 1 to 5 have a row. With "/" as separator, style 1 writes 5 March 2004 as
      // 5/3/2004, 2004/3/5 or 3/5/2004 by column.
      if (style >= 1 && style <= 5) {
        pattern = kByOrder[style - 1][column];
      } else {
        const bool j = JapaneseTemplates();
        switch (style) {
          case 6: pattern = j ? "%%Y-%%b-%%#d" : "%%#d-%%b-%%Y"; break;
          case 7: pattern = j ? "%%b-%%#d" : "%%#d-%%b"; break;
          case 8: pattern = j ? "%%Y-%%b" : "%%b-%%Y"; break;
          case 9: pattern = "%%Y"; break;
          case 10: pattern = "%%B"; break;
          case 11: pattern = "%%b"; break;
          case 12: pattern = "%%A"; break;
          case 13: pattern = "%%a"; break;
          default: break;
        }
      }
      if (pattern) {
        std::u16string text = FormatTemplate(Expand(pattern, dateSep), lcid, request, dayOfWeek);
        // The word for year follows only the style that shows the year alone.
        if (style == 9 && JapaneseTemplates()) text += YearWord();
        return text;
      }
    }
    // Reached without styles and for the style numbers that have no pattern: 0, 14 and 15.
    return FormatPicture(Info(lcid, LOCALE_SSHORTDATE), lcid, request, dayOfWeek);
  };

  auto timeText = [&]() -> std::u16string {
    // The time style is left in its place, bits 4 to 6, so the cases below are multiples of 16.
    const int style = request.styles & 0x70;
    if (styled) {
      // Affects the 12-hour styles only: 15:07 shows as 03:07 with zeros and as 3:07 without. The
      // Japanese templates put the morning or afternoon mark in front.
      const bool zeros = InfoNumber(lcid, LOCALE_ITLZERO, 1) != 0;
      const bool j = JapaneseTemplates();
      const char* pattern = nullptr;
      switch (style) {
        case 16:
          pattern = zeros ? (j ? "%%p %%I%s%%M" : "%%I%s%%M %%p")
                          : (j ? "%%p %%#I%s%%M" : "%%#I%s%%M %%p");
          break;
        case 32:
          pattern = zeros ? (j ? "%%p %%I%s%%M%s%%S" : "%%I%s%%M%s%%S %%p")
                          : (j ? "%%p %%#I%s%%M%s%%S" : "%%#I%s%%M%s%%S %%p");
          break;
        case 48: pattern = "%%H%s%%M"; break;
        case 64: pattern = "%%H%s%%M%s%%S"; break;
        case 80: pattern = "%%M%s%%S"; break;
        default: break;
      }
      if (pattern) return FormatTemplate(Expand(pattern, timeSep), lcid, request, dayOfWeek);
    }
    // Style 0 and those above 80 end here, as does a request without styles.
    return FormatPicture(Info(lcid, LOCALE_STIMEFORMAT), lcid, request, dayOfWeek);
  };

  std::u16string text;
  const bool withTime = request.flags & kDateRequestTime;
  bool withDate = request.flags & kDateRequestDate;
  // A request that names neither part is the plain date format of the locale.
  if (!withTime && !withDate) withDate = true;
  // The time comes first, with two spaces between it and the date when both are asked for.
  if (withTime) text = timeText();
  if (withDate) text += (withTime ? u"  " : u"") + dateText();
  CopyOut(text, out, capacity);
}
