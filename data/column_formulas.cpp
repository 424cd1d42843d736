/*
 * Fetches, stores and runs column formulas through the data link named in a sheet's summary, and
 * holds one process-wide keyed store of compiled date formats. Recalculation gets the code of each
 * column in turn, runs it, notes the column as changed and disposes the code; the noted changes
 * stay pending until someone flushes them. Loading the format store replaces the previous one.
 */
#include "data/column_formulas.h"

#include <cstring>

#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/changed_ranges.h"
#include "data/formula_interpreter.h"
#include "data/transform_code.h"
#include "model/data_link.h"
#include "model/front_sheet.h"
#include "platform/bytes.h"
#include "text/formats/display_formats.h"
#include "toolbox/pwml.h"

namespace {

Handle gCanonicalWords = nullptr;

Handle SheetDataLink(int16_t sheetId) {
  SheetSummary entry;
  if (!FindSheet(sheetId, &entry)) return nullptr;
  return entry.dataLink;
}

}  // namespace

FormulaCode GetColumnFormulaCode(int16_t sheetId, int32_t column) {
  // 1.
  Handle link = SheetDataLink(sheetId);
  if (!link) return nullptr;
  // 2.
  Handle formula = DataLinkGetColumnFormula(link, column);
  if (!formula) return nullptr;
  // 3.
  if (pwml_GetHandleSize(formula) >= 2 && pwbytes::GetU16LE(*formula) == kFormulaHeaderWord)
    return formula;
  // 4.
  FormulaCode code = BuildTransformCode(formula, sheetId);
  // The transform record only served as input, so it is disposed even when the build gave nil.
  DisposeHandleChecked(formula);
  return code;
}

PWStatus SetColumnFormula(int16_t sheetId, int32_t column, Handle formula) {
  Handle link = SheetDataLink(sheetId);
  if (!link) return kStatusOK;
  return DataLinkSetColumnFormula(link, column, formula);
}

PWStatus RecalculateColumnFormulas(int16_t sheetId) {
  for (int32_t column = 0; column < kFormulaColumnCount; ++column) {
    FormulaCode code = GetColumnFormulaCode(sheetId, column);
    if (!code) continue;
    // The run reports its own failures; the other columns are recalculated all the same.
    RunFormulaCode(code, nullptr, nullptr, sheetId, column, true);
    NoteChangedColumns(sheetId, int16_t(column), int16_t(column));
    pwml_DisposeHandle(code);
  }
  return kStatusOK;
}

PWStatus LoadCanonicalWords() {
  // 1.
  DisposeCanonicalWords();
  gCanonicalWords = NewKeyedStore(kKeyedStoreSparse);
  if (!gCanonicalWords) return 1;
  // 2.
  for (int16_t index = 1;; ++index) {
    // The entry is a length byte followed by up to 255 characters, so 256 bytes also suffice for
    // the text with its terminator. A zero length ends the list.
    unsigned char entry[256] = {0};
    pwml_GetIndString(entry, kCanonicalWordList, index);
    if (entry[0] == 0) break;
    char text[256];
    std::memcpy(text, entry + 1, entry[0]);
    text[entry[0]] = 0;
    DateTimeFormatCode canonical;
    if (CompileDateTimeFormat(text, &canonical) != kStatusOK) continue;
    // Keys follow the entries stored, not the list index: if string 2 does not compile, string 3
    // gets key 2.
    const int16_t key = int16_t(KeyedStoreMaxKey(gCanonicalWords, 0) + 1);
    // A length outside 1 to the size of the structure is replaced by that size, so the store never
    // reads past canonical.
    const int32_t length = canonical.length > 0 && canonical.length <= int16_t(sizeof canonical)
                               ? canonical.length
                               : int32_t(sizeof canonical);
    KeyedStorePut(gCanonicalWords, 0, key, &canonical, length);
  }
  // 3.
  return kStatusOK;
}

void DisposeCanonicalWords() {
  if (gCanonicalWords) pwml_DisposeHandle(gCanonicalWords);
  gCanonicalWords = nullptr;
}

void ForgetCanonicalWords() { gCanonicalWords = nullptr; }

Handle CanonicalWords() { return gCanonicalWords; }
