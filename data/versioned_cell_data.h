#pragma once
// The reader of cell data files of versions 2 and 3: one-byte record codes that place values
// column by column under a list of column formats, and in version 2 tab-separated text lines
// after the formats. Texts are 8-bit in the system code page (CP932).
#include <cstdint>

#include "core/cell_record.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

// Record codes.
inline constexpr uint8_t kCellDataEnd = 0;
inline constexpr uint8_t kCellDataNextRow = 1;
inline constexpr uint8_t kCellDataNextColumn = 2;
inline constexpr uint8_t kCellDataAtRow = 3;
inline constexpr uint8_t kCellDataSkipRow = 4;
inline constexpr uint8_t kCellDataAppendFormat = 9;
inline constexpr uint8_t kCellDataLastFormat = 13;
inline constexpr uint8_t kCellDataDecimals = 100;
inline constexpr uint8_t kCellDataClass = 102;
inline constexpr uint8_t kCellDataAlignment = 106;
inline constexpr uint8_t kCellDataText = 116;
inline constexpr uint8_t kCellDataUnused = 119;

// The import's progress (the file position after each code) and the user's cancel request
// (1: cancel). Either may be nil.
using CellDataProgress = int16_t (*)(int32_t position);
using CellDataCancelCheck = int16_t (*)();

struct CellDataRequest {
  int16_t refNum = 0;  // the open file
  Handle table = nullptr;
  bool hasRect = false;
  CellRect rect{0, 0, 31999, 254};
  CellDataProgress progress = nullptr;
  CellDataCancelCheck cancel = nullptr;
};

// Reads the file into the table: 0 (also at the end of the file), 2502 for a column format of an
// unknown class or alignment, 2511 for a version other than 2 and 3, 2599 when cancelled, or the
// read error. Cells stored before a failure stay; the table is trimmed in every case.
PWStatus ReadVersionedCellData(const CellDataRequest& request);
// The same over bytes in memory (request.refNum is not used).
PWStatus ReadVersionedCellDataFromBytes(const CellDataRequest& request, const uint8_t* bytes, int32_t n);
