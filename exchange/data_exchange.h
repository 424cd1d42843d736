#pragma once
// The three entries through which the data sheet imports, probes and exports data files. Each
// makes the filter it needs for the one call and never throws: an exception becomes a code and
// the message of string 927.
#include <cstdint>

#include "platform/win32/types.h"

class DX_Junction;

// 0 or a negative code (-18 after the user cancelled or no Java runtime was found).
int32_t ImportDataFile(int32_t fileType, DX_Junction* junction, const char16_t* path,
                       int32_t startRow, int32_t startColumn);
// The type to import the file with (the type the extension gave, or its pair), or a negative
// code.
int32_t ProbeImportFileType(const char16_t* path, int32_t fileType);
// 7, 8, 9 or -12; a failure shows the last storage error.
int32_t ProbeWorkbookFile(const char16_t* path, int32_t fileType);
// 0 or a negative code; flags bit 0 asks for the row labels, bit 1 for the column labels.
int32_t ExportDataFile(int32_t fileType, DX_Junction* junction, const char16_t* path,
                       const RECT* range, int32_t flags);
