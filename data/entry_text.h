#pragma once
// What a typed or imported entry is: a number (plain or in the locale's conventions), a date, a
// time, a date with a time, a quoted text or plain text. Numbers and dates replace the entry.
#include <cstdint>

// Entry codes.
inline constexpr int16_t kEntryText = 0;
inline constexpr int16_t kEntryLiteral = 2;          // the entry became the literal's text
inline constexpr int16_t kEntryUnclosedLiteral = 3;  // its first character was removed
inline constexpr int16_t kEntryLiteralAndMore = 4;   // the entry became the literal's text
inline constexpr int16_t kEntryInteger = 256;
inline constexpr int16_t kEntryDecimal = 257;
inline constexpr int16_t kEntryExponent = 258;
inline constexpr int16_t kEntryPercent = 259;
inline constexpr int16_t kEntryDate = 260;
inline constexpr int16_t kEntryTime = 261;
inline constexpr int16_t kEntryDateTime = 262;

inline constexpr int32_t kEntryChars = 256;  // 255 characters and the terminator (512 bytes)

// entry: a NUL-terminated UTF-16 text in a buffer of kEntryChars characters. For a code of 256
// or more the value is written over the buffer's first 8 bytes as a double. With trailing 0 a
// number must end the entry; with any other value text may follow it.
int16_t ParseEntryText(char16_t* entry, int16_t trailing);
// The value a code of 256 or more left in the buffer.
double EntryValue(const char16_t* entry);

// Copies the locale's currency symbol, day-part strings and time suffix for the entry reading;
// always 1.
int16_t SetUpEntryLocaleWords();
// Fills the date/time words of the format classifier from the same strings; always 1.
int16_t SetUpDateWords();
// The words as read (before upper-casing), for display.
const char* EntryMorningString();
const char* EntryEveningString();
