#pragma once
// How the documents layer reports a formula status to the user, and the column clearing that a
// formula result is written over.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

// buffer (256 bytes, or nil) is cleared; the name is not shown.
void ReportFormulaError(PWStatus status, char* buffer, const char* name, bool show);

// Clears the number and text flags of the column's cells from firstRow to the last row holding a
// number or a text (at most row 32000), keeping their formats.
PWStatus ClearColumnValues(Handle table, int32_t column, int32_t firstRow);
