// Numbers, currency amounts and dates typed in the user's conventions.
#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include <QString>

#include "core/intl.h"
#include "platform/locale/locale.h"
#include "core/intl_data_mgr.h"

namespace {

// Longest text, in UTF-16 units, that the parsers look at; the buffer in ParseDateTime is sized
// from it.
constexpr size_t kMaxParsedChars = 259;

// A null text becomes an empty one, and whatever lies past the limit is ignored.
std::u16string Bounded(const char16_t* text) {
  if (!text) return std::u16string();
  size_t n = 0;
  while (n < kMaxParsedChars && text[n]) ++n;
  return std::u16string(text, n);
}

// An empty token never matches. The parsing loops advance by the length of the matched token, so a
// match of length zero would keep them at the same place forever.
bool At(const std::u16string& s, size_t i, const char16_t* token) {
  if (!token || !token[0]) return false;
  for (size_t k = 0; token[k]; ++k)
    if (i + k >= s.size() || s[i + k] != token[k]) return false;
  return true;
}

// At on a text not yet copied: the first characters of a text decide as they do on its copy.
bool StartsWithToken(const char16_t* text, const char16_t* token) {
  if (!token || !token[0]) return false;
  // The text's closing zero differs from every character of the token, so the loop stops before
  // reading past the end.
  for (size_t k = 0; token[k]; ++k)
    if (text[k] != token[k]) return false;
  return true;
}

size_t Length(const char16_t* token) { return std::char_traits<char16_t>::length(token); }

bool Contains(const std::u16string& s, const char16_t* token) {
  return token && token[0] && s.find(token) != std::u16string::npos;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Trailing zeros and then a trailing decimal separator are not part of the typed precision.
void DropTrailingZeros(std::u16string& s, const char16_t* decimal) {
  // Without a decimal separator the zeros belong to the whole number: "100" stays as it is, while
  // with "." as separator "1.500" becomes "1.5" and "2.00" becomes "2". The exponent test below
  // protects the zero of "1.5E10" in the same way.
  if (!Contains(s, decimal)) return;
  if (s.find(u'E') != std::u16string::npos || s.find(u'e') != std::u16string::npos) return;
  while (!s.empty() && s.back() == u'0') s.pop_back();
  const size_t n = Length(decimal);
  if (s.size() >= n && s.compare(s.size() - n, n, decimal) == 0) s.resize(s.size() - n);
}

// The C run time's conversion, taken only when it reads the whole copy: a text such as
// "2024-03-15" is not the number of its first digits, and goes on to the date parser. A number
// past the range of a double stays the text it is.
bool Convert(const std::string& copy, double* value) {
  const char* begin = copy.c_str();
  char* end = nullptr;
  *value = std::strtod(begin, &end);
  return end != begin && end == begin + copy.size() && std::isfinite(*value);
}

// The text case-folded as QString::toCaseFolded folds it; ASCII, the most of a file's texts,
// without the round trip.
std::u16string CaseFolded(const std::u16string& text) {
  std::u16string folded = text;
  for (char16_t& c : folded) {
    // One character outside ASCII sends the whole original text to Qt, and the part folded so far
    // is dropped.
    if (c >= 0x80) return QString::fromStdU16String(text).toCaseFolded().toStdU16String();
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  return folded;
}

// The month and day names and the date order of a locale, read once: they are fixed for a
// locale id, and a file's every field would otherwise read them again.
// Names are kept case-folded: a case-blind comparison is then a plain one.
struct LocaleNames {
  QString months[12], abbreviatedMonths[12], days[7], abbreviatedDays[7];
  // Every name that is not empty, by its first character, for the look for any of them in a
  // text.
  std::vector<std::pair<char16_t, std::u16string>> all;
  // One bit for each UTF-16 unit, so a text's character is ruled out with a single test before any
  // name is compared.
  std::bitset<65536> starts;  // the first characters of those names
  // For an ASCII first character, where its names begin and end in all.
  std::array<std::pair<uint16_t, uint16_t>, 128> asciiNames{};
  int dateOrder = 0;
  bool dateOrderKnown = false;
};

// The returned reference stays valid for the life of the thread. The cache holds pointers, so a
// later locale may make the vector grow without moving the names; DateReader depends on this, as
// it keeps references to two locales at once. Each thread has its own cache and needs no lock.
const LocaleNames& NamesOf(uint32_t lcid) {
  const uint32_t id = pwlocale::ResolveLocale(lcid) & 0xFFFF;
  thread_local std::vector<std::pair<uint32_t, std::unique_ptr<LocaleNames>>> cache;
  for (const auto& [key, names] : cache)
    if (key == id) return *names;
  auto names = std::make_unique<LocaleNames>();
  // Returns the folded name for its slot and also enters it in the search list. Empty names are
  // left out there, since they have no first character to file them under.
  auto read = [&](LCTYPE type) {
    const QString name = pwlocale::LocaleInfo(id, type).toCaseFolded();
    if (!name.isEmpty()) {
      names->all.emplace_back(name[0].unicode(), name.toStdU16String());
      names->starts.set(name[0].unicode());
    }
    return name;
  };
  for (LCTYPE m = 0; m < 12; ++m) {
    names->months[m] = read(LOCALE_SMONTHNAME1 + m);
    names->abbreviatedMonths[m] = read(LOCALE_SABBREVMONTHNAME1 + m);
  }
  for (LCTYPE d = 0; d < 7; ++d) {
    names->days[d] = read(LOCALE_SDAYNAME1 + d);
    names->abbreviatedDays[d] = read(LOCALE_SABBREVDAYNAME1 + d);
  }
  // Sorting pairs puts names with the same first character side by side, which the ranges below
  // and the search in LooksLikeDateText both need.
  std::sort(names->all.begin(), names->all.end());
  // Going backwards, the first name met for a character fixes the end of its range and each
  // further one moves the start down. With names starting with "a" at 0 and 1, the range becomes
  // (1, 2) and then (0, 2).
  for (size_t i = names->all.size(); i-- > 0;) {
    const char16_t first = names->all[i].first;
    if (first >= 128) continue;
    auto& range = names->asciiNames[first];
    if (range.first == range.second) range.second = uint16_t(i + 1);
    range.first = uint16_t(i);
  }
  names->dateOrder = pwlocale::LocaleInfo(id, LOCALE_IDATE).toInt(&names->dateOrderKnown);
  cache.emplace_back(id, std::move(names));
  return *cache.back().second;
}

}  // namespace

bool WinInternationalDataMgr::ParseNumber(const char16_t* text, double* value, int32_t* decimals) {
  if (value) *value = 0;
  if (decimals) *decimals = 0;
  const LocaleSettings& r = record_;
  // A text whose first character the reading below does not take is no number: most texts of a
  // file end here, before they are copied.
  if (text && text[0]) {
    const char16_t c = text[0];
    if (!StartsWithToken(text, r.decimalSep) && !StartsWithToken(text, r.thousandSep) &&
        !StartsWithToken(text, r.positiveSign) && !StartsWithToken(text, r.negativeSign) &&
        !IsDigit(c) && c != u'(' && c != u'e' && c != u'-' && !(c == u'%' && text[1] == 0))
      return false;
  }
  std::u16string s = Bounded(text);
  // 1.
  DropTrailingZeros(s, r.decimalSep);
  // 2.
  std::string copy;
  bool decimalSeen = false, exponentSeen = false, digitSeen = false, signSeen = false;
  bool open = false, closed = false, percent = false;
  int32_t counted = 0;
  for (size_t i = 0; i < s.size();) {
    const char16_t c = s[i];
    // The locale's tokens are tried before the fixed characters, so a "-" or "+" that the locale
    // uses for something else keeps the locale's meaning.
    if (At(s, i, r.decimalSep)) {
      if (decimalSeen) return false;
      decimalSeen = true;
      copy += '.';
      i += Length(r.decimalSep);
    } else if (At(s, i, r.thousandSep)) {
      // Grouping marks are dropped wherever they stand; the size of the groups is not checked.
      i += Length(r.thousandSep);
    } else if ((At(s, i, r.positiveSign) || At(s, i, r.negativeSign)) &&
               (!signSeen || exponentSeen)) {
      const bool negative = At(s, i, r.negativeSign);
      signSeen = true;
      copy += negative ? '-' : '+';
      i += Length(negative ? r.negativeSign : r.positiveSign);
    } else if (IsDigit(c)) {
      copy += char(c);
      digitSeen = true;
      // Only digits between the decimal separator and the exponent count as typed decimals.
      if (decimalSeen && !exponentSeen) ++counted;
      ++i;
    } else if (c == u'(' && !digitSeen && !decimalSeen && !exponentSeen && !open) {
      open = true;
      ++i;
    } else if (c == u')' && open && !closed) {
      closed = true;
      ++i;
    } else if (c == u'e' || (c == u'E' && digitSeen)) {
      if (exponentSeen) return false;
      exponentSeen = true;
      copy += 'e';
      ++i;
    } else if (c == u'-') {
      // A minus is copied wherever it appears, because Convert refuses a misplaced one: in "5-3"
      // strtod stops after the 5 and the copy is not read to its end.
      copy += '-';
      ++i;
    } else if (c == u'+' && digitSeen && exponentSeen) {
      copy += '+';
      ++i;
    } else if (c == u'%' && i + 1 == s.size()) {
      percent = true;
      ++i;
    } else {
      return false;
    }
  }
  // 3.
  if (!digitSeen) return false;
  double v = 0;
  if (!Convert(copy, &v)) return false;
  // The copy holds neither parentheses nor percent sign, so their effect is applied to the value:
  // "(12)" gives -12 and "12%" gives 0.12.
  if (open && closed)
    v = -v;
  else if (percent)
    v /= 100;
  if (value) *value = v;
  // With an exponent the typed digits no longer tell the decimals of the value: "1.5e3" is 1500,
  // so 0 is reported.
  if (decimals) *decimals = exponentSeen ? 0 : counted;
  return true;
}

// Works as ParseNumber does, with the currency separators and without exponent or percent. The
// currency symbol itself is checked for its place and left out of the copy. A text without the
// symbol is accepted only if plainNumberCounts is set.
bool WinInternationalDataMgr::ParseCurrency(const char16_t* text, double* value,
                                            int32_t* decimals, bool plainNumberCounts) {
  if (value) *value = 0;
  if (decimals) *decimals = 0;
  const LocaleSettings& r = record_;
  // As for a number: a first character that nothing below takes ends the reading.
  if (text && text[0]) {
    const char16_t c = text[0];
    if (!StartsWithToken(text, r.positiveSign) && !StartsWithToken(text, r.negativeSign) &&
        !StartsWithToken(text, r.secondCurrencySymbol) &&
        !StartsWithToken(text, r.currencyDecimalSep) &&
        !StartsWithToken(text, r.currencyThousandSep) && !IsDigit(c) && c != u'(')
      return false;
  }
  std::u16string s = Bounded(text);
  DropTrailingZeros(s, r.currencyDecimalSep);
  std::string copy;
  bool decimalSeen = false, digitSeen = false, signSeen = false, negativeSeen = false;
  bool symbolSeen = false, open = false, closed = false;
  int32_t counted = 0;
  for (size_t i = 0; i < s.size();) {
    const char16_t c = s[i];
    if (!signSeen && At(s, i, r.positiveSign)) {
      signSeen = true;
      copy += '+';
      i += Length(r.positiveSign);
    } else if (!signSeen && At(s, i, r.negativeSign)) {
      signSeen = negativeSeen = true;
      copy += '-';
      i += Length(r.negativeSign);
    } else if (At(s, i, r.secondCurrencySymbol)) {
      // The symbol stands only where the locale's formats put it.
      bool allowed;
      // The rule depends on what has been read so far. In "-$5" the sign comes first, so the
      // negative format decides; in "$-5" the sign is still unread when the symbol is met, and the
      // positive format decides. Parentheses do not count as a negative sign here.
      if (!negativeSeen) {
        const int f = r.positiveCurrencyFormat;
        // Formats 0 and 2 put the symbol before the digits, 1 and 3 after them.
        allowed = digitSeen ? (f == 1 || f == 3) : (f == 0 || f == 2);
      } else {
        const bool first = IsNegativeCurrencySymbolFirst(r.negativeCurrencyFormat);
        allowed = digitSeen ? !first : first;
      }
      if (!allowed) return false;
      symbolSeen = true;
      i += Length(r.secondCurrencySymbol);
    } else if (At(s, i, r.currencyDecimalSep)) {
      if (decimalSeen) return false;
      decimalSeen = true;
      copy += '.';
      i += Length(r.currencyDecimalSep);
    } else if (At(s, i, r.currencyThousandSep)) {
      i += Length(r.currencyThousandSep);
    } else if (IsDigit(c)) {
      copy += char(c);
      digitSeen = true;
      if (decimalSeen) ++counted;
      ++i;
    } else if (c == u'(' && !open) {
      open = true;
      ++i;
    } else if (c == u')' && open && !closed) {
      closed = true;
      ++i;
    } else {
      return false;
    }
  }
  if (!digitSeen) return false;
  if (!symbolSeen && !plainNumberCounts) return false;
  double v = 0;
  // Convert also settles the sign's place: "5-" passes the loop, but strtod does not read its last
  // character.
  if (!Convert(copy, &v)) return false;
  if (open && closed) v = -v;
  if (value) *value = v;
  if (decimals) *decimals = counted;
  return true;
}

namespace {

// A quick filter that may say yes too often: a name counts anywhere in the text, so with English
// names "maybe" passes because of "may". A yes only means that DateReader is worth running.
bool LooksLikeDateText(const LocaleSettings& r, const std::u16string& s) {
  if (Contains(s, r.timeSep) || Contains(s, r.dateSep) || s.find(u'-') != std::u16string::npos)
    return true;
  const LocaleNames& names = NamesOf(uint32_t(r.locale ? r.locale : int32_t(IntlLocaleId())));
  const bool ascii = std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
  // ASCII folds a character at a time, without a folded copy.
  const std::u16string haystack = ascii ? std::u16string() : CaseFolded(s);
  const std::u16string& text = ascii ? s : haystack;
  auto fold = [ascii](char16_t c) {
    return ascii && c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t first = fold(text[i]);
    if (!names.starts.test(first)) continue;
    // Both ways lead to the first name with this character. The ASCII table can be used without
    // testing for an empty range, because the bit in starts has already shown that such a name
    // exists.
    auto it = first < 128 ? names.all.begin() + names.asciiNames[first].first
                          : std::lower_bound(names.all.begin(), names.all.end(), first,
                                             [](const auto& entry, char16_t c) { return entry.first < c; });
    for (; it != names.all.end() && it->first == first; ++it) {
      const std::u16string& name = it->second;
      // Names are ordered by spelling and not by length, so a shorter one may still follow.
      if (text.size() - i < name.size()) continue;
      size_t k = 1;
      while (k < name.size() && fold(text[i + k]) == name[k]) ++k;
      if (k == name.size()) return true;
    }
  }
  return false;
}

}  // namespace

bool WinInternationalDataMgr::LooksLikeDate(const char16_t* text) {
  if (!text) return false;
  return LooksLikeDateText(record_, Bounded(text));
}

// Rewrites the year in place and returns false, with the text untouched, when there is no
// separator, no digits where the year should be, or a year above 99. In month-first order with "/"
// and a cutoff of 50, "3/15/45" becomes "3/15/2045" and "3/15/50" becomes "3/15/1950".
bool WinInternationalDataMgr::ExpandTwoDigitYear(char16_t* text, int32_t capacity) {
  if (!text || capacity <= 0) return false;
  const std::u16string s = Bounded(text);
  const char16_t* sep = record_.dateSep;
  if (!Contains(s, sep)) return false;
  int32_t pivot = GetCenturyCutoff();
  // A cutoff of -1 means one that moves with the current year: in 2024 it is 24 + 30 = 54, so 53
  // becomes 2053 and 54 becomes 1954.
  if (pivot == -1) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    pivot = (local.tm_year + 1900) % 100 + 30;
    if (pivot > 99) pivot -= 100;
  }
  const LocaleNames& names = NamesOf(IntlLocaleId());
  const bool ok = names.dateOrderKnown;
  const int order = names.dateOrder;
  size_t begin, end;
  if (ok && order == 2) {
    // Year first: the digits that end at the first separator.
    end = s.find(sep);
    begin = end;
    while (begin > 0 && IsDigit(s[begin - 1])) --begin;
  } else {
    // The year ends a month-first or day-first date, so it follows the last separator.
    begin = s.rfind(sep) + Length(sep);
    end = begin;
    while (end < s.size() && IsDigit(s[end])) ++end;
  }
  // At most nine digits keep stoi within the range of an int.
  if (begin == end || end - begin > 9) return false;
  const int number = std::stoi(std::string(s.begin() + long(begin), s.begin() + long(end)));
  if (number > 99) return false;
  const int year = number + (number < pivot ? 2000 : 1900);
  std::u16string out = s.substr(0, begin);
  for (char ch : std::to_string(year)) out += char16_t(ch);
  // What follows the year, such as a time, is kept.
  out += s.substr(end);
  // The result is cut to the capacity, with one place kept for the closing zero.
  const size_t n = std::min(out.size(), size_t(capacity - 1));
  std::memcpy(text, out.data(), n * sizeof(char16_t));
  text[n] = 0;
  return true;
}

namespace {

// A date and time as the OLE date parser gives it: the date of day 0 (30 December 1899) when the
// text names only a time, midnight when it names only a date.
struct ParsedDate {
  int second = 0, minute = 0, hour = 0, day = 30, month = 12, year = 1899;
};

// The month must lie in 1 to 12, since it indexes the table. Century years are leap years only
// when divisible by 400: February has 28 days in 1900 and 29 in 2000.
int DaysInMonth(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Numbers fill value and digits, words fill text, and separators carry nothing but their kind.
struct Token {
  enum Kind { kNumber, kWord, kDateSep, kTimeSep };
  explicit Token(Kind k) : kind(k) {}
  Kind kind;
  int value = 0;
  int digits = 0;
  QString text;
};

// Our own date and time reader in the locale's order, separators, month and day names and
// designators; English names are understood in every locale.
class DateReader {
 public:
  // The reader copies none of the settings. The separators are views into r, and the designators
  // refer to strings of the thread that another reader with other settings would replace, so a
  // reader should be used at once and not kept.
  DateReader(const LocaleSettings& r, uint32_t lcid)
      : names_(NamesOf(lcid)),
        english_(NamesOf(LOCALE_ENGLISH_US)),
        timeSep_(Token16(r.timeSep)),
        dateSep_(Token16(r.dateSep)),
        morning_(FoldedDesignator(r.morningDesignator, 0)),
        afternoon_(FoldedDesignator(r.afternoonDesignator, 1)) {}

  // Separates time from date in one pass: a number followed by a time separator starts the time,
  // designators and day names are consumed, and the rest goes to ReadDate. *out is written only on
  // success.
  bool Read(const std::u16string& s, int kind, ParsedDate* out) {
    if (!Tokenize(s)) return false;
    std::vector<Token> dateTokens;
    int hour = -1, minute = 0, second = 0;
    int designator = 0;  // 1 morning, 2 afternoon
    // A lone A or P is no day-part word of the locale: only after a written time is it taken as
    // one, so that codes such as 02A or A04 stay texts.
    bool letterDesignator = false;
    bool hasTime = false;
    for (size_t i = 0; i < tokens_.size(); ++i) {
      const Token& t = tokens_[i];
      if (t.kind == Token::kWord) {
        const int d = Designator(t.text);
        if (d) {
          if (designator) return false;
          designator = d;
          letterDesignator = t.text.size() == 1;
          continue;
        }
        // The day name is only recognised and skipped; it is not compared with the date.
        if (IsDayName(t.text)) continue;
        if (MonthOf(t.text)) {
          dateTokens.push_back(t);
          continue;
        }
        return false;
      }
      if (t.kind == Token::kNumber && i + 1 < tokens_.size() &&
          tokens_[i + 1].kind == Token::kTimeSep) {
        if (hasTime) return false;
        hasTime = true;
        hour = t.value;
        size_t j = i + 2;
        if (j >= tokens_.size() || tokens_[j].kind != Token::kNumber) return false;
        minute = tokens_[j].value;
        if (j + 1 < tokens_.size() && tokens_[j + 1].kind == Token::kTimeSep) {
          if (j + 2 >= tokens_.size() || tokens_[j + 2].kind != Token::kNumber) return false;
          second = tokens_[j + 2].value;
          j += 2;
        }
        // Continues at the last number of the time, and the loop's own step then moves past it.
        i = j;
        continue;
      }
      dateTokens.push_back(t);
    }
    if (letterDesignator && !hasTime) return false;
    if (designator && !hasTime) {
      // "3 PM": a lone hour with a designator.
      if (dateTokens.size() == 1 && dateTokens[0].kind == Token::kNumber) {
        hasTime = true;
        hour = dateTokens[0].value;
        dateTokens.clear();
      } else {
        return false;
      }
    }
    ParsedDate d;
    if (hasTime) {
      if (designator) {
        if (hour < 1 || hour > 12) return false;
        // The remainder turns 12 into 0 first: 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        hour = hour % 12 + (designator == 2 ? 12 : 0);
      }
      if (hour > 23 || minute > 59 || second > 59) return false;
      // The time has been checked even when only the date is wanted, so "25:00" spoils the text
      // for every kind.
      if (kind != kParseDateOnly) d.hour = hour, d.minute = minute, d.second = second;
    }
    bool hasDate = false;
    if (!ReadDate(dateTokens, &d, &hasDate)) return false;
    if (!hasDate && !hasTime) return false;
    // The date still had to be valid; only its value is replaced by day 0.
    if (hasDate && kind == kParseTimeOnly) d.day = 30, d.month = 12, d.year = 1899;
    *out = d;
    return true;
  }

 private:
  bool Tokenize(const std::u16string& s) {
    tokens_.clear();
    const QString text = QString::fromStdU16String(s);
    for (qsizetype i = 0; i < text.size();) {
      const QChar c = text[i];
      if (c.isSpace() || c == u',' || IsIsoTimeMark(text, i)) {
        ++i;
      } else if (c.isDigit() && c.unicode() < 0x80) {
        Token t(Token::kNumber);
        while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
          // Further digits are counted but not added, so value cannot overflow while digits still
          // shows the true length.
          if (t.digits < 9) t.value = t.value * 10 + (text[i].unicode() - u'0');
          ++t.digits;
          ++i;
        }
        tokens_.push_back(t);
      } else if (Starts(text, i, timeSep_) || c == u'時' || c == u'分') {
        tokens_.emplace_back(Token::kTimeSep);
        i += Starts(text, i, timeSep_) ? qsizetype(timeSep_.size()) : 1;
      } else if (c == u'秒') {
        ++i;
      } else if (Starts(text, i, dateSep_) || c == u'/' || c == u'-' || c == u'.' ||
                 c == u'年' || c == u'月') {
        // The year and month characters act as date separators, while the day character is
        // skipped: "2024年3月15日" gives the numbers 2024, 3 and 15 with two separators.
        tokens_.emplace_back(Token::kDateSep);
        i += Starts(text, i, dateSep_) ? qsizetype(dateSep_.size()) : 1;
      } else if (c == u'日') {
        ++i;
      } else {
        Token t(Token::kWord);
        const qsizetype begin = i;
        while (i < text.size() && !text[i].isSpace() && !text[i].isDigit() &&
               text[i] != u',' && text[i] != u'/' && text[i] != u'-' && text[i] != u'.' &&
               !Starts(text, i, timeSep_) && !Starts(text, i, dateSep_))
          ++i;
        // A digit outside ASCII gets here but cannot begin a word. Giving up is what keeps the
        // outer loop from standing still.
        if (i == begin) return false;
        t.text = text.mid(begin, i - begin).toCaseFolded();
        tokens_.push_back(t);
      }
    }
    return true;
  }

  // The T between the date and the time of an ISO 8601 date-time (2010-01-01T01:00:00).
  static bool IsIsoTimeMark(const QString& text, qsizetype i) {
    // The mark needs ten characters before it and one after it, which also keeps the indexes below
    // in range. Without this test the T would become a word that Read does not know, and the whole
    // text would be refused.
    if ((text[i] != u'T' && text[i] != u't') || i < 10 || i + 1 >= text.size()) return false;
    if (i > 10 && !text[i - 11].isSpace()) return false;
    static constexpr char kShape[] = "dddd-dd-dd";
    for (qsizetype k = 0; k < 10; ++k) {
      const char16_t c = text[i - 10 + k].unicode();
      const bool digit = c >= u'0' && c <= u'9';
      if (kShape[k] == 'd' ? !digit : c != u'-') return false;
    }
    const char16_t next = text[i + 1].unicode();
    return next >= u'0' && next <= u'9';
  }

  // A designator of the settings case-folded, folded again only when it changed.
  static const QString& FoldedDesignator(const char16_t* designator, int which) {
    thread_local std::u16string raw[2];
    thread_local QString folded[2];
    thread_local bool known[2] = {false, false};
    const std::u16string_view now = Token16(designator);
    if (!known[which] || raw[which] != now) {
      raw[which] = std::u16string(now);
      folded[which] = QString::fromStdU16String(raw[which]).toCaseFolded();
      known[which] = true;
    }
    return folded[which];
  }

  static std::u16string_view Token16(const char16_t* token) {
    return token ? std::u16string_view(token) : std::u16string_view();
  }

  static bool Starts(const QString& text, qsizetype i, std::u16string_view token) {
    // An empty separator matches nothing, as Tokenize would otherwise add tokens without moving
    // on.
    if (token.empty() || size_t(text.size() - i) < token.size()) return false;
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()) + i, token.size()) ==
           token;
  }

  // word: case-folded, as every name compared here is.
  int Designator(const QString& word) const {
    auto is = [&](const QString& d) { return !d.isEmpty() && word == d; };
    static const QString kAm = QStringLiteral("am"), kA = QStringLiteral("a");
    static const QString kPm = QStringLiteral("pm"), kP = QStringLiteral("p");
    if (is(morning_) || is(kAm) || is(kA)) return 1;
    if (is(afternoon_) || is(kPm) || is(kP)) return 2;
    return 0;
  }

  static bool NameMatches(const QString& word, const QString& full, const QString& abbreviated) {
    for (const QString* name : {&full, &abbreviated})
      if (!name->isEmpty() && word == *name) return true;
    return false;
  }

  // Returns 1 to 12, or 0 for no month. The locale's names are searched first, so a word that is a
  // month in both languages takes the locale's meaning.
  int MonthOf(const QString& word) const {
    for (const LocaleNames* names : {&names_, &english_})
      for (int m = 0; m < 12; ++m)
        if (NameMatches(word, names->months[m], names->abbreviatedMonths[m])) return m + 1;
    return 0;
  }

  bool IsDayName(const QString& word) const {
    for (const LocaleNames* names : {&names_, &english_})
      for (int d = 0; d < 7; ++d)
        if (NameMatches(word, names->days[d], names->abbreviatedDays[d])) return true;
    return false;
  }

  static int FullYear(const Token& t) {
    // The number of typed digits decides, not the value: "29" is 2029 and "30" is 1930, but "005"
    // stays 5 and is refused later as a year below 100.
    if (t.digits <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
  }

  // Three or more digits, or a value no day can have, mark a year: "2024" and "45" do, "15" does
  // not.
  static bool LooksLikeYear(const Token& t) { return t.digits >= 3 || t.value > 31; }

  // Assigns the numbers to day, month and year by their count, by whether a month was named and by
  // the locale's order. Separators are ignored. *d is changed only after all checks have passed.
  bool ReadDate(const std::vector<Token>& tokens, ParsedDate* d, bool* hasDate) const {
    std::vector<Token> numbers;
    int month = 0;
    for (const Token& t : tokens) {
      if (t.kind == Token::kNumber) numbers.push_back(t);
      else if (t.kind == Token::kWord) {
        if (month) return false;
        month = MonthOf(t.text);
      }
    }
    // No date at all is no error: d keeps day 0 and hasDate stays false, which is the case of a
    // text with only a time.
    if (numbers.empty() && !month) return true;
    *hasDate = true;
    const bool ok = names_.dateOrderKnown;
    const int order = names_.dateOrder;
    // Parts that were not typed keep these values: "March 2024" is 1 March 2024, and "15 March"
    // falls in the current year.
    int day = 1, year = CurrentYear();
    if (month) {
      // The named month: the numbers are the day and the year.
      if (numbers.size() > 2) return false;
      if (numbers.size() == 2) {
        const bool firstIsYear = LooksLikeYear(numbers[0]);
        day = (firstIsYear ? numbers[1] : numbers[0]).value;
        year = FullYear(firstIsYear ? numbers[0] : numbers[1]);
      } else if (numbers.size() == 1) {
        if (LooksLikeYear(numbers[0])) year = FullYear(numbers[0]);
        else day = numbers[0].value;
      }
    } else if (numbers.size() == 3) {
      // A first number that can only be a year overrides the locale, so "2024-03-15" reads the
      // same everywhere. If the order is unknown, month-first is used.
      const int o = LooksLikeYear(numbers[0]) ? 2 : (ok ? order : 0);
      const Token& a = numbers[0];
      const Token& b = numbers[1];
      const Token& c = numbers[2];
      if (o == 2) year = FullYear(a), month = b.value, day = c.value;
      else if (o == 1) day = a.value, month = b.value, year = FullYear(c);
      else month = a.value, day = b.value, year = FullYear(c);
    } else if (numbers.size() == 2) {
      const Token& a = numbers[0];
      const Token& b = numbers[1];
      if (LooksLikeYear(a)) year = FullYear(a), month = b.value;
      else if (LooksLikeYear(b)) month = a.value, year = FullYear(b);
      else if (ok && order == 1) day = a.value, month = b.value;
      else month = a.value, day = b.value;
    } else {
      return false;
    }
    if (month < 1 || month > 12 || year < 100 || year > 9999) return false;
    // Must follow the month check, because DaysInMonth uses the month as an index. It refuses 29
    // February 2023 and accepts it for 2024.
    if (day < 1 || day > DaysInMonth(month, year)) return false;
    d->day = day, d->month = month, d->year = year;
    return true;
  }

  static int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
  }

  const LocaleNames& names_;
  const LocaleNames& english_;
  std::u16string_view timeSep_, dateSep_;
  const QString& morning_;
  const QString& afternoon_;
  std::vector<Token> tokens_;
};

}  // namespace

// Reads the text as typed and, if a two-digit year can be expanded, reads the longer text again
// and prefers that result. Each output pointer may be null, and none is written when the text is
// refused.
bool WinInternationalDataMgr::ParseDateTime(const char16_t* text, int16_t* second,
                                            int16_t* minute, int16_t* hour, int16_t* day,
                                            int16_t* month, int16_t* year, int32_t kind) {
  if (!text) return false;
  std::u16string s = Bounded(text);
  // Most texts of a file are no dates: the cheap look goes first. A two-digit year is expanded
  // only in a text with the date separator, which looks like a date before and after.
  if (!LooksLikeDateText(record_, s)) return false;
  DateReader reader(record_, IntlLocaleId());
  ParsedDate date;
  if (!reader.Read(s, kind, &date)) return false;
  bool changedText = false;
  if (kind != kParseTimeOnly) {
    // Expansion adds at most three characters, "5" becoming "2005", so eight spare places hold
    // them and the closing zero.
    char16_t changed[kMaxParsedChars + 8];
    std::memcpy(changed, s.data(), s.size() * sizeof(char16_t));
    changed[s.size()] = 0;
    ParsedDate expanded;
    // The first reading splits centuries at the fixed year 30, while the expansion follows the
    // cutoff setting. With a cutoff of 50, month-first order and "/", "3/15/45" is first read as
    // 1945 and then as 2045. If the second reading fails, the first one stands.
    if (ExpandTwoDigitYear(changed, int32_t(std::size(changed))) &&
        reader.Read(changed, kind, &expanded)) {
      date = expanded;
      s = changed;
      changedText = true;
    }
  }
  if (changedText && !LooksLikeDateText(record_, s)) return false;
  // ReadDate limits the year to 9999, so each part fits in 16 bits.
  if (second) *second = int16_t(date.second);
  if (minute) *minute = int16_t(date.minute);
  if (hour) *hour = int16_t(date.hour);
  if (day) *day = int16_t(date.day);
  if (month) *month = int16_t(date.month);
  if (year) *year = int16_t(date.year);
  return true;
}
