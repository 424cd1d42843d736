/*
 * Turns formula code back into readable text. FormulaTokensToText walks the code with the decoder
 * the interpreter uses, asks WordText for the text of each word and appends it to a growing block.
 * The helpers fetch keywords, column letters, sheet names, numbers and definition names, and sheet
 * names and numbers are converted to code page 932. A pending request in the shared cursor is
 * answered during the same walk, by turning a code offset into a text position.
 */
#include "data/formula_text.h"

#include <cstring>
#include <string>

#include <QString>

#include "core/alerts.h"
#include "core/fill_handle.h"
#include "core/intl.h"
#include "core/keyword_tables.h"
#include "data/formula_compiler.h"
#include "data/value_text.h"
#include "model/document_sheets.h"
#include "model/front_sheet.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"

namespace {

// Callers reach it through GlobalFormulaTextCursor. The token field is an offset into the code,
// position receives the matching offset in the text, and pending is cleared once that is done.
FormulaTextCursor gCursor;

// Untoken codes the printer writes itself.
enum : int16_t {
  kUntokenDoubleQuote = 51,
  kUntokenSingleQuote = 52,
  kUntokenAt = 58,
  kUntokenColon = 68,
  kUntokenHash = 69,
};
inline constexpr int16_t kFormulaIdentParameter = 3;
inline constexpr int32_t kSheetNameMax = 260;

// Reads up to the terminating zero, which is why callers force one into the last element of their
// buffers.
std::string Ansi(const char16_t* text) {
  const QByteArray bytes =
      pwcodepage::FromUnicode(932, QStringView(reinterpret_cast<const char16_t*>(text)));
  return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string Untoken(int16_t token) {
  char buffer[256];
  GetUntokenText(buffer, token);
  return buffer;
}

// Gives an empty string when the keyword table is unavailable.
std::string Keyword(int16_t number) {
  char buffer[256] = {};
  if (KeywordTable* table = FormulaKeywordTable()) GetKeywordText(table, buffer, number);
  return buffer;
}

std::string ValueText(double value, int format) {
  char16_t out[kValueTextChars + 1] = {};
  if (FormatValueText(&value, out, format, 0) != 0) return std::string();
  out[kValueTextChars] = 0;
  return Ansi(out);
}

// Column 0 has no letters and is written as a keyword; lettering starts at column 1 with A.
std::string Column(int32_t column) {
  if (column == 0) return Keyword(kFormulaKeywordLabel);
  char letters[8];
  FormulaColumnLetters(column, letters);
  return letters;
}

// An unknown sheet gives an empty name, so its reference is printed with empty quotes and raises
// no error.
std::string SheetName(int16_t sheetId) {
  SheetSummary entry;
  if (!FindSheet(sheetId, &entry)) return std::string();
  char16_t name[kSheetNameMax + 1] = {};
  if (DataLinkGetSheetName(entry.dataLink, name, kSheetNameMax) != kStatusOK) return std::string();
  name[kSheetNameMax] = 0;
  return Ansi(name);
}

// Switches to double quotes when the list separator is itself an apostrophe, so that the two can't
// be confused.
int16_t DateQuoteToken() {
  const IntlRecord0* intl = CurrentIntlRecord0();
  return intl && intl->listSep == '\'' ? kUntokenDoubleQuote : kUntokenSingleQuote;
}

PWStatus Reference(const uint8_t* code, const FormulaInstruction& word, std::string* text) {
  FormulaValue value;
  if (!ReadFormulaValue(code, word, &value)) return kStatusFormulaUnknownCode;
  switch (value.kind) {
    case kFormulaValueNumber: *text = ValueText(value.number, 0); break;
    case kFormulaValueColumn: *text = Column(value.column); break;
    case kFormulaValueSheetColumn:
      *text = Keyword(kFormulaKeywordPage) + " \"" + SheetName(value.sheetId) + "\"" +
              Untoken(kUntokenColon) + Column(value.column);
      break;
    case kFormulaValueDate: {
      const std::string quote = Untoken(DateQuoteToken());
      *text = Untoken(kUntokenAt) + quote + ValueText(value.number, kNumberFormatDateTime) + quote;
      break;
    }
    default: return kStatusFormulaUnknownCode;
  }
  return kStatusOK;
}

std::string Name(Handle variables, uint8_t index, bool useValues, int numberFormat) {
  if (!variables) return std::string();
  const int32_t count = int32_t(pwml_GetHandleSize(variables)) / int32_t(sizeof(FormulaIdent));
  if (index >= count) return std::string();
  FormulaIdent ident;
  // Works on a copy: the list may move while the number is formatted, and the terminator set next
  // must not alter the original record.
  std::memcpy(&ident, *variables + index * sizeof(FormulaIdent), sizeof ident);
  ident.name[sizeof ident.name - 1] = 0;
  // Only a parameter that holds a plain number is replaced by its value; one that holds a table
  // still prints its name.
  if (useValues && ident.kind == kFormulaIdentParameter && (ident.flags & kFormulaIdentHasValue) &&
      !(ident.flags & kFormulaIdentTableValue))
    return ValueText(ident.number, numberFormat);
  return ident.name;
}

char ListSeparator() {
  const IntlRecord0* intl = CurrentIntlRecord0();
  // Falls back to a comma without a record or with an empty separator.
  return intl && intl->listSep ? char(intl->listSep) : ',';
}

// The text of one word; an error leaves the text empty.
PWStatus WordText(const uint8_t* code, const FormulaInstruction& word, Handle variables,
                  bool useValues, int numberFormat, std::string* text) {
  text->clear();
  switch (word.opcode) {
    case kFormulaOpDisplay: *text = Untoken(word.operand); break;
    case kFormulaOpBlanks: text->assign(word.operand, ' '); break;
    case kFormulaOpValue: return Reference(code, word, text);
    case kFormulaOpFunctionName: *text = Keyword(word.operand); break;
    case kFormulaOpKeywordConstant: *text = Untoken(kUntokenHash) + Keyword(word.operand); break;
    case kFormulaOpNameRef:
    case kFormulaOpNameDisplay: *text = Name(variables, word.operand, useValues, numberFormat); break;
    case kFormulaOpStatementEnd: *text = ";"; break;
    case kFormulaOpArgSeparator:
      // Separators with any other operand print nothing.
      if (word.operand == 1) *text = std::string(1, ListSeparator());
      break;
    case kFormulaOpUserFunctionName:
      text->assign(reinterpret_cast<const char*>(code + word.payload), size_t(word.payloadLength));
      break;
    // Words that only the interpreter acts on, such as operators, calls and stores, add no text.
    default: break;
  }
  return kStatusOK;
}

}  // namespace

FormulaTextCursor& GlobalFormulaTextCursor() { return gCursor; }

// Letters have no zero digit, hence the n - 1 at each step: 26 gives Z; 27 gives A with 1 left
// over, which gives another A, so AA. At most 7 letters are written, so out needs 8 bytes; 0 or
// less gives an empty string.
void FormulaColumnLetters(int32_t column, char* out) {
  char reversed[8];
  int32_t length = 0;
  for (int32_t n = column; n > 0 && length < 7; n = (n - 1) / 26)
    reversed[length++] = char('A' + (n - 1) % 26);
  for (int32_t i = 0; i < length; ++i) out[i] = reversed[length - 1 - i];
  out[length] = 0;
}

// Returns a new handle that the caller owns, or nil after reporting the error. Text built before a
// failure is discarded.
Handle FormulaTokensToText(Handle tokens, Handle variables, bool useValues, int numberFormat,
                           int32_t formatOptions, int32_t cursorKey) {
  // 1.
  FormulaKeywordTable();
  FillHandleControl text;
  if (!NewFillHandle(&text, kFormulaTextBlock)) {
    ReportError(kFormulaTextErrorContext, kStatusOutOfMemory);
    return nullptr;
  }
  // A request made for another key or other format options stays pending for the call it belongs
  // to.
  const bool cursorHere =
      gCursor.pending && gCursor.key == cursorKey && gCursor.formatOptions == formatOptions;
  // 2. Each word is decoded and printed from a copy of the code, so the handle may move while
  // the sheet names and numbers are fetched.
  const int32_t size = tokens ? int32_t(pwml_GetHandleSize(tokens)) : 0;
  const std::string code = size > 0 ? std::string(*tokens, size_t(size)) : std::string();
  const auto* bytes = reinterpret_cast<const uint8_t*>(code.data());
  // Assumed until an end word is met, and set again after each word, so leaving the loop by its
  // condition counts as an error.
  PWStatus status = kStatusFormulaCodeUnterminated;
  int32_t offset = 0;
  FormulaInstruction word;
  // 3. Running out of the code, or into a word that does not fit, is 2850.
  while (offset < size && DecodeFormulaInstruction(bytes, size, offset, &word)) {
    // Taken at the first word that starts at or after the requested offset: with words at 0, 4 and
    // 9, a token of 5 gives the text length just before the word at 9. The end word catches an
    // offset beyond the last word.
    if (cursorHere && gCursor.pending && (offset >= gCursor.token || word.opcode == kFormulaOpEnd)) {
      gCursor.position = FillHandleBytes(&text);
      gCursor.pending = false;
    }
    if (word.opcode == kFormulaOpEnd) {
      status = kStatusOK;
      break;
    }
    std::string piece;
    status = WordText(bytes, word, variables, useValues, numberFormat, &piece);
    if (status == kStatusOK && !piece.empty() &&
        AppendFillHandle(&text, piece.data(), int32_t(piece.size())) != kStatusOK)
      status = kStatusOutOfMemory;
    if (status != kStatusOK) break;
    status = kStatusFormulaCodeUnterminated;
    offset += word.size;
  }
  Handle result = nullptr;
  if (status == kStatusOK) {
    result = TrimFillHandle(&text);
    // The block now belongs to result; clearing the handle keeps DisposeFillHandle from freeing
    // it.
    if (result) text.handle = nullptr;
    else status = kStatusOutOfMemory;
  }
  DisposeFillHandle(&text);
  if (status != kStatusOK) ReportError(kFormulaTextErrorContext, status);
  return result;
}
