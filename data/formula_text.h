#pragma once
// Formula code printed back as the formula's text: display words give the operator symbols,
// parentheses and blanks, leaves and names their own text. The text is single-byte, in the
// system code page, without a terminator.
#include <cstdint>

#include "core/status.h"
#include "data/formula_code.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kFormulaTextErrorContext = 16;
inline constexpr int32_t kFormulaTextBlock = 64;

// Where an editor wants its caret: when key and formatOptions name the list being printed and
// pending is set, the printer stores the text length reached at the word at byte offset token
// (or at the end word, for an offset past it) into position and clears pending.
struct FormulaTextCursor {
  int32_t key = 0;
  int32_t formatOptions = 0;
  int32_t token = 0;
  int32_t position = 0;
  bool pending = false;
};
FormulaTextCursor& GlobalFormulaTextCursor();

// A new handle holding the text, or nil after an error (reported in context 16): 2000 when the
// text cannot grow, 2850 when the code has no end word, 2898 for a value operand of an unknown
// kind. variables is the definition list (FormulaIdent records) or nil; with useValues a
// parameter (kind 3) that has a number and no table is written as its number under numberFormat.
Handle FormulaTokensToText(Handle tokens, Handle variables, bool useValues, int numberFormat,
                           int32_t formatOptions, int32_t cursorKey);

// The printer under the name its chart callers know it by.
inline Handle FormulaCodeToText(FormulaCode code, Handle definitions, bool substituteValues,
                                int numberFormat, int32_t formatOptions, int32_t cursorKey) {
  return FormulaTokensToText(code, definitions, substituteValues, numberFormat, formatOptions,
                             cursorKey);
}

// The letters of column n >= 1 (bijective base 26: 1 A, 26 Z, 27 AA, 703 AAA), as
// ColumnLettersToNumber reads them; out holds at least 8 bytes.
void FormulaColumnLetters(int32_t column, char* out);
