/*
 * Reads keyword lists from resources, translates between a word and its number in both directions,
 * and keeps one copied table that gives tokenizer codes back as text. Loading checks a list,
 * builds an index sorted without regard to case, and leaves both handles with the caller's
 * KeywordTable; each lookup checks the pair again before it follows offsets through raw pointers.
 * The tokenizer part is state shared by the whole program: it has to be filled from a tokenizer
 * record first, and until then a code gives an empty string.
 */
#include "core/keyword_tables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/intl.h"
#include "core/resource_handles.h"
#include "core/sorting.h"
#include "core/utilities.h"
#include "platform/bytes.h"

namespace {

constexpr char kKeywordResourceType[] = "KEYWORD_TABLE";
constexpr int32_t kIndexEntryBytes = 4;

// 0 marks a table number without a resource; LoadKeywordTable turns it into an error before
// anything is loaded.
int16_t ResourceOfTable(int16_t tableNumber) {
  switch (tableNumber) {
    case kKeywordTableExponent: return 528;
    case kKeywordTableDateCodes: return 533;
    case kKeywordTableFormula: return 538;
    default: return 0;
  }
}

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

uint8_t FoldByte(uint8_t b) { return (b >= 'A' && b <= 'Z') ? uint8_t(b + 32) : b; }

// Order of two Pascal strings without regard to letter case. The second byte of a double-byte
// character is never folded: it may fall in the range of the ASCII letters.
int CompareWords(const uint8_t* a, const uint8_t* b) {
  const int n = a[0] < b[0] ? a[0] : b[0];
  bool trail = false;
  for (int i = 1; i <= n; ++i) {
    const uint8_t x = trail ? a[i] : FoldByte(a[i]);
    const uint8_t y = trail ? b[i] : FoldByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
    // Testing a[i] alone is enough, since both bytes were just found equal. A trail byte never
    // opens a new pair, even when its value lies in a lead-byte range.
    trail = !trail && IsLeadByte(a[i]);
  }
  // All shared bytes agree, so the shorter word sorts first: "min" comes before "minute".
  return a[0] == b[0] ? 0 : a[0] < b[0] ? -1 : 1;
}

// The word count when every word lies inside the list and can be reached by a 16-bit offset;
// -1 for a damaged list.
int32_t CheckedWordCount(Handle words) {
  const int32_t size = pwml_GetHandleSize(words);
  if (size < 2) return -1;
  const auto* p = reinterpret_cast<const uint8_t*>(*words);
  const int32_t count = pwbytes::GetI16LE(p);
  if (count < 0) return -1;
  int32_t offset = 2;
  for (int32_t i = 0; i < count; ++i) {
    // The offset is tested before p[offset] is read as a length. A 7-byte list holding "ab" and
    // "c" has its words at 2 and 5, and the last one ends exactly at 5 + 1 + 1 = 7, which still
    // passes.
    if (offset >= size || offset > INT16_MAX || offset + 1 + p[offset] > size) return -1;
    offset += 1 + p[offset];
  }
  return count;
}

// Entries are first written in list order, then sorted. For the words "if" and "and" they start as
// (2, 1) and (5, 2) and end as (5, 2), (2, 1), so each word keeps the number of its place in the
// list. The caller must have had the list accepted by CheckedWordCount, because no offset is
// tested here.
Handle BuildIndex(Handle words, int32_t count) {
  Handle index = pwml_NewHandle(count * kIndexEntryBytes);
  if (!index) return nullptr;
  const SInt8 wordsState = pwml_HGetState(words);
  pwml_HLock(words);
  pwml_HLock(index);
  auto* list = reinterpret_cast<uint8_t*>(*words);
  auto* entries = reinterpret_cast<uint8_t*>(*index);
  int32_t offset = 2;
  for (int32_t i = 0; i < count; ++i) {
    pwbytes::PutU16LE(entries + i * kIndexEntryBytes, uint16_t(offset));
    pwbytes::PutU16LE(entries + i * kIndexEntryBytes + 2, uint16_t(i + 1));
    offset += 1 + list[offset];
  }
  auto wordAt = [&](int32_t i) { return list + pwbytes::GetU16LE(entries + i * kIndexEntryBytes); };
  ShellSort(
      count, [&](int32_t i, int32_t j) { return CompareWords(wordAt(i), wordAt(j)); },
      [&](int32_t i, int32_t j) {
        // The whole entry is swapped, so that an offset and its keyword number stay together.
        uint8_t t[kIndexEntryBytes];
        std::memcpy(t, entries + i * kIndexEntryBytes, kIndexEntryBytes);
        std::memcpy(entries + i * kIndexEntryBytes, entries + j * kIndexEntryBytes,
                    kIndexEntryBytes);
        std::memcpy(entries + j * kIndexEntryBytes, t, kIndexEntryBytes);
      });
  pwml_HUnlock(index);
  pwml_HSetState(words, wordsState);
  return index;
}

// The Toolbox copies of a table ('STR#' and 'STRx' of its number) are never present here, so a
// table whose list or index was purged cannot be made ready again.
bool TableReady(const KeywordTable* table) {
  // A damaged list counts as -1, and -4 can never equal a handle size, so it fails here too.
  return table->words && *table->words && table->index && *table->index &&
         CheckedWordCount(table->words) * kIndexEntryBytes == pwml_GetHandleSize(table->index);
}

// Owned here; null until a copy succeeds and again after SKeyDispose.
Handle gUntokenTable = nullptr;

}  // namespace

// The table's fields are written only after every check and allocation has succeeded. On success
// the table owns both handles, and DisposeKeywordTable gives them back.
PWStatus LoadKeywordTable(KeywordTable* table, int16_t tableNumber) {
  const int16_t resource = ResourceOfTable(tableNumber);
  if (resource == 0) return kStatusKeywordTable;
  Handle words = LoadResourceHandle(kKeywordResourceType, resource);
  if (!words) return kStatusKeywordTable;
  const int32_t count = CheckedWordCount(words);
  if (count < 0) {
    DisposeResourceHandle(words);
    return kStatusKeywordTable;
  }
  if (table->index) {
    // An index already built must belong to a list of this many words.
    if (pwml_GetHandleSize(table->index) != count * kIndexEntryBytes) {
      DisposeResourceHandle(words);
      return kStatusKeywordTable;
    }
    // If the loader returned the handle already held, disposing it would free the list just
    // stored.
    if (table->words && table->words != words) DisposeResourceHandle(table->words);
    table->words = words;
  } else {
    Handle index = BuildIndex(words, count);
    if (!index) {
      DisposeResourceHandle(words);
      return kStatusKeywordTable;
    }
    if (table->words) DisposeResourceHandle(table->words);
    table->words = words;
    table->index = index;
  }
  table->tableNumber = tableNumber;
  return kStatusOK;
}

void DisposeKeywordTable(KeywordTable* table) {
  if (table->index) DisposeHandleChecked(table->index);
  if (table->words) DisposeResourceHandle(table->words);
  table->index = nullptr;
  table->words = nullptr;
}

int16_t LookupKeyword(KeywordTable* table, const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  if (!TableReady(table)) return 0;
  uint8_t word[256];
  // A Pascal string has one length byte, so a longer text is compared by its first 255 bytes only.
  word[0] = uint8_t(length > 255 ? 255 : length);
  std::memcpy(word + 1, text, word[0]);
  const auto* list = reinterpret_cast<const uint8_t*>(*table->words);
  const auto* entries = reinterpret_cast<const uint8_t*>(*table->index);
  const int32_t count = pwml_GetHandleSize(table->index) / kIndexEntryBytes;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries + i * kIndexEntryBytes;
    if (CompareWords(list + pwbytes::GetU16LE(entry), word) == 0)
      return pwbytes::GetI16LE(entry + 2);
  }
  return 0;
}

PWStatus GetKeywordText(KeywordTable* table, char* buffer, int16_t number) {
  buffer[0] = 0;
  if (!TableReady(table)) return kStatusKeywordTable;
  const auto* list = reinterpret_cast<const uint8_t*>(*table->words);
  if (number < 1 || number > pwbytes::GetI16LE(list)) return kStatusKeywordTable;
  // Words have no fixed size, so the walk steps over each earlier one: number 3 skips two words.
  int32_t offset = 2;
  for (int16_t i = 1; i < number; ++i) offset += 1 + list[offset];
  std::memcpy(buffer, list + offset + 1, list[offset]);
  buffer[list[offset]] = 0;
  return kStatusOK;
}

PWStatus CopyUntokenTable(Handle tokenizerRecord) {
  // The old copy goes first, so every failure below leaves no table at all and not an outdated
  // one.
  SKeyDispose();
  if (!IsValidHandle(tokenizerRecord)) return kStatusUntokenTable;
  const int32_t recordSize = pwml_GetHandleSize(tokenizerRecord);
  // 60 bytes cover the fixed fields read below, the last being the two bytes at 58.
  if (recordSize < 60) return kStatusUntokenTable;
  const auto* record = reinterpret_cast<const uint8_t*>(*tokenizerRecord);
  const int32_t offset = pwbytes::GetI32LE(record + 32);
  if (offset < 0 || offset > recordSize - 2) return kStatusUntokenTable;
  int32_t length = pwbytes::GetI16LE(record + offset);
  if (length == 0) length = pwbytes::GetI16LE(record + 58);
  if (length < 2 || length > recordSize - offset) return kStatusUntokenTable;
  Handle copy = pwml_NewHandle(length);
  if (!copy) return kStatusUntokenTable;
  // Both handles are dereferenced after the allocation, so the copy does not depend on a pointer
  // taken before it.
  std::memcpy(*copy, *tokenizerRecord + offset, size_t(length));
  gUntokenTable = copy;
  return kStatusOK;
}

PWStatus SKeyInit() { return CopyUntokenTable(GetIntlHandle(kIntlTokensRecord)); }

void SKeyDispose() {
  if (gUntokenTable) DisposeHandleChecked(gUntokenTable);
  gUntokenTable = nullptr;
}

namespace {
// Appends the text of one token, as far as it lies inside the table.
void AppendOneToken(std::string& out, int16_t token) {
  if (!gUntokenTable || !*gUntokenTable || token < -2) return;
  const int32_t size = pwml_GetHandleSize(gUntokenTable);
  const auto* table = reinterpret_cast<const uint8_t*>(*gUntokenTable);
  // The table begins with 16-bit offsets, and token 31 uses the one at (31 + 2) * 2 = 66. That
  // offset counts from the table's start and leads to a Pascal string.
  const int32_t slot = (int32_t(token) + 2) * 2;
  if (slot + 2 > size) return;
  const int32_t at = pwbytes::GetI16LE(table + slot);
  if (at < 0 || at >= size || at + 1 + table[at] > size) return;
  out.append(reinterpret_cast<const char*>(table + at + 1), table[at]);
}
}  // namespace

void GetUntokenText(char* buffer, int16_t token) {
  std::string text;
  if (token == kUntokenLessOrEqual) {
    AppendOneToken(text, 31);
    AppendOneToken(text, 33);
  } else if (token == kUntokenGreaterOrEqual) {
    AppendOneToken(text, 32);
    AppendOneToken(text, 33);
  } else {
    AppendOneToken(text, token);
  }
  // Two joined texts can reach 510 bytes, while the caller's buffer is only promised to hold 256
  // with the closing zero.
  if (text.size() > 255) text.resize(255);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
}

int16_t AppendUntokenText(char* cstring, size_t capacity, int16_t token) {
  char text[256];
  GetUntokenText(text, token);
  const size_t have = strnlen(cstring, capacity);
  // Without a terminator inside the capacity there is no end to append to, so the buffer stays
  // untouched.
  if (have >= capacity) return 1;
  const size_t room = capacity - have - 1;
  const size_t n = std::min(room, std::strlen(text));
  std::memcpy(cstring + have, text, n);
  cstring[have + n] = 0;
  return 1;
}
