#pragma once
// How the documents layer reports a formula status to the user, and the column clearing that a
// formula result is written over.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

// text (or nil) is emptied and the status's message shown when show is set, through the core's
// file error messages; the name (a column, function or parameter name, or nil) is not part of the
// message. 0.
int16_t ReportFormulaError(PWStatus status, char* text, const char* name, bool show);

// Clears the number and text flags of a row's cells before the interpreter fills the row again:
// from startColumn to the last cell of the row (searched from 1 to 32000) holding a number or a
// text, keeping their formats. The interpreter's rows are the table's columns seen the other way,
// so `row` is a column of the table and the columns are its rows. 0, or the clearing's failure.
PWStatus ClearRowCellFlags(Handle cells, int32_t row, int32_t startColumn);
