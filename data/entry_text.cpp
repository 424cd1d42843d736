/*
 * Turns one typed or imported entry into a code and, for numbers and dates, a double written over
 * the entry's own first bytes. ParseEntryText tries the cheap plain-number test first and goes to
 * the shared scanner if that finds no number. EntryParser then tries the tokens as a quoted
 * literal, a locale number, or a date or time, in that order. The scan state is shared with other
 * code, so it is saved before the parse and put back after it.
 */
#include "data/entry_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QByteArray>
#include <QString>

#include "core/date_fields.h"
#include "core/decimal.h"
#include "core/intl.h"
#include "platform/codepage/codepage.h"
#include "text/formats/date_text.h"
#include "text/formats/display_formats.h"
#include "text/formats/scanner.h"

namespace {

constexpr int32_t kEntryBufferBytes = 512;
constexpr int32_t kEntryTokenList = 100;
constexpr uint16_t kEntryScanOptions = 0x209;

struct EntryWords {
  char currency[4] = {};
  char morning[5] = {};
  char evening[5] = {};
  char suffix[9] = {};
};
EntryWords gAsRead;   // as the locale gives them
EntryWords gUpper;    // raised to upper case
bool gWordsReady = false;

void Copy(char* to, const uint8_t* from, int n) {
  std::memcpy(to, from, size_t(n));
  to[n] = 0;
}

void Raise(char* s) {
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') *s = char(*s - 32);
}

void ReadLocaleWords(EntryWords* asRead, EntryWords* upper) {
  *asRead = EntryWords{};
  const IntlRecord0* intl = CurrentIntlRecord0();
  if (intl) {
    Copy(asRead->currency, &intl->currSym1, 3);
    Copy(asRead->morning, intl->mornStr, 4);
    Copy(asRead->evening, intl->eveStr, 4);
    Copy(asRead->suffix, intl->timeSuff, 8);
    if (char* blank = std::strchr(asRead->suffix, ' ')) *blank = 0;
    for (char* w : {asRead->currency, asRead->morning, asRead->evening, asRead->suffix})
      TrimCString(w);
  }
  *upper = *asRead;
  for (char* w : {upper->currency, upper->morning, upper->evening, upper->suffix}) Raise(w);
}

void PutValue(char16_t* entry, double value) { std::memcpy(entry, &value, sizeof value); }

size_t EntryLength(const char16_t* entry) {
  size_t n = 0;
  while (n < size_t(kEntryChars - 1) && entry[n]) ++n;
  return n;
}

void SetEntryText(char16_t* entry, const QString& text) {
  const qsizetype n = std::min<qsizetype>(text.size(), kEntryChars - 1);
  for (qsizetype i = 0; i < n; ++i) entry[i] = text[i].unicode();
  entry[n] = 0;
}

bool CurrencyLeads() {
  const IntlRecord0* intl = CurrentIntlRecord0();
  return intl && (intl->currFmt & kIntlCurrencyLeads);
}

// The byte of the ANSI code page a character stands for, 0 when it needs two.
uint8_t AnsiByte(char16_t c) {
  const QByteArray b = pwcodepage::FromUnicode(0, QStringView(&c, 1));
  return b.size() == 1 ? uint8_t(b[0]) : 0;
}

// Accepts digits, one point, one exponent, signs and a leading currency sign, then lets strtod
// judge their order. The 0 it gives for anything else tells ParseEntryText to go on with the
// scanner, so 1,234 and 1-2 are not settled here.
int16_t PlainNumberTest(char16_t* entry) {
  const size_t n = EntryLength(entry);
  if (n == 0) return kEntryText;
  const uint8_t currency = uint8_t(gAsRead.currency[0] ? gAsRead.currency[0] : 0);
  int points = 0, exponents = 0, currencies = 0;
  std::string ascii;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = entry[i];
    if (c == u'.') ++points;
    else if (c >= u'0' && c <= u'9') {}
    else if (c == u'e' || c == u'E') ++exponents;
    else if (c == u'+' || c == u'-') {}
    else if (currency && AnsiByte(c) == currency) ++currencies;
    else return kEntryText;
    // A currency character outside ASCII becomes one filler byte, so skipping it below is a step
    // of one byte in either case.
    ascii += c < 0x80 ? char(c) : '\x01';
  }
  if (points > 1 || exponents > 1) return kEntryText;
  // With a currency sign the first byte is dropped: $5 leaves 5. A sign further on stays in the
  // text and stops strtod, so 5$ is refused here and left to the scanner.
  const char* start = ascii.c_str() + (currencies ? 1 : 0);
  if (!*start) return kEntryText;
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  if (end == start || *end != 0 || !std::isfinite(value)) return kEntryText;
  PutValue(entry, value);
  // An exponent outranks a point: 1.5e3 gives 258 with the value 1500.
  return exponents ? kEntryExponent : points ? kEntryDecimal : kEntryInteger;
}

bool IsIsoDateTimeMark(const char* text, int32_t length) {
  if (length < 12 || (text[10] != 'T' && text[10] != 't')) return false;
  static constexpr char kShape[] = "dddd-dd-dd";
  for (int k = 0; k < 10; ++k) {
    const bool digit = text[k] >= '0' && text[k] <= '9';
    if (kShape[k] == 'd' ? !digit : text[k] != '-') return false;
  }
  return text[11] >= '0' && text[11] <= '9';
}

// The token parse over the running scan.
class EntryParser {
 public:
  // Both buffers stay the caller's. Tokens point into text, so entry can be overwritten while they
  // are still in use.
  EntryParser(char16_t* entry, char* text, int16_t trailing)
      : entry_(entry), text_(text), trailing_(trailing) {}

  int16_t Run() {
    SkipWhite();
    const int16_t k = CurrentToken().kind;
    if (k == kTokenLeftLiteral) return Literal();
    if (k == kTokenDoubleQuote || k == kTokenApostrophe) return kEntryText;
    return DateTime();
  }

 private:
  static void SkipWhite() {
    while (CurrentToken().kind == kTokenWhite) NextToken();
  }
  static bool AtEnd() { return CurrentToken().kind <= kTokenEnd; }

  int16_t Literal() {
    if (NextToken() != kTokenLiteral) return kEntryText;
    const ScanToken literal = CurrentToken();
    if (NextToken() != kTokenRightLiteral) return kEntryText;
    NextToken();
    SkipWhite();
    // Code 4 reports that something other than blanks follows the closing delimiter; that rest is
    // dropped from the entry.
    const int16_t code = AtEnd() ? kEntryLiteral : kEntryLiteralAndMore;
    SetEntryText(entry_, pwcodepage::ToUnicode(
                             0, QByteArrayView(literal.text, qsizetype(literal.length))));
    return code;
  }

  // Reads one number into value; its code, or 0.
  int16_t ReadNumber(double* value) {
    // The symbol is accepted on the side where the locale puts it: here if it leads, after the
    // number if it does not.
    const bool leads = CurrencyLeads();
    if (leads && ClassifyDateTimeToken(CurrentToken()) == kDateTokenCurrency) NextToken();
    SkipWhite();
    bool negative = false;
    if (CurrentToken().kind == kTokenMinus) {
      negative = true;
      NextToken();
    } else {
      while (CurrentToken().kind == kTokenPlus) NextToken();
    }
    SkipWhite();
    std::string digits;
    int16_t code;
    const ScanToken first = CurrentToken();
    if (first.kind == kTokenNumeric) {
      digits.assign(first.text, size_t(first.length));
      code = kEntryInteger;
      NextToken();
      // Joins groups by dropping the separators: with a comma, 1,234,567 gathers 1234567. Each
      // later group must have exactly three digits, while those of the first are not counted.
      for (;;) {
        const ScanToken sep = CurrentToken();
        if (ClassifyDateTimeToken(sep) != kDateTokenThousands) break;
        const ScannerSnapshot beforeGroup = SaveScannerState();
        const int16_t g = NextToken();
        const ScanToken group = CurrentToken();
        if (g == kTokenNumeric && group.length == 3) {
          digits.append(group.text, 3);
          NextToken();
          continue;
        }
        // A group with a fraction or an exponent closes the number: 1,234.56 gathers 1234.56 where
        // the point is the decimal sign.
        if ((g == kTokenReal || g == kTokenExponentNumber) && GroupHead(group) == 3) {
          digits.append(group.text, size_t(group.length));
          code = g == kTokenReal ? kEntryDecimal : kEntryExponent;
          NextToken();
          break;
        }
        // A group of the wrong length, as in 1,23, refuses the number altogether; the date readers
        // may still take the entry.
        if (g == kTokenNumeric || g == kTokenReal || g == kTokenExponentNumber) return 0;
        RestoreScannerState(beforeGroup);  // a separator that ends the number
        break;
      }
      const ScanToken next = CurrentToken();
      // Joins a number that arrives as two tokens, but only if the second starts right where the
      // gathered digits end in the text. That cannot hold once a separator has been dropped.
      if (code == kEntryInteger && (next.kind == kTokenReal || next.kind == kTokenExponentNumber) &&
          next.text == first.text + digits.size()) {
        digits.append(next.text, size_t(next.length));
        code = next.kind == kTokenReal ? kEntryDecimal : kEntryExponent;
        NextToken();
      }
    } else if (first.kind == kTokenReal || first.kind == kTokenExponentNumber) {
      digits.assign(first.text, size_t(first.length));
      code = first.kind == kTokenReal ? kEntryDecimal : kEntryExponent;
      NextToken();
    } else {
      return 0;
    }
    double v = 0;
    if (ParseLocalNumber(digits.c_str(), &v) != 0) return 0;
    SkipWhite();
    if (CurrentToken().kind == kTokenPercent) {
      v /= 100;
      code = kEntryPercent;
      NextToken();
    } else if (!leads && ClassifyDateTimeToken(CurrentToken()) == kDateTokenCurrency) {
      NextToken();
    }
    *value = negative ? -v : v;
    return code;
  }

  // Digits before the decimal point of a real-number token.
  static int32_t GroupHead(const ScanToken& t) {
    int32_t n = 0;
    while (n < t.length && t.text[n] >= '0' && t.text[n] <= '9') ++n;
    return n;
  }

  // Parentheses mean a negative amount: (5) gives -5. signbit refuses a minus inside them, even on
  // zero.
  int16_t Number(double* value) {
    int16_t code;
    if (CurrentToken().kind == kTokenLeftParen) {
      NextToken();
      SkipWhite();
      double inner = 0;
      code = ReadNumber(&inner);
      if (!code) return 0;
      SkipWhite();
      if (CurrentToken().kind != kTokenRightParen || std::signbit(inner)) return 0;
      NextToken();
      *value = -inner;
    } else {
      code = ReadNumber(value);
      if (!code) return 0;
    }
    SkipWhite();
    // With trailing 0 a leftover token refuses the number, so 1/2/2010 goes on to the date
    // readers. With another value the number wins at once and the rest is ignored.
    if (trailing_ == 0 && !AtEnd()) return 0;
    return code;
  }

  int16_t DateTime() {
    double value = 0;
    if (const int16_t code = Number(&value)) {
      PutValue(entry_, value);
      return code;
    }
    // The scan restarts for the date and time readers.
    SetScanPosition(0);
    int16_t k = NextToken();
    // A date or time starts with a number, or with a word that something follows; a lone word is
    // text without asking the readers.
    if (k != kTokenNumeric && k != kTokenReal && k != kTokenExponentNumber) {
      if (k != kTokenAlpha || NextToken() <= kTokenEnd) return kEntryText;
    }
    SetScanPosition(0);
    NextToken();

    LongDateFields fields;
    InitDateFields(&fields);
    uint16_t pending = 0;
    int32_t position = 0;
    const int16_t d = ReadDateText(&fields, &position, text_);
    // first stands for a time part and second for a date part, as the codes chosen below show. A
    // result of 0 is a time alone and skips the second reader; other values go on to it, with the
    // time kept for 1 and 2.
    bool first = d == 0 || d == 1 || d == 2;
    bool second = false;
    if (d > 0) pending = 0xE000;
    // An entry that is a time and nothing else needs no date reading.
    if (d != 0) {
      const int16_t t = ReadDateTimeText(text_, int32_t(std::strlen(text_)), nullptr, &position,
                                         &fields);
      if (t > 0) pending |= 0x8E00;
      const uint8_t high = uint8_t(pending >> 8);
      // With t above 0 pending is 0x8E00 or 0xEE00, so the low four bits of high are 14 and the
      // test holds. Otherwise they are 0, and position and t decide: a t of 0 counts as a date if
      // position is above 0.
      if ((high & 0x80) && (high & 0x0F) >= 7) {
        second = true;
      } else if (position <= 0) {
        first = second = false;
      } else if (t < 0 || (t & 0x8014) || ((t & 0x2) && !first)) {
        first = second = false;
      } else {
        second = true;
      }
    }
    int16_t code = kEntryText;
    if (first && second) {
      code = kEntryDateTime;
    } else if (first) {
      fields.year = 1904;
      fields.month = 1;
      fields.day = 1;
      code = kEntryTime;
    } else if (second) {
      code = kEntryDate;
    }
    if (code == kEntryText) return kEntryText;
    // The entry is written only after the conversion succeeds, so a refused date leaves the text
    // as typed.
    if (DateFieldsToDouble(&fields, &value) != 0) return kEntryText;
    PutValue(entry_, value);
    return code;
  }

  char16_t* entry_;
  char* text_;
  int16_t trailing_;
};

}  // namespace

int16_t SetUpEntryLocaleWords() {
  ReadLocaleWords(&gAsRead, &gUpper);
  gWordsReady = true;
  return 1;
}

int16_t SetUpDateWords() {
  EntryWords asRead, upper;
  ReadLocaleWords(&asRead, &upper);
  DateTimeWords words{};
  // The destination's size sets the count, so the arrays of EntryWords must be at least as long as
  // those of DateTimeWords.
  std::memcpy(words.currency, upper.currency, sizeof words.currency);
  std::memcpy(words.morning, upper.morning, sizeof words.morning);
  std::memcpy(words.evening, upper.evening, sizeof words.evening);
  std::memcpy(words.suffix, upper.suffix, sizeof words.suffix);
  SetDateTimeWords(words);
  return 1;
}

const char* EntryMorningString() { return gAsRead.morning; }
const char* EntryEveningString() { return gAsRead.evening; }

double EntryValue(const char16_t* entry) {
  double v;
  std::memcpy(&v, entry, sizeof v);
  return v;
}

int16_t ParseEntryText(char16_t* entry, int16_t trailing) {
  if (!entry) return kEntryText;
  // Set up once; a later change of locale takes effect here only when the two set-up functions are
  // called again.
  if (!gWordsReady) {
    SetUpEntryLocaleWords();
    SetUpDateWords();
  }
  // 1. The plain-number test.
  if (const int16_t code = PlainNumberTest(entry)) return code;

  // 2. A private copy in the ANSI code page becomes the scanner's text.
  const ScannerSnapshot saved = SaveScannerState();
  const QByteArray ansi = pwcodepage::FromUnicode(
      0, QStringView(entry, qsizetype(EntryLength(entry))));
  char text[kEntryBufferBytes];
  const int32_t length = int32_t(std::min<qsizetype>(ansi.size(), kEntryBufferBytes - 1));
  std::memcpy(text, ansi.constData(), size_t(length));
  text[length] = 0;
  // The T of an ISO 8601 date-time (2010-01-01T01:00:00) reads as the blank it stands for.
  if (IsIsoDateTimeMark(text, length)) text[10] = ' ';
  RawToken list[kEntryTokenList];
  ScanTokenBlock& block = ScannerTokenBlock();
  block.source = text;
  block.sourceLength = length;
  block.tokenList = list;
  block.tokenCapacity = kEntryTokenList;
  const PWStatus status = StartScan(kEntryScanOptions);

  int16_t code = kEntryText;
  if (status == kStatusScanUnterminatedLiteral && block.tokenCount == 1) {
    // 3. An opening delimiter that is never closed: the rest is text.
    const size_t n = EntryLength(entry);
    // Moving n characters from the second one on takes the terminator along: a delimiter and abc
    // make n 4, and a, b, c and the NUL move down.
    std::memmove(entry, entry + 1, n * sizeof(char16_t));
    code = kEntryUnclosedLiteral;
  } else if (status == kStatusOK) {
    // 4. The token parse.
    code = EntryParser(entry, text, trailing).Run();
  }
  // The scan points at the local text and list, so it must be restored before they go out of
  // scope. ParseDate in the formula compiler also calls this in the middle of its own scan.
  RestoreScannerState(saved);
  return code;
}
