#pragma once
// The core's own display formats: date/time format strings compiled into format codes, times of
// day read from entries, the words that separate and qualify dates and times, the general
// number-to-text fallback with its number parts, and small text helpers. Texts are narrow
// strings in the ANSI code page.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "text/formats/scanner.h"

#pragma pack(push, 1)
struct DateTimeFormatCode {
  int16_t length;      // code bytes + 4
  uint8_t kind;        // kDateTimeFormatNone, ...General, ...Keywords
  uint8_t twelveHour;  // "AM", "PM" or "AMPM" occurs
  uint8_t code[255];
};
#pragma pack(pop)
static_assert(sizeof(DateTimeFormatCode) == 259);
static_assert(offsetof(DateTimeFormatCode, code) == 4);

inline constexpr uint8_t kDateTimeFormatNone = 0;
inline constexpr uint8_t kDateTimeFormatGeneral = 1;
inline constexpr uint8_t kDateTimeFormatKeywords = 2;

// Code bytes of a compiled format.
inline constexpr uint8_t kFormatCodeBlanks = 1;    // followed by the run's length
inline constexpr uint8_t kFormatCodeOpenQuote = 2;
inline constexpr uint8_t kFormatCodeCloseQuote = 3;
inline constexpr uint8_t kFormatCodeLiteral = 9;   // the text, then 0
inline constexpr uint8_t kFormatCodeKeyword = 230;  // followed by the keyword number

// Keyword numbers of the date/time format words.
enum DateTimeKeyword : uint8_t {
  kDateKeywordGeneral = 1,
  kDateKeywordAM = 24,
  kDateKeywordPM = 25,
  kDateKeywordAMPM = 26,
};

// Classes of ClassifyDateTimeToken.
enum DateTimeTokenClass : int16_t {
  kDateTokenNone = 0,
  kDateTokenThousands = 1,
  kDateTokenTimeSeparator = 2,
  kDateTokenCurrency = 3,
  kDateTokenMorning = 4,
  kDateTokenEvening = 5,
  kDateTokenSuffix = 6,
  kDateTokenListSeparator = 7,
};

// The Toolbox date-time record; the time parser writes hour, minute and second.
struct DateTimeRec {
  int16_t year, month, day, hour, minute, second, dayOfWeek;
};

PWStatus CompileDateTimeFormat(const char* text, DateTimeFormatCode* code);
PWStatus ParseTimeOfDay(DateTimeRec* result, int32_t* consumed);
int16_t ClassifyDateTimeToken(const ScanToken& token);

// The four words ClassifyDateTimeToken compares with, upper case and trimmed (currency 3 bytes,
// morning and evening 4, the time suffix 8 cut at its first blank).
struct DateTimeWords {
  char currency[4];
  char morning[5];
  char evening[5];
  char suffix[9];
};
void SetDateTimeWords(const DateTimeWords& words);
const DateTimeWords& GetDateTimeWords();

// text holds at least 40 bytes.
void FormatGeneralNumber(char* text, double value);
PWStatus FormatFixedInteger(char* text, int16_t value, int16_t width, bool zeroPad);
// text holds at least 3 bytes; index 1 to 30.
PWStatus GetNumberPart(char* text, int16_t index);
// text holds at least 11 bytes.
void GetExponentPrefix(char* text, int16_t sign);
// Loads the number parts from the tokenizer's international data; the parts the program ships
// serve until then. The Resource Manager's error when the data is missing, 2997 when the table
// lies outside it.
PWStatus InitNumberParts();
void IntegerPower(double* x, int32_t n);
// Copies the first 7 bytes of the international number record; 1 when the record is missing.
int16_t SnapshotNumberSeparators();
const uint8_t* NumberSeparators();  // 7 bytes
bool NumberRecordIsMetric();
void TrimCString(char* text);
