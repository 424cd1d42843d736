/*
 * Both public guesses run the same Shift-JIS test and differ only in the page they return when it
 * fails.
 */
#include "text/formats/code_page_guess.h"

#include "platform/codepage/codepage.h"

namespace {

// The characters of the bytes in code page 932, or -1 when they hold no double-byte character.
int32_t ShiftJisCharacters(const uint8_t* bytes, int32_t length) {
  if (!bytes || length <= 0) return -1;
  const int chars = pwcodepage::MultiByteToWideChar(932, 0, reinterpret_cast<const char*>(bytes),
                                                    length, nullptr, 0);
  // Four bytes giving 3 characters hold a pair; 0 characters or 4 fail the test.
  return chars > 0 && chars < length ? chars : -1;
}

int32_t Guess(const uint8_t* bytes, int32_t* length, int32_t singleBytePage) {
  // A null length counts as 0 and fails, so the store below has a target.
  const int32_t chars = ShiftJisCharacters(bytes, length ? *length : 0);
  if (chars < 0) return singleBytePage;
  *length = chars;
  return 932;
}

}  // namespace

int32_t GuessCodePage(const uint8_t* bytes, int32_t* length) { return Guess(bytes, length, 2); }

int32_t GuessWindowsCodePage(const uint8_t* bytes, int32_t* length) { return Guess(bytes, length, 0); }
