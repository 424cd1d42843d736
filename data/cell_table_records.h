#pragma once
// The cell table's header and record steps, shared by the table's own operations and by the
// range writer, which must store exactly the bytes the single-cell writes store.
#include <cstdint>

#include "data/cell_table.h"
#include "toolbox/mactypes.h"

namespace cell_records {

inline constexpr int32_t kGrowStep = 256;
inline constexpr int32_t kShrinkAbove = 1280;
inline constexpr Size kFloorAppend = 100000;
inline constexpr Size kFloorGrow = 10000;
inline constexpr uint16_t kTrimMask = 0x3F8;

// Header fields, by offset from the header.
inline constexpr int kKind = 0, kLastRow = 4, kLastColumn = 8, kCellArea = 12, kUsedEnd = 16,
                     kFree = 20;

struct Header {
  int32_t o;
  int32_t lastRow, lastColumn, cellArea, used, free;
  int32_t rows() const { return lastRow + 1; }
  int64_t count() const { return int64_t(lastRow + 1) * (lastColumn + 1); }
};

int32_t HeaderOffset(Handle h);
char* HeaderPtr(Handle h);
// A handle that can hold at least the fixed header; everything else is checked by CheckCellTable.
bool LooksLikeTable(Handle h);
Header ReadHeader(Handle h);
void WriteHeader(Handle h, const Header& hd);
char* IndexPtr(Handle h);
int32_t EntryAt(Handle h, int64_t e);
void SetEntry(Handle h, int64_t e, int32_t v);
char* CellArea(Handle h, const Header& hd);
bool SetSize(Handle h, int64_t size);

uint8_t StoredFlags(const char* rec);
int32_t EntryNumber(const char* rec);
void PutFirstWord(char* rec, int32_t entry, uint8_t flags);
// The record's size; the text is measured no further than `available` bytes of the record.
int32_t RecordSize(const char* rec, int32_t available);
void UnpackCell(const char* rec, CellRecord* cell);
void PackCell(char* rec, const CellRecord& cell);
// Bytes the cell needs; 0 deletes; -2101 for a format word over a text. May give a date number
// the default date format.
int32_t CellRecordSizeNeeded(CellRecord* cell, const char* old, int32_t oldSize);

// The growth and shrink steps of the handle, from its present size.
int32_t GrowStep(const Header& hd);
int32_t ShrinkAbove(const Header& hd);
int32_t SlackKept(const Header& hd);

}  // namespace cell_records
