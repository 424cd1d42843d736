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

// Clears the number and text flags of the column's cells from firstRow to the last row holding a
// number or a text (at most row 32000), keeping their formats. The sheet's columns are the
// table's rows seen the other way: this is the clearing of a row's cell flags before the
// interpreter fills it again.
PWStatus ClearColumnValues(Handle table, int32_t column, int32_t firstRow);
