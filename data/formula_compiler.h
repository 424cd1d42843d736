#pragma once
// The formula compiler: formula text (single-byte, the system code page) to FormulaCode, in one
// recursive-descent pass over the tokens of the text scanner. Expression mode compiles one
// expression for a column; definition mode compiles "name = expression" statements into a
// list of FormulaIdent records.
#include <cstdint>

#include "core/fill_handle.h"
#include "core/keyword_tables.h"
#include "core/status.h"
#include "data/formula_code.h"
#include "text/formats/scanner.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kFormulaExpressionMode = 0;
inline constexpr int32_t kFormulaCodeBlock = 100;
inline constexpr int32_t kFormulaTokenBuffer = 400;
inline constexpr int32_t kFormulaIdentNameMax = 63;
inline constexpr int32_t kFormulaDefinitionArgumentsMax = 20;
// The widest column a value operand can name: readers keep 16 bits of it.
inline constexpr int32_t kFormulaColumnMax = 32767;

// Formula keyword numbers the compiler itself reads.
enum FormulaKeyword : int16_t {
  kFormulaKeywordPage = 1,
  kFormulaKeywordLabel = 2,
  kFormulaKeywordSec = 24,
  kFormulaKeywordCol = 40,
  kFormulaKeywordSecant = 53,
};
inline constexpr int32_t kFormulaColColumn = 2430;  // the letters C, O, L

struct FormulaCompileState {
  PWStatus error = kStatusOK;
  int16_t mode = kFormulaExpressionMode;
  FillHandleControl code;
  ScanToken errorToken;
  FillHandleControl* definitions = nullptr;
};

// The first error of the last CompileFormula and the byte offset in its text of the token at
// which it was recorded (-1 when there was no error or the token lay outside the text).
struct FormulaCompileOutcome {
  PWStatus error = kStatusOK;
  int32_t errorPosition = -1;
};

// A new trimmed code handle owned by the caller; null for a text of blanks, tabs and line ends
// only, and after an error (reported to the user). The text is not changed.
FormulaCode CompileFormula(Handle text, FillHandleControl* definitions, int16_t mode);
const FormulaCompileOutcome& LastFormulaCompileOutcome();

// The state the code-writing operations append to; nil for none. Returns the previous one.
FormulaCompileState* SetCurrentFormulaCompileState(FormulaCompileState* state);
FormulaCompileState* CurrentFormulaCompileState();
// The formula keyword table, loaded on first use and kept; nil when it cannot be loaded.
KeywordTable* FormulaKeywordTable();
void DisposeFormulaKeywordTable();

// Records code and the current token unless an error is already recorded.
void SetFormulaError(PWStatus code);

// Bijective base 26 of 1 to 4 letters (A = 1, AA = 27); -1 for anything else.
int32_t ColumnLettersToNumber(const char* text, int32_t length);
// The new record's index; -1 without a list, -2835 for a name already defined, -2836 for one
// longer than 63 characters, -2000 when the append fails.
int16_t AddFormulaIdent(FillHandleControl* list, const char* name, int16_t kind);
// Compared ignoring case, character width and kana type; -1 when absent or without a list.
int16_t FindFormulaIdent(const FillHandleControl* list, const char* name);
int32_t FormulaIdentCount(const FillHandleControl* list);
FormulaIdent* FormulaIdentAt(const FillHandleControl* list, int32_t index);
// The id of the first sheet of the current canvas's document, not hidden, whose whole name
// equals name; -1 when none does.
int16_t FindSheetByName(const char16_t* name, int32_t length);

// Code writing into the current state's buffer. Each returns the offset of its first byte; a
// failed append records 2000 and writing goes on.
int32_t EmitFormulaOp(uint8_t opcode, uint8_t operand, uint16_t length);
int32_t EmitFormulaWord(uint16_t word);
int32_t EmitFormulaLong(int32_t value);
int32_t EmitFormulaNumber(const double* value);
int32_t EmitFormulaBytes(const void* bytes, int32_t length);
void PatchFormulaLong(int32_t offset, int32_t value);
