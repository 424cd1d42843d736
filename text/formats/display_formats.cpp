/*
 * Compiles date/time formats to byte codes, reads times of day from scanned tokens and writes
 * numbers as text. Compiling and time parsing work through one shared scanner: the compiler starts
 * its own scan and puts the former one back, while the parser rereads a scan its caller has
 * started. Token classes come from the current international record and the words last set with
 * SetDateTimeWords. Number output takes its minus sign, decimal point and exponent strings from
 * one table, which has built-in values until InitNumberParts replaces it.
 */
#include "text/formats/display_formats.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "core/intl.h"
#include "core/keyword_tables.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "toolbox/mactypes.h"

namespace {

constexpr int32_t kFormatTokenList = 100;
constexpr uint16_t kFormatScanOptions = 0x941;
constexpr int32_t kNumberPartsSize = 172;
constexpr int32_t kMaxCodeBytes = 255;

// Loaded by the first compile and kept; a null index means not yet loaded.
KeywordTable gDateKeywords;
DateTimeWords gWords{};
uint8_t gSeparators[7] = {};
bool gMetric = false;

// Number parts: characters 1-31 as one or two bytes, and the three exponent strings.
struct NumberParts {
  std::string parts[32];
  std::string plusExponent = "E+", minusExponent = "E-", unsignedExponent = "E";
  NumberParts() {
    parts[9] = "-";
    parts[14] = ".";
  }
};
NumberParts gNumberParts;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// Zero bytes are dropped, so 00 2E gives a one-byte string and 00 00 an empty one.
std::string TwoByteChar(const uint8_t* p) {
  std::string s;
  if (p[0]) s += char(p[0]);
  if (p[1]) s += char(p[1]);
  return s;
}

// Accepts a numeric token from 0 up to but not including limit, so 24 is refused as an hour and 60
// as a minute; out is written only on success.
bool IsNumberToken(const ScanToken& t, int32_t limit, int16_t* out) {
  if (t.kind != kTokenNumeric) return false;
  char text[256];
  GetTokenText(text, t);
  double v = 0;
  if (!text[0] || ParseLocalNumber(text, &v) != 0 || v < 0 || v >= limit) return false;
  *out = int16_t(v);
  return true;
}

}  // namespace

void SetDateTimeWords(const DateTimeWords& words) { gWords = words; }
const DateTimeWords& GetDateTimeWords() { return gWords; }

// A format that cannot be compiled, through an unknown word or an unexpected token, still returns
// kStatusOK, with kind kDateTimeFormatNone and length 4, so callers must look at kind. Error
// statuses cover an overlong text, the keyword table and the start of the scan.
PWStatus CompileDateTimeFormat(const char* text, DateTimeFormatCode* code) {
  std::memset(code, 0, sizeof *code);
  code->length = 4;
  const size_t length = std::strlen(text);
  if (length >= 256) return kStatusFormatTooLong;
  if (!gDateKeywords.index) {
    const PWStatus status = LoadKeywordTable(&gDateKeywords, kKeywordTableDateCodes);
    if (status != kStatusOK) return status;
  }
  char source[256];
  std::memcpy(source, text, length + 1);
  RawToken list[kFormatTokenList];
  // The scanner is about to point at the locals source and list, so each return from here on must
  // restore this snapshot first.
  const ScannerSnapshot saved = SaveScannerState();
  ScanTokenBlock& block = ScannerTokenBlock();
  block.source = source;
  block.sourceLength = int32_t(length);
  block.tokenList = list;
  block.tokenCapacity = kFormatTokenList;
  const PWStatus status = StartScan(kFormatScanOptions);
  if (status != kStatusOK) {
    RestoreScannerState(saved);
    return status;
  }

  uint8_t* out = code->code;
  int32_t n = 0;
  // One bit per keyword number, which must stay below 32 for the shift.
  uint32_t keywordSet = 0;
  int16_t lastKeyword = 0;
  bool failed = false;
  auto put = [&](uint8_t b) {
    if (n >= kMaxCodeBytes) failed = true;
    else out[n++] = b;
  };
  while (!failed && n < kMaxCodeBytes) {
    const ScanToken& t = CurrentToken();
    if (t.kind <= kTokenEnd) break;
    switch (t.kind) {
      case kTokenWhite:
        put(kFormatCodeBlanks);
        put(uint8_t(t.length & 0xFF));
        break;
      case kTokenLeftLiteral: put(kFormatCodeOpenQuote); break;
      case kTokenRightLiteral: put(kFormatCodeCloseQuote); break;
      case kTokenLiteral:
        // A literal takes its length plus 2 bytes, for the code and the closing 0. At n = 0 a
        // length of 253 just fits, filling bytes 0 to 254.
        if (n + t.length + 1 > kMaxCodeBytes - 1) {  // past code byte 254
          failed = true;
          break;
        }
        put(kFormatCodeLiteral);
        for (int32_t i = 0; i < t.length; ++i) put(uint8_t(t.text[i]));
        put(0);
        break;
      case kTokenMinus:
      case kTokenSlash:
      case kTokenComma:
      case kTokenPeriod:
      case kTokenSemicolon:
      // The token kind itself serves as the code byte for punctuation.
      case kTokenColon: put(uint8_t(t.kind)); break;
      case kTokenAlpha: {
        // Only other keywords are barred beside "General"; literals, blanks and punctuation may
        // still accompany it.
        const int16_t k = LookupKeyword(&gDateKeywords, t.text, t.length);
        // "General" stands alone.
        if (k == 0 || lastKeyword == kDateKeywordGeneral ||
            (k == kDateKeywordGeneral && keywordSet != 0)) {
          failed = true;
          break;
        }
        keywordSet |= 1u << k;
        lastKeyword = k;
        put(kFormatCodeKeyword);
        put(uint8_t(k));
        break;
      }
      default: failed = true; break;
    }
    if (!failed) NextToken();
  }
  RestoreScannerState(saved);
  if (failed) {
    std::memset(code, 0, sizeof *code);
    code->length = 4;
    return kStatusOK;
  }
  // "General" is tested first because its own bit also makes keywordSet non-zero.
  code->kind = lastKeyword == kDateKeywordGeneral ? kDateTimeFormatGeneral
               : keywordSet != 0                  ? kDateTimeFormatKeywords
                                                  : kDateTimeFormatNone;
  code->length = int16_t(n + 4);
  code->twelveHour = (keywordSet & ((1u << kDateKeywordAM) | (1u << kDateKeywordPM) |
                                    (1u << kDateKeywordAMPM))) != 0;
  return kStatusOK;
}

// Separators are tried before words, and the thousands separator before the others, so a character
// serving two roles gets the earlier class. A blank token has a class only where the thousands
// separator is a blank.
int16_t ClassifyDateTimeToken(const ScanToken& token) {
  const IntlRecord0* intl = CurrentIntlRecord0();
  if (token.kind == kTokenWhite) return intl && intl->thousSep == ' ' ? kDateTokenThousands : 0;
  if (token.length <= 0 || token.length > 4 || !token.text) return kDateTokenNone;
  if (token.length == 1 && intl) {
    const auto c = uint8_t(token.text[0]);
    if (c == intl->thousSep) return kDateTokenThousands;
    if (c == intl->timeSep) return kDateTokenTimeSeparator;
    if (c == intl->listSep || c == ';') return kDateTokenListSeparator;
  }
  char upper[5] = {};
  bool trail = false;
  for (int32_t i = 0; i < token.length; ++i) {
    upper[i] = trail ? token.text[i] : Upper(token.text[i]);
    // The second byte of a double-byte character can fall in the range a to z, so it is copied as
    // it is; changing its case would make another character.
    trail = !trail && SystemIsDoubleByte() && pwcodepage::IsDBCSLeadByte(BYTE(token.text[i]));
  }
  auto matches = [&](const char* word) {
    return std::strlen(word) == size_t(token.length) &&
           std::memcmp(word, upper, size_t(token.length)) == 0;
  };
  // The token has at least one byte here, so a word that is still empty matches nothing.
  if (matches(gWords.currency)) return kDateTokenCurrency;
  if (matches(gWords.morning)) return kDateTokenMorning;
  if (matches(gWords.suffix)) return kDateTokenSuffix;
  if (matches(gWords.evening)) return kDateTokenEvening;
  return kDateTokenNone;
}

// A state machine over the caller's scan, tried again further along after each failure. In "9:30
// PM" the hour is 9, the separator leads to kMinute, the blank and the evening word to kEvening,
// and the hour becomes 21. A result is written only in the two finish states.
PWStatus ParseTimeOfDay(DateTimeRec* result, int32_t* consumed) {
  enum State { kStart, kAfterHour, kMinute, kSecond, kMorning, kEvening, kSuffix, kEndCheck,
               kFailure, kFinishAtEnd, kFinishWithMore };
  ScanTokenBlock& block = ScannerTokenBlock();
  const char* base = block.tokenCount > 0 ? block.tokenList[0].text : block.source;
  SetScanPosition(0);
  int16_t hour = 0, minute = 0, second = 0;
  char* failureAt = nullptr;
  int32_t used = 0;
  auto pastCurrent = [&] {
    const ScanToken& t = CurrentToken();
    return int32_t(t.text + t.length - base);
  };
  auto nextNonBlank = [] {
    int16_t k = NextToken();
    while (k == kTokenWhite) k = NextToken();
    return k;
  };
  // The state after a minute or a second: blanks lead to a day-part word or the end check.
  auto afterField = [&](bool allowSeparator) {
    const int16_t k = NextToken();
    if (k == kTokenWhite) {
      nextNonBlank();
      switch (ClassifyDateTimeToken(CurrentToken())) {
        case kDateTokenMorning: return kMorning;
        case kDateTokenEvening: return kEvening;
        case kDateTokenSuffix: return kSuffix;
        // After a blank an unknown word ends the time rather than spoiling it: "9:30 x" is a time
        // with more text, while an unknown token touching the minute is a failure.
        default: return kEndCheck;
      }
    }
    if (k <= kTokenEnd) return kEndCheck;
    switch (ClassifyDateTimeToken(CurrentToken())) {
      // A separator may follow the minute but not the second, so a fourth field is refused.
      case kDateTokenTimeSeparator: return allowSeparator ? kSecond : kFailure;
      case kDateTokenMorning: return kMorning;
      case kDateTokenEvening: return kEvening;
      case kDateTokenSuffix: return kSuffix;
      default: return kFailure;
    }
  };

  State state = kStart;
  for (;;) {
    switch (state) {
      case kStart: {
        hour = minute = second = 0;
        int16_t k = NextToken();
        if (k <= kTokenEnd) return kStatusNoTime;
        while (k == kTokenWhite) k = NextToken();
        if (k <= kTokenEnd) return kStatusNoTime;
        state = IsNumberToken(CurrentToken(), 24, &hour) ? kAfterHour : kFailure;
        break;
      }
      case kAfterHour: {
        const int16_t k = NextToken();
        if (k == kTokenWhite) {
          nextNonBlank();
          switch (ClassifyDateTimeToken(CurrentToken())) {
            case kDateTokenMorning: state = kMorning; break;
            case kDateTokenEvening: state = kEvening; break;
            case kDateTokenSuffix: state = kSuffix; break;
            default: state = kFailure; break;
          }
        } else {
          // A number that ends the entry gets class 0 and fails: an hour alone is not a time, it
          // needs a separator or a day-part word.
          switch (k <= kTokenEnd ? 0 : ClassifyDateTimeToken(CurrentToken())) {
            case kDateTokenTimeSeparator: state = kMinute; break;
            case kDateTokenMorning: state = kMorning; break;
            case kDateTokenEvening: state = kEvening; break;
            case kDateTokenSuffix: state = kSuffix; break;
            default: state = kFailure; break;
          }
        }
        break;
      }
      case kMinute:
        NextToken();
        if (!IsNumberToken(CurrentToken(), 60, &minute)) {
          state = kFailure;
          break;
        }
        // Recorded before looking ahead, so blanks after the time are not counted; "9:30 x" gives
        // 4.
        used = pastCurrent();
        state = afterField(true);
        break;
      case kSecond:
        NextToken();
        if (!IsNumberToken(CurrentToken(), 60, &second)) {
          state = kFailure;
          break;
        }
        used = pastCurrent();
        state = afterField(false);
        break;
      case kMorning:
      case kEvening:
        // The hour is brought below 12 before 12 is added: 12 with the morning word gives 0, 12
        // with the evening word 12, and 21 with it stays 21.
        used = pastCurrent();
        while (hour > 11) hour -= 12;
        if (state == kEvening) hour += 12;
        NextToken();
        state = kEndCheck;
        break;
      case kSuffix:
        used = pastCurrent();
        NextToken();
        state = kEndCheck;
        break;
      case kEndCheck:
        while (CurrentToken().kind == kTokenWhite) NextToken();
        state = CurrentToken().kind <= kTokenEnd ? kFinishAtEnd : kFinishWithMore;
        break;
      case kFailure:
        NextToken();
        // The cut falls after the token that follows the failing one. When "Lunch" fails in "Lunch
        // 9:30", that token is the blank, the cut is at offset 6 and kStart goes on with the 9.
        failureAt = CurrentToken().text + CurrentToken().length;
        state = kStart;
        break;
      case kFinishAtEnd:
        if (consumed) *consumed = 0;
        result->hour = hour;
        result->minute = minute;
        result->second = second;
        if (!failureAt) return kStatusOK;
        *failureAt = 0;
        // The cut was made in the scanned text itself, which now ends where the time began.
        return kStatusTimeWithOtherText;
      case kFinishWithMore:
        // Other text may stand on one side of the time only; with some before and some after, the
        // entry holds no time.
        if (failureAt) return kStatusNoTime;
        result->hour = hour;
        result->minute = minute;
        result->second = second;
        if (consumed) *consumed = used;
        return kStatusTimeWithOtherText;
    }
  }
}

// The value is held as digits times a power of ten, and the layout follows from where the point
// falls. For 1234.5 the digits are 12345 with exponent -1, so n is 4 and the point goes after the
// fourth digit.
void FormatGeneralNumber(char* text, double value) {
  DecimalRecord d;
  DoubleToDecimal(DecimalForm{kDecimalFloating, 15}, value, &d);
  std::string out;
  if (d.digits[0] == 'N' || d.digits[0] == 'I') {
    if (d.sign && d.digits[0] == 'I') out += gNumberParts.parts[9];
    out += d.digits[0] == 'N' ? "NAN" : "INF";
    std::memcpy(text, out.c_str(), out.size() + 1);
    return;
  }
  std::string digits(d.digits, d.length);
  int32_t exponent = d.exponent;
  // Rounding to 18 digits.
  if (digits.size() > 18) {
    const bool up = digits[18] > '4';
    exponent += int32_t(digits.size()) - 18;
    digits.resize(18);
    if (up) {
      int32_t i = 17;
      for (; i >= 0; --i) {
        if (digits[size_t(i)] == '9') {
          digits[size_t(i)] = '0';
        } else {
          ++digits[size_t(i)];
          break;
        }
      }
      // The carry ran through all 18 nines, so they become a single 1 with the exponent raised by
      // 18.
      if (i < 0) {
        exponent += int32_t(digits.size());
        digits = "1";
      }
    }
  }
  // Each zero dropped raises the exponent, keeping the value: 1500 becomes 15 with exponent 2.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // Tested before the sign is written, so negative zero comes out as plain 0.
  if (digits.find_first_not_of('0') == std::string::npos) {
    std::strcpy(text, "0");
    return;
  }
  if (d.sign) out += gNumberParts.parts[9];
  const std::string& point = gNumberParts.parts[14];
  const int32_t count = int32_t(digits.size());
  const int32_t n = exponent + count;
  // 1e-7 has n = -6 and is still written out as 0.0000001; 1e-8 has n = -7 and becomes 1E-8.
  if (n < -6 || n > 24) {
    out += digits[0];
    if (count > 1) out += point + digits.substr(1);
    out += n - 1 < 0 ? gNumberParts.minusExponent : gNumberParts.plusExponent;
    // One digit stands before the point, hence n - 1; its sign is already in the exponent string.
    out += std::to_string(n - 1 < 0 ? -(n - 1) : n - 1);
  } else if (n > 0 && exponent >= 0) {
    out += digits + std::string(size_t(exponent), '0');
  } else if (n > 0) {
    out += digits.substr(0, size_t(n)) + point + digits.substr(size_t(n));
  } else {
    out += "0" + point + std::string(size_t(-n), '0') + digits;
  }
  std::memcpy(text, out.c_str(), out.size() + 1);
}

// Writes the magnitude only, with no sign: -5 at width 3 with zeros gives 005. A number wider than
// width leaves an empty text and an error status.
PWStatus FormatFixedInteger(char* text, int16_t value, int16_t width, bool zeroPad) {
  const int32_t magnitude = value < 0 ? -int32_t(value) : value;
  std::string digits = std::to_string(magnitude);
  if (int32_t(digits.size()) > width) {
    text[0] = 0;
    return kStatusFieldTooWide;
  }
  if (zeroPad) {
    // Zeros fill to 4 digits at most, whatever the width, and without zeroPad nothing is filled.
    const int32_t pad = (width > 4 ? 4 : width) - int32_t(digits.size());
    if (pad > 0) digits.insert(0, size_t(pad), '0');
  }
  std::memcpy(text, digits.c_str(), digits.size() + 1);
  return kStatusOK;
}

// The text is emptied before the index is checked, so a refused index still leaves a valid string.
PWStatus GetNumberPart(char* text, int16_t index) {
  text[0] = 0;
  if (index < 1 || index > 30) return kStatusNumberPartIndex;
  const std::string& part = gNumberParts.parts[index];
  std::memcpy(text, part.c_str(), part.size() + 1);
  return kStatusOK;
}

void GetExponentPrefix(char* text, int16_t sign) {
  const std::string& s = sign > 0   ? gNumberParts.plusExponent
                         : sign < 0 ? gNumberParts.minusExponent
                                    : gNumberParts.unsignedExponent;
  std::memcpy(text, s.c_str(), s.size() + 1);
}

// Every check comes before the table is replaced, so a failed load keeps the parts already in use.
PWStatus InitNumberParts() {
  Handle tokens = GetIntlResource(kIntlTokensRecord);
  if (!tokens || !*tokens) return resCallsWithoutQTErr;
  const int32_t size = pwml_GetHandleSize(tokens);
  if (size < 40) return kStatusNumberPartIndex;
  const auto* image = reinterpret_cast<const uint8_t*>(*tokens);
  const int64_t offset = pwbytes::GetI32LE(image + 36);
  // The sum is in 64 bits, so a huge stored offset cannot wrap round and pass.
  if (offset < 0 || offset + kNumberPartsSize > size) return kStatusNumberPartIndex;
  const uint8_t* table = image + offset;
  NumberParts parts;
  // Character k lies at 2k, so 31 ends at byte 63, just before the first exponent string.
  for (int k = 1; k <= 31; ++k) parts.parts[k] = TwoByteChar(table + 2 + 2 * (k - 1));
  auto exponent = [&](int at) {
    // The stored count is one less than the number of characters. The limit of 10 keeps each
    // string within its 22 bytes: 2 for the count and 20 for the text.
    int count = pwbytes::GetI16BE(table + at) + 1;
    if (count < 0) count = 0;
    if (count > 10) count = 10;
    std::string s;
    for (int i = 0; i < count; ++i) s += TwoByteChar(table + at + 2 + 2 * i);
    return s;
  };
  parts.plusExponent = exponent(64);
  parts.minusExponent = exponent(86);
  parts.unsignedExponent = exponent(108);
  gNumberParts = parts;
  return kStatusOK;
}

// Squares the base once per bit of the exponent: for 3 to the 5th, bits 1 and 4 multiply 3 by 81
// to give 243. A negative exponent inverts the base first.
void IntegerPower(double* x, int32_t n) {
  double base = *x;
  // 64 bits, because negating the lowest 32-bit value would overflow.
  int64_t e = n;
  if (e == 0) {
    *x = 1;
    return;
  }
  if (e < 0) {
    base = 1 / base;
    e = -e;
  }
  double result = 1;
  while (e) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  *x = result;
}

// Takes a copy, so later changes to the record show only after another call; a missing record
// leaves the former copy in place.
int16_t SnapshotNumberSeparators() {
  const IntlRecord0* intl = CurrentIntlRecord0();
  if (!intl) return 1;
  std::memcpy(gSeparators, intl, sizeof gSeparators);
  gMetric = intl->metricSys != 0;
  return 0;
}

const uint8_t* NumberSeparators() { return gSeparators; }
bool NumberRecordIsMetric() { return gMetric; }

// Control characters and blanks go from the end, but only blanks from the start. The unsigned
// comparison keeps bytes from 0x80 up, which a signed char would make negative.
void TrimCString(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && uint8_t(text[n - 1]) < '!') text[--n] = 0;
  size_t lead = 0;
  while (text[lead] == ' ') ++lead;
  // The ranges overlap, and the extra byte moves the terminator too.
  if (lead) std::memmove(text, text + lead, n - lead + 1);
}
