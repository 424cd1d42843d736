#pragma once
// The stored formula of each column of a data sheet, kept through the sheet's data link as
// compiled FormulaCode (first word 0xFFFF) or as a transform record turned into code on demand;
// the recalculation of a sheet's column formulas; and the list of canonical format words made at
// start-up.
#include <cstdint>

#include "core/status.h"
#include "data/formula_code.h"

// Columns 0 to 254 carry formulas.
inline constexpr int32_t kFormulaColumnCount = 255;
inline constexpr int16_t kCanonicalWordList = 2070;

// New code owned by the caller, or nil for a missing sheet, a missing formula or a failed build.
FormulaCode GetColumnFormulaCode(int16_t sheetId, int32_t column);
// Stores the handle as the column's formula (the link takes it over on success); 0 when the sheet
// has no data link.
PWStatus SetColumnFormula(int16_t sheetId, int32_t column, Handle formula);
// Runs every column formula of the sheet and notes each column run as changed. 0.
PWStatus RecalculateColumnFormulas(int16_t sheetId);

// 0, or 1 when the list cannot be made.
PWStatus LoadCanonicalWords();
void DisposeCanonicalWords();
// Forgets the list without disposing it: the Toolbox is being restarted and its heap goes.
void ForgetCanonicalWords();
// The list: a keyed store of the canonical forms under keys 1, 2, ...; nil before it is loaded.
Handle CanonicalWords();
