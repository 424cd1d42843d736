#pragma once
// Word lists of the formula language and the number and date formats, looked up through an
// index sorted without regard to case; and the untoken table that gives tokenizer codes back
// as text.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kKeywordTableExponent = 2004;  // resource 528
inline constexpr int16_t kKeywordTableDateCodes = 2005;  // resource 533
inline constexpr int16_t kKeywordTableFormula = 2091;    // resource 538

struct KeywordTable {
  Handle index = nullptr;  // 4-byte entries: int16 offset of the word in the list, int16 number
  Handle words = nullptr;  // the resource: int16 count, then the words as Pascal strings
  int16_t tableNumber = 0;
};

PWStatus LoadKeywordTable(KeywordTable* table, int16_t tableNumber);
void DisposeKeywordTable(KeywordTable* table);
// The keyword number (from 1) of the word, 0 for an empty or unknown word.
int16_t LookupKeyword(KeywordTable* table, const char* text, int32_t length);
// buffer holds at least 256 bytes; an empty string and 2998 for an absent number.
PWStatus GetKeywordText(KeywordTable* table, char* buffer, int16_t number);

// Token codes whose text is two tokens joined.
inline constexpr int16_t kUntokenLessOrEqual = '#';
inline constexpr int16_t kUntokenGreaterOrEqual = '%';

// Copies the untoken part of an international tokenizer record into the core's own handle;
// 2807 when there is no record or the copy fails.
PWStatus CopyUntokenTable(Handle tokenizerRecord);
// The core start-up step: the untoken table of the core's own tokenizer record.
PWStatus SKeyInit();
void SKeyDispose();
// buffer holds at least 256 bytes; an empty string for a code without text.
void GetUntokenText(char* buffer, int16_t token);
// Appends within a buffer of capacity bytes (the text is cut to fit); returns 1.
int16_t AppendUntokenText(char* cstring, size_t capacity, int16_t token);
