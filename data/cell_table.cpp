/*
 * Keeps a grid of cells inside one relocatable handle: an offset word, a header, an index with one
 * entry per cell, column after column, then the cell area with packed records and zeroed slack. A
 * read follows the index to a record and unpacks it. A write merges the given cell into the stored
 * bytes, and a change of size moves the records behind it along with their index entries. Records
 * carry their own entry number, so reshaping the index ends with RenumberCells. Any resize may
 * move the block, so pointers into it are taken anew afterwards. The last part converts two older
 * layouts.
 */
#include "data/cell_table.h"
#include "data/cell_table_records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "toolbox/memory.h"

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace cell_records {

// The first word of the handle is the distance to the header. NewCellTable stores 4, which puts
// the header right behind that word; with a larger value the bytes between are left as they are by
// the table code.
int32_t HeaderOffset(Handle h) { return GetI32LE(*h); }
char* HeaderPtr(Handle h) { return *h + HeaderOffset(h); }

// A quick look at whether a header fits into the handle. Dimensions, index and records are not
// examined; that is the work of CheckCellTable.
bool LooksLikeTable(Handle h) {
  if (!IsValidHandle(h) || !*h) return false;
  const Size size = pwml_GetHandleSize(h);
  if (size < 4) return false;
  const int32_t o = HeaderOffset(h);
  return o >= 4 && int64_t(o) + kCellTableHeaderSize <= size;
}

// Returns a copy, so changes need WriteHeader to reach the table. The cell area and the used end
// are counted from the header, not from the start of the handle.
Header ReadHeader(Handle h) {
  const char* p = HeaderPtr(h);
  return {HeaderOffset(h),      GetI32LE(p + kLastRow), GetI32LE(p + kLastColumn),
          GetI32LE(p + kCellArea), GetI32LE(p + kUsedEnd), GetI32LE(p + kFree)};
}

void WriteHeader(Handle h, const Header& hd) {
  char* p = HeaderPtr(h);
  // CheckCellTable accepts no other kind than 1.
  PutU16LE(p + kKind, 1);
  PutU32LE(p + kLastRow, uint32_t(hd.lastRow));
  PutU32LE(p + kLastColumn, uint32_t(hd.lastColumn));
  PutU32LE(p + kCellArea, uint32_t(hd.cellArea));
  PutU32LE(p + kUsedEnd, uint32_t(hd.used));
  PutU32LE(p + kFree, uint32_t(hd.free));
}

char* IndexPtr(Handle h) { return HeaderPtr(h) + kCellTableHeaderSize; }
// The value is the record's offset within the cell area, or 0 for a cell without a record. Being
// relative to the area, it stays right when the index in front grows or shrinks.
int32_t EntryAt(Handle h, int64_t e) { return GetI32LE(IndexPtr(h) + 4 * e); }
void SetEntry(Handle h, int64_t e, int32_t v) { PutU32LE(IndexPtr(h) + 4 * e, uint32_t(v)); }
char* CellArea(Handle h, const Header& hd) { return HeaderPtr(h) + hd.cellArea; }

// Refuses a size that does not fit 31 bits before it is narrowed, and reads the outcome from the
// memory error. The block may have moved on return.
bool SetSize(Handle h, int64_t size) {
  if (size < 0 || size > 0x7FFFFFFF) return false;
  pwml_SetHandleSize(h, Size(size));
  return pwml_MemError() == noErr;
}

// The first word of a record holds the flags in its top byte and the entry number in the 24 bits
// below.
uint8_t StoredFlags(const char* rec) { return uint8_t(GetU32LE(rec) >> 24); }
int32_t EntryNumber(const char* rec) { return int32_t(GetU32LE(rec) & 0xFFFFFF); }
void PutFirstWord(char* rec, int32_t entry, uint8_t flags) {
  PutU32LE(rec, (uint32_t(flags) << 24) | (uint32_t(entry) & 0xFFFFFF));
}

int32_t RoundUp8(int32_t n) { return (n + 7) & ~7; }

// Measures a record from its flags, since no length is stored. A text has 8 bytes in front and a
// 2-byte end mark: 3 characters give 2 * 3 + 10 = 16, and 4 give 18, rounded up to 24. The text
// test comes first and the format test before the number, because a formatted number carries both
// flags.
int32_t RecordSize(const char* rec, int32_t available) {
  const uint8_t s = StoredFlags(rec);
  if (s & kCellText) {
    int32_t n = 0;
    // Counting stops at the end of the available bytes, so a text without its end mark is not read
    // beyond them.
    const int32_t limit = std::min((available - 8) / 2, kCellTextMax + 1);
    while (n < limit && GetU16LE(rec + 8 + 2 * n)) ++n;
    return RoundUp8(2 * n + 10);
  }
  if (s & kCellHasFormat) return 24;
  if (s & kCellNumber) return 18;
  return 8;
}

// A null record gives an empty cell. The stored flag byte is split in two: the alignment bits go
// to alignment, the rest to flags.
void UnpackCell(const char* rec, CellRecord* cell) {
  cell->flags = 0;
  cell->alignment = 0;
  cell->v.number.value = 0.0;
  cell->v.number.carried[0] = cell->v.number.carried[1] = 0;
  cell->v.number.format = 0;
  if (!rec) return;
  const uint8_t s = StoredFlags(rec);
  // A short text's record ends before the number's bytes and the format word.
  const int32_t size = (s & kCellText) ? RecordSize(rec, kCellRecordMaxSize) : kCellRecordMaxSize;
  // A text of 3 characters has a 16-byte record, so a number flag on it is not followed to bytes 8
  // to 17, which would reach into the next record.
  if ((s & kCellNumber) && size >= 18) {
    cell->v.number.value = pwbytes::GetF64LE(rec + 8);
    cell->v.number.carried[0] = uint8_t(rec[16]);
    cell->v.number.carried[1] = uint8_t(rec[17]);
  }
  if ((s & kCellHasFormat) && size >= 20) cell->v.number.format = GetU16LE(rec + 18);
  if (s & kCellText) {
    int32_t n = 0;
    for (; n < kCellRecordMaxSize / 2; ++n) {
      const char16_t ch = GetU16LE(rec + 8 + 2 * n);
      if (!ch) break;
      cell->v.text[n] = ch;
    }
    cell->v.text[n] = 0;
  }
  cell->alignment = s & kCellAlignmentMask;
  cell->flags = s & ~kCellAlignmentMask;
}

// Merges the cell into the record at rec, whose first word must already be valid. What the cell
// does not bring keeps its stored state, so writing alignment alone leaves a number as it is. The
// record must already have the size CellRecordSizeNeeded gave.
void PackCell(char* rec, const CellRecord& cell) {
  uint8_t s = StoredFlags(rec);
  const uint8_t n = cell.flags & ~kCellAlignmentMask;
  // A cell that also brings a text gets a text record, which for a short text ends before the
  // number's bytes or the format word: those are written only where they lie inside it.
  const bool text = (n & kCellText) && cell.v.text[0] != 0;
  const int32_t room = text ? RoundUp8(2 * cell.TextLength() + 10) : kCellRecordMaxSize;
  if (n & kCellNumber) {
    if (room >= 18) {
      pwbytes::PutF64LE(rec + 8, cell.v.number.value);
      rec[16] = char(cell.v.number.carried[0]);
      rec[17] = char(cell.v.number.carried[1]);
    }
    s &= ~kCellText;
    // A plain number over a date-time takes the date-time flag away and sets the old format word
    // to 0; a format the cell brings itself is written further down.
    if (!(n & kCellDateTime) && (s & kCellDateTime)) {
      s &= ~kCellDateTime;
      if ((s & kCellHasFormat) && room >= 20) PutU16LE(rec + 18, 0);
    }
  }
  if (n & kCellHasFormat) {
    if (room >= 20) PutU16LE(rec + 18, cell.v.number.format);
    s &= ~kCellText;
  }
  if (n & kCellText) {
    // SetCell does not get here with an empty text, since the size needed is then 0 and the record
    // is deleted.
    if (cell.v.text[0] == 0) {
      PutFirstWord(rec, EntryNumber(rec), s);
      return;
    }
    const int32_t len = cell.TextLength();
    for (int32_t i = 0; i <= len; ++i) PutU16LE(rec + 8 + 2 * i, i < len ? cell.v.text[i] : 0);
    // A text replaces what the record held as a number. Flags the cell brings along with its text
    // are put back just below.
    s &= ~(kCellNumber | kCellDateTime | kCellHasFormat);
  }
  // New alignment bits replace the old ones; or-ing them in would mix two alignments. Without the
  // flag the stored bits stay.
  if (n & kCellHasAlignment)
    s = uint8_t((s & ~kCellAlignmentMask) | (cell.alignment & kCellAlignmentMask) | n);
  else
    s |= n;
  // Alignment 0 is the same as none, so the flag does not stay behind alone.
  if ((s & kCellAlignmentMask) == 0) s &= ~kCellHasAlignment;
  if ((n & kCellHasFormat) && (n & kCellText) && cell.v.number.format == 0) s &= ~kCellHasFormat;
  PutFirstWord(rec, EntryNumber(rec), s);
}

// Answers the bytes the record needs after the merge, 0 when no record should remain, or a negated
// status when the cell cannot be stored. It may also change the cell, which is why callers pass a
// copy of what they were given.
int32_t CellRecordSizeNeeded(CellRecord* cell, const char* old, int32_t oldSize) {
  const uint8_t f = cell->flags;
  const uint8_t os = old ? StoredFlags(old) : 0;
  if (f == 0) return 0;
  if (f & kCellText) {
    const int32_t len = cell->TextLength();
    return len == 0 ? 0 : RoundUp8(2 * len + 10);
  }
  if (f & kCellHasFormat) {
    // A format alone has no number to apply to when the cell holds a text.
    if (old && (os & kCellText) && !(f & kCellNumber)) return -kStatusCellFormatOnText;
    return 24;
  }
  if (f & kCellNumber) {
    if (!old) return 18;
    // A date-time over a record without a format word gets the default one, so an 18-byte number
    // becomes 24 bytes.
    if ((f & kCellDateTime) && !(os & kCellHasFormat)) {
      cell->flags |= kCellHasFormat;
      cell->v.number.format = kDateTimeDefaultFormat;
      return 24;
    }
    // A format word already stored survives an unformatted number, so its room has to stay.
    return (os & kCellHasFormat) ? 24 : 18;
  }
  // Alignment fits into the flag byte of an existing record. On an absent cell it makes a record
  // of just the 8 leading bytes.
  if (f & kCellHasAlignment) return old ? oldSize : 8;
  return 0;
}

// Tables grow by 256 bytes; a large table grows by an eighth of its size (in whole steps), since
// every resize may move the whole block and filling a sheet-sized table would be quadratic.
int32_t GrowStep(const Header& hd) {
  // For 10000 bytes an eighth is 1250, rounded up to 5 steps of 256 = 1280. The result lies
  // between 256 bytes and 16 MB.
  const int64_t size = int64_t(hd.o) + hd.used + hd.free;
  const int64_t step = (size / 8 + kGrowStep - 1) / kGrowStep * kGrowStep;
  return int32_t(std::clamp<int64_t>(step, kGrowStep, 1 << 24));
}

// Slack is given back above 1280 free bytes, keeping 256; for a large table above a quarter of
// its size, keeping one growth step, so that deleting and appending do not resize every time.
int32_t ShrinkAbove(const Header& hd) {
  return std::max<int32_t>(kShrinkAbove, 2 * GrowStep(hd));
}
// Keeps half a growth step, rounded down to whole steps of 256. At 100000 bytes the growth step is
// 12544, so slack is cut above 25088 and 6144 bytes remain. The distance between the two keeps a
// delete and an append from resizing in turn.
int32_t SlackKept(const Header& hd) {
  return GrowStep(hd) > kGrowStep ? GrowStep(hd) / 2 / kGrowStep * kGrowStep : kGrowStep;
}

}  // namespace cell_records

using namespace cell_records;

namespace {

// Brings both hd and the stored header up to date; on failure both stay as they were. Pointers
// into the table taken before the call are stale after it.
bool GrowByStep(Handle h, Header& hd) {
  const int32_t step = GrowStep(hd);
  if (!SetSize(h, int64_t(hd.o) + hd.used + hd.free + step)) return false;
  // Free bytes are kept zero, so that a table's bytes depend only on the cells written.
  std::memset(HeaderPtr(h) + hd.used + hd.free, 0, size_t(step));
  hd.free += step;
  WriteHeader(h, hd);
  return true;
}

// After the records behind offset `from` of the cell area moved by d, their index entries follow.
// The records are walked (cost in proportion to the bytes moved); a table whose records do not
// walk cleanly gets the full index scan instead, with no entry changed before it. The walk's list
// keeps its room from call to call: a column rewritten cell by cell walks on every write.
void ShiftEntriesBehind(Handle h, const Header& hd, int32_t from, int32_t oldEntry, int32_t d) {
  // The bytes must have moved already and hd must hold the new used end, because the walk reads
  // the records at their new places, from the first moved one on.
  thread_local std::vector<int32_t> moved;
  moved.clear();
  char* index = IndexPtr(h);
  const char* area = CellArea(h, hd);
  const int32_t end = hd.used - hd.cellArea;
  const int64_t count = hd.count();
  bool clean = true;
  for (int32_t p = from; p < end;) {
    const char* rec = area + p;
    const uint32_t word = GetU32LE(rec);
    const uint8_t flags = uint8_t(word >> 24);
    const int32_t en = int32_t(word & 0xFFFFFF);
    // Numbers are what a column holds; only a text needs its length measured.
    const int32_t size = (flags & kCellText)        ? RecordSize(rec, end - p)
                         : (flags & kCellHasFormat) ? 24
                         : (flags & kCellNumber)    ? 18
                                                    : 8;
    // A moved record's entry must still hold its old offset: with d = 6, a record now found at 44
    // needs an entry of 38.
    if (en >= count || p + size > end || GetI32LE(index + 4 * int64_t(en)) != p - d) {
      clean = false;
      break;
    }
    moved.push_back(en);
    p += size;
  }
  if (clean) {
    // Changed only after the whole walk succeeded; otherwise the scan below would add d twice to
    // some entries.
    for (int32_t en : moved) {
      char* entry = index + 4 * int64_t(en);
      PutU32LE(entry, uint32_t(GetI32LE(entry) + d));
    }
    return;
  }
  // Works without looking at the records: entries beyond the rewritten record's offset are taken
  // as moved.
  for (int64_t e = 0; e < count; ++e) {
    const int32_t v = GetI32LE(index + 4 * e);
    if (v > oldEntry) PutU32LE(index + 4 * e, uint32_t(v + d));
  }
}

PWStatus OutsideTable(CellRecord* cell) {
  if (cell) cell->flags = 0;
  return kStatusCellOutsideTable;
}

// The contents of the new bytes are left to the callers: InsertCellRows rewrites the whole index,
// InsertCellColumns clears the new run.
PWStatus MunInsert(Handle h, int32_t offset, int32_t bytes) {
  if (bytes <= 0) return kStatusOK;
  if (MungeHandle(h, offset, nullptr, 0, reinterpret_cast<const void*>(~uintptr_t(0)), bytes) < 0 ||
      pwml_MemError() != noErr)
    return kStatusOutOfMemory;
  return kStatusOK;
}

void MunDelete(Handle h, int32_t offset, int32_t bytes) {
  if (bytes > 0) MungeHandle(h, offset, nullptr, bytes, nullptr, 0);
}

// Old tables hold their texts in the system's ANSI code page.
int32_t AnsiToUtf16(const char* text, int32_t length, char16_t* out, int32_t capacity) {
  if (length <= 0) return 0;
  const QString wide = pwcodepage::ToUnicode(pwcodepage::GetACP(), QByteArrayView(text, length));
  // The output gets no end mark; the answer is the number of UTF-16 units written, cut at the
  // capacity.
  const int32_t n = std::min<int32_t>(int32_t(wide.size()), capacity);
  std::copy_n(reinterpret_cast<const char16_t*>(wide.utf16()), n, out);
  return n;
}

void SetOldText(CellRecord* cell, const char* text, int32_t length) {
  char16_t wide[kCellTextMax + 1];
  int32_t n = AnsiToUtf16(text, length, wide, kCellTextMax);
  // The limit applies after the conversion, since the number of bytes and of UTF-16 units can
  // differ.
  n = std::min(n, kCellStoredTextMax);
  cell->SetText(wide, n);
}

}  // namespace

int32_t CellRecordSize(const uint8_t* stored) {
  return RecordSize(reinterpret_cast<const char*>(stored), kCellRecordMaxSize);
}

// Leaves just the bytes in front of the header. With no header left the other calls refuse the
// handle, and InitCellTable is needed before it can take cells again.
void EmptyCellTableHandle(Handle table) { pwml_SetHandleSize(table, HeaderOffset(table)); }

// Makes room ahead of many writes. The new bytes are zeroed and counted as free, which keeps the
// handle size equal to offset, used and free bytes together.
OSErr AddCellTableSlack(Handle table, int32_t bytes) {
  if (!LooksLikeTable(table)) return nilHandleErr;
  if (bytes <= 0) return noErr;
  Header hd = ReadHeader(table);
  const Size size = pwml_GetHandleSize(table);
  pwml_SetHandleSize(table, size + bytes);
  if (OSErr err = pwml_MemError()) return err;
  std::memset(*table + size, 0, size_t(bytes));
  hd.free += bytes;
  WriteHeader(table, hd);
  return noErr;
}

// The caller owns the handle, which starts out as a table of one empty cell.
Handle NewCellTable() {
  Handle h = pwml_NewHandle(4);
  if (!h) return nullptr;
  PutU32LE(*h, 4);
  if (InitCellTable(h) != kStatusOK) {
    pwml_DisposeHandle(h);
    return nullptr;
  }
  return h;
}

PWStatus InitCellTable(Handle table) {
  if (!IsValidHandle(table) || pwml_GetHandleSize(table) < 4 || HeaderOffset(table) < 4)
    return kStatusCellBadDimensions;
  const int32_t o = HeaderOffset(table);
  // A table of one cell: 24 bytes of header, 4 of index, the 2 bytes in front of the first record
  // and 254 free, 284 in all.
  if (!SetSize(table, int64_t(o) + 284)) return kStatusOutOfMemory;
  std::memset(*table + o, 0, 284);
  WriteHeader(table, {o, 0, 0, 28, 30, 254});
  return kStatusOK;
}

// Drops all cells and sets new dimensions, keeping the bytes in front of the header. A refusal
// before the resize leaves the table as it was.
PWStatus ResetCellTable(Handle table, int32_t lastRow, int32_t lastColumn) {
  if (!LooksLikeTable(table)) return kStatusCellBadDimensions;
  if (lastRow < 0 || lastColumn < 0 ||
      int64_t(lastRow + 1) * (lastColumn + 1) > kCellTableMaxEntries)
    return kStatusCellBadDimensions;
  const int32_t n = (lastRow + 1) * (lastColumn + 1);
  const int32_t o = HeaderOffset(table);
  const int64_t have = int64_t(pwml_GetHandleSize(table)) - o;
  if (have < 4 * int64_t(n) && int64_t(pwml_FreeMem()) < 4 * int64_t(n) - have)
    return kStatusOutOfMemory;
  // The limit is also applied with the header's 24 bytes counted as 6 entries, as the insert calls
  // do when they divide the cell area's offset by 4.
  if (int64_t(n) + 6 > kCellTableMaxEntries) return kStatusOutOfMemory;
  // For 3 rows and 2 columns n is 6: the cell area starts at 48, the used end is 50, and with 254
  // free bytes the table takes 304 = 4 * 6 + 280.
  if (!SetSize(table, int64_t(o) + 4 * int64_t(n) + 280)) return kStatusOutOfMemory;
  std::memset(*table + o, 0, size_t(4 * n + 280));
  WriteHeader(table, {o, lastRow, lastColumn, 4 * n + 24, 4 * n + 26, 254});
  return kStatusOK;
}

// Answers -1 for both when there is no table, so that any row or column from 0 up counts as
// outside.
void GetCellTableSize(Handle table, int32_t* lastRow, int32_t* lastColumn) {
  if (!LooksLikeTable(table)) {
    *lastRow = *lastColumn = -1;
    return;
  }
  const Header hd = ReadHeader(table);
  *lastRow = hd.lastRow;
  *lastColumn = hd.lastColumn;
}

PWStatus GetCell(Handle table, CellRecord* cell, int32_t row, int32_t column) {
  if (!LooksLikeTable(table)) return OutsideTable(cell);
  const Header hd = ReadHeader(table);
  if (row < 0 || row > hd.lastRow || column < 0 || column > hd.lastColumn)
    return OutsideTable(cell);
  const int32_t entry = EntryAt(table, int64_t(row) + int64_t(column) * hd.rows());
  // A cell inside the table without a record reads as empty with status OK; an error means the
  // position itself does not exist.
  UnpackCell(entry ? CellArea(table, hd) + entry : nullptr, cell);
  return kStatusOK;
}

// Merges a cell into the table in one of three ways: an absent record is appended, a present one
// is resized in place and repacked, and one that needs no bytes is removed. The given record is
// not changed; its copy may gain a format word.
PWStatus SetCell(Handle table, const CellRecord* given, int32_t row, int32_t column) {
  if (!LooksLikeTable(table)) return kStatusCellOutsideTable;
  Header hd = ReadHeader(table);
  if (row < 0 || row > hd.lastRow || column < 0 || column > hd.lastColumn)
    return kStatusCellOutsideTable;
  const int32_t e = row + column * hd.rows();
  const int32_t entry = EntryAt(table, e);
  CellRecord cell = *given;
  // Good only until the table grows. The later steps find the record again from its entry.
  const char* old = entry ? CellArea(table, hd) + entry : nullptr;
  const int32_t oldSize = old ? RecordSize(old, hd.used - hd.cellArea - entry) : 0;
  const int32_t n = CellRecordSizeNeeded(&cell, old, oldSize);
  if (n < 0) return PWStatus(-n);
  if (n > kCellRecordMaxSize) return kStatusCellTextTooLong;

  if (!old) {
    if (n <= 1) return kStatusOK;
    // Asks for one byte more than the record, so an append leaves at least one free byte.
    while (hd.free < n + 1) {
      if (pwml_FreeMem() < kFloorAppend) return kStatusOutOfMemory;
      if (!GrowByStep(table, hd)) return kStatusOutOfMemory;
    }
    char* rec = HeaderPtr(table) + hd.used;
    std::memset(rec, 0, size_t(n));
    PutFirstWord(rec, e, 0);
    PutU32LE(rec + 4, 0xFFFFFFFFu);
    PackCell(rec, cell);
    // The entry must be set before used moves on, since the old used end is where the record lies.
    SetEntry(table, e, hd.used - hd.cellArea);
    hd.used += n;
    hd.free -= n;
    WriteHeader(table, hd);
    return kStatusOK;
  }

  const int32_t s = oldSize;
  if (s < 4) return kStatusCellRecordTooShort;
  const int32_t d = n - s;
  while (hd.free < d) {
    if (pwml_FreeMem() < kFloorGrow) return kStatusOutOfMemory;
    if (!GrowByStep(table, hd)) return kStatusOutOfMemory;
  }
  if (d != 0) {
    char* area = CellArea(table, hd);
    const int32_t behind = entry + s;
    const int32_t end = hd.used - hd.cellArea;
    // With a record at 20 growing from 18 to 24 bytes, the records from offset 38 on move to 44.
    // This must come before the repacking, which would otherwise write over the next record.
    std::memmove(area + behind + d, area + behind, size_t(end - behind));
    // A grown record gets no bytes of its neighbour; bytes given up become zero free bytes.
    if (d > 0)
      std::memset(area + behind, 0, size_t(d));
    else
      std::memset(area + end + d, 0, size_t(-d));
    // The new end has to be known before the entries are shifted, as the walk stops there.
    hd.used += d;
    hd.free -= d;
    WriteHeader(table, hd);
    ShiftEntriesBehind(table, hd, behind + d, entry, d);
  }
  if (n != 0)
    PackCell(CellArea(table, hd) + entry, cell);
  else
    SetEntry(table, e, 0);
  // Slack is given back only after a record shrank or went away. A refusal is ignored, since the
  // table is still consistent with its larger free count.
  if (d < 0 && hd.free > ShrinkAbove(hd)) {
    const int32_t kept = std::max(kGrowStep, SlackKept(hd));
    if (SetSize(table, int64_t(hd.o) + hd.used + kept)) {
      hd.free = kept;
      WriteHeader(table, hd);
    }
  }
  return kStatusOK;
}

namespace {

// The rule that keeps a number's format word: an unformatted number over a cell without one gets
// format word 0 of its own.
void KeepFormat(Handle table, CellRecord* cell, int32_t row, int32_t column) {
  if (!(cell->flags & kCellNumber) || (cell->flags & kCellHasFormat)) return;
  CellRecord present;
  // A cell beyond the table's edge, which SetCellGrowingKeepFormat is about to add, counts as one
  // without a format.
  if (GetCell(table, &present, row, column) != kStatusOK || !(present.flags & kCellHasFormat)) {
    cell->flags |= kCellHasFormat;
    cell->v.number.format = 0;
  }
}

}  // namespace

PWStatus SetCellKeepFormat(Handle table, const CellRecord* given, int32_t row, int32_t column) {
  CellRecord cell = *given;
  KeepFormat(table, &cell, row, column);
  return SetCell(table, &cell, row, column);
}

// Grows the table as needed and then writes. Both comparisons use the size from before any growth:
// for cell (5, 3) in a table of one cell the first step reaches last row 5, and the second still
// goes on to row 105.
PWStatus SetCellGrowing(Handle table, const CellRecord* cell, int32_t row, int32_t column) {
  int32_t lastRow, lastColumn;
  GetCellTableSize(table, &lastRow, &lastColumn);
  if (column > lastColumn) {
    if (PWStatus s = GrowCellTable(table, row, column)) return s;
  }
  if (row > lastRow) {
    // A hundred spare rows let the next rows be filled without reshaping the index. If there is no
    // memory for them, exactly the row needed is tried.
    if (GrowCellTable(table, row + 100, column) != kStatusOK) {
      if (PWStatus s = GrowCellTable(table, row, column)) return s;
    }
  }
  return SetCell(table, cell, row, column);
}

PWStatus SetCellGrowingKeepFormat(Handle table, const CellRecord* given, int32_t row,
                                  int32_t column) {
  CellRecord cell = *given;
  KeepFormat(table, &cell, row, column);
  return SetCellGrowing(table, &cell, row, column);
}

// Reads the cell and writes it back under the flags and format word of the given one, so the given
// value itself is not stored.
PWStatus SetCellFormat(Handle table, const CellRecord* given, int32_t row, int32_t column) {
  CellRecord present;
  if (PWStatus s = GetCell(table, &present, row, column)) return s;
  CellRecord cell = *given;
  KeepFormat(table, &cell, row, column);
  // The value and the alignment stay those of the present cell.
  present.flags = cell.flags & ~kCellAlignmentMask;
  present.v.number.format = cell.v.number.format;
  return SetCell(table, &present, row, column);
}

// Exchanges the two index entries while the records stay where they lie, so nothing moves whatever
// their sizes. The entry numbers inside the records must follow, or walks over the records would
// update the wrong entries.
PWStatus SwapCells(Handle table, int32_t row1, int32_t column1, int32_t row2, int32_t column2) {
  if (!LooksLikeTable(table)) return kStatusCellOutsideTable;
  const Header hd = ReadHeader(table);
  const auto inside = [&](int32_t r, int32_t c) {
    return r >= 0 && r <= hd.lastRow && c >= 0 && c <= hd.lastColumn;
  };
  if (!inside(row1, column1) || !inside(row2, column2)) return kStatusCellOutsideTable;
  const int32_t e1 = row1 + column1 * hd.rows(), e2 = row2 + column2 * hd.rows();
  const int32_t v1 = EntryAt(table, e1), v2 = EntryAt(table, e2);
  SetEntry(table, e1, v2);
  SetEntry(table, e2, v1);
  char* area = CellArea(table, hd);
  if (v2) PutFirstWord(area + v2, e1, StoredFlags(area + v2));
  if (v1) PutFirstWord(area + v1, e2, StoredFlags(area + v1));
  return kStatusOK;
}

// Searches upward from the highest row for a record with any of the given flags. Answers -2 for an
// empty row range and -1 when nothing is found, so callers test for a negative row.
int32_t FindLastCellInColumn(Handle table, int32_t column, uint16_t flagMask, int32_t lowRow,
                             int32_t highRow) {
  if (!LooksLikeTable(table)) return -1;
  const Header hd = ReadHeader(table);
  if (highRow < 0 || highRow < lowRow) return -2;
  if (column < 0 || column > hd.lastColumn) return -1;
  highRow = std::min(highRow, hd.lastRow);
  lowRow = std::max(lowRow, 0);
  const char* area = CellArea(table, hd);
  const int64_t base = int64_t(column) * hd.rows();
  for (int32_t r = highRow; r >= lowRow; --r) {
    const int32_t entry = EntryAt(table, base + r);
    if (entry && (StoredFlags(area + entry) & flagMask)) return r;
  }
  return -1;
}

// Pulls in the right and bottom edges of the rectangle to the last cells with one of the flags;
// top and left stay. Answers 1 when no column holds such a cell.
PWStatus GetUsedCellRange(Handle table, uint16_t flagMask, CellRect* rect) {
  while (rect->right >= rect->left &&
         FindLastCellInColumn(table, rect->right, flagMask, rect->top, rect->bottom) < 0)
    --rect->right;
  if (rect->right < rect->left) return 1;
  int32_t r = rect->top;
  for (int32_t c = rect->left; c <= rect->right && r < rect->bottom; ++c) {
    // Columns are searched only down to the lowest row found so far. If one column ends at row 7,
    // the next is read from the bottom up to row 7 and no further.
    const int32_t found = FindLastCellInColumn(table, c, flagMask, r, rect->bottom);
    if (found > r) r = found;
  }
  rect->bottom = r;
  return kStatusOK;
}

PWStatus TrimCellTable(Handle table) {
  if (!LooksLikeTable(table)) return kStatusCellBadDimensions;
  const Header hd = ReadHeader(table);
  CellRect rect{0, 0, hd.lastRow, hd.lastColumn};
  // A table must keep at least one cell, so one without used cells shrinks to a single row and
  // column.
  if (GetUsedCellRange(table, kTrimMask, &rect) != kStatusOK) return ResizeCellTable(table, 0, 0);
  return ResizeCellTable(table, rect.bottom, rect.right);
}

// Brings the numbers in the records in line with the index, which is taken as right. After growing
// from 10 to 12 rows, cell (3, 2) lies at entry 27 instead of 23, and its record must say so.
void RenumberCells(Handle table) {
  if (!LooksLikeTable(table)) return;
  const Header hd = ReadHeader(table);
  char* area = CellArea(table, hd);
  const char* index = IndexPtr(table);
  const int64_t count = hd.count();
  for (int64_t e = 0; e < count; ++e) {
    const int32_t entry = GetI32LE(index + 4 * e);
    if (!entry) continue;
    char* rec = area + entry;
    PutU32LE(rec, (GetU32LE(rec) & 0xFF000000u) | (uint32_t(e) & 0xFFFFFFu));
    PutU32LE(rec + 4, 0xFFFFFFFFu);
  }
}

PWStatus InsertCellRows(Handle table, int32_t first, int32_t last) {
  if (!LooksLikeTable(table)) return kStatusCellOutsideTable;
  Header hd = ReadHeader(table);
  // One past the last row is allowed and adds rows at the end.
  if (first < 0 || last < first || first > hd.lastRow + 1) return kStatusCellOutsideTable;
  const int64_t k = int64_t(last) - first + 1;
  const int64_t b = 4 * k * (hd.lastColumn + 1);
  if (b > 0x7FFFFFFF || MakeMemoryAvailable(Size(b)) != 0) return kStatusOutOfMemory;
  if ((hd.cellArea + b) / 4 > kCellTableMaxEntries) return kStatusOutOfMemory;
  const int32_t indexStart = hd.o + kCellTableHeaderSize;
  // The room is opened in front of the index, which pushes the old entries up by b, so the columns
  // can then be moved down one after the other without a second buffer.
  if (PWStatus s = MunInsert(table, indexStart, int32_t(b))) return s;
  const int32_t oldRows = hd.rows();
  hd.cellArea += int32_t(b);
  // Index growth pushes the whole cell area along, so both offsets move by b; the entries are
  // relative to the area and stay as they are.
  hd.used += int32_t(b);
  hd.lastRow += int32_t(k);
  WriteHeader(table, hd);
  // Each column moves down onto its new place; sources never lie below their destinations.
  char* index = IndexPtr(table);
  const int32_t newRows = hd.rows();
  for (int32_t c = 0; c <= hd.lastColumn; ++c) {
    char* src = index + b + 4 * int64_t(c) * oldRows;
    char* dst = index + 4 * int64_t(c) * newRows;
    std::memmove(dst, src, size_t(4) * first);
    std::memmove(dst + 4 * (first + k), src + 4 * int64_t(first), size_t(4) * (oldRows - first));
    // Entry 0 makes the new rows absent cells.
    std::memset(dst + 4 * int64_t(first), 0, size_t(4 * k));
  }
  RenumberCells(table);
  return kStatusOK;
}

PWStatus InsertCellColumns(Handle table, int32_t first, int32_t last) {
  if (!LooksLikeTable(table)) return kStatusCellOutsideTable;
  Header hd = ReadHeader(table);
  if (first < 0 || last < first || first > hd.lastColumn + 1) return kStatusCellOutsideTable;
  const int64_t k = int64_t(last) - first + 1;
  const int64_t b = 4 * k * hd.rows();
  if (b > 0x7FFFFFFF || MakeMemoryAvailable(Size(b)) != 0) return kStatusOutOfMemory;
  if ((hd.cellArea + b) / 4 > kCellTableMaxEntries) return kStatusOutOfMemory;
  // The index runs column by column, so new columns are one run of entries and nothing needs
  // rearranging. With 10 rows, column 2 starts 4 * 2 * 10 = 80 bytes into the index.
  const int64_t at = hd.o + kCellTableHeaderSize + 4 * int64_t(first) * hd.rows();
  if (PWStatus s = MunInsert(table, int32_t(at), int32_t(b))) return s;
  std::memset(*table + at, 0, size_t(b));
  hd.cellArea += int32_t(b);
  hd.used += int32_t(b);
  hd.lastColumn += int32_t(k);
  WriteHeader(table, hd);
  RenumberCells(table);
  return kStatusOK;
}

PWStatus DeleteCellRows(Handle table, int32_t first, int32_t last) {
  if (!LooksLikeTable(table)) return kStatusCellOutsideTable;
  Header hd = ReadHeader(table);
  // Deleting every row is refused, since a table has at least one.
  if (first < 0 || last > hd.lastRow || last < first || (first == 0 && last == hd.lastRow))
    return kStatusCellOutsideTable;
  // The records must go first, while the index still leads to them. Clearing also compacts the
  // table, so the header is read again afterwards.
  if (PWStatus s = ClearCellRange(table, first, last, 0, hd.lastColumn)) return s;
  hd = ReadHeader(table);
  const int32_t k = last - first + 1;
  const int32_t oldRows = hd.rows(), newRows = oldRows - k;
  char* index = IndexPtr(table);
  // Each column closes up over the deleted rows and moves towards the start. Going upward from
  // column 0 keeps entries not yet moved from being overwritten.
  for (int32_t c = 0; c <= hd.lastColumn; ++c) {
    const char* src = index + 4 * int64_t(c) * oldRows;
    char* dst = index + 4 * int64_t(c) * newRows;
    std::memmove(dst, src, size_t(4) * first);
    std::memmove(dst + 4 * first, src + 4 * (last + 1), size_t(4) * (oldRows - last - 1));
  }
  const int32_t b = 4 * k * (hd.lastColumn + 1);
  // After the moves the unused entries lie together at the end of the index, and are cut out
  // there.
  MunDelete(table, int32_t(hd.o + kCellTableHeaderSize + 4 * hd.count() - b), b);
  hd.cellArea -= b;
  hd.used -= b;
  hd.lastRow -= k;
  WriteHeader(table, hd);
  RenumberCells(table);
  return kStatusOK;
}

PWStatus DeleteCellColumns(Handle table, int32_t first, int32_t last) {
  if (!LooksLikeTable(table)) return kStatusCellOutsideTable;
  Header hd = ReadHeader(table);
  if (first < 0 || last > hd.lastColumn || last < first || (first == 0 && last == hd.lastColumn))
    return kStatusCellOutsideTable;
  if (PWStatus s = ClearCellRange(table, 0, hd.lastRow, first, last)) return s;
  hd = ReadHeader(table);
  const int32_t k = last - first + 1;
  const int32_t b = 4 * k * hd.rows();
  // The deleted columns are one run of entries, so cutting it out closes the index without further
  // moves.
  MunDelete(table, int32_t(hd.o + kCellTableHeaderSize + 4 * int64_t(first) * hd.rows()), b);
  hd.cellArea -= b;
  hd.used -= b;
  hd.lastColumn -= k;
  WriteHeader(table, hd);
  RenumberCells(table);
  return kStatusOK;
}

// Changes rows first, then columns, at the bottom and right edges. Shrinking drops the cells
// outside the new size.
PWStatus ResizeCellTable(Handle table, int32_t lastRow, int32_t lastColumn) {
  if (!LooksLikeTable(table)) return kStatusCellBadDimensions;
  const Header old = ReadHeader(table);
  if (lastRow > old.lastRow) {
    if (PWStatus s = InsertCellRows(table, old.lastRow + 1, lastRow)) {
      ResizeCellTable(table, old.lastRow, old.lastColumn);
      return s;
    }
  } else if (lastRow < old.lastRow) {
    if (PWStatus s = DeleteCellRows(table, lastRow + 1, old.lastRow)) return s;
  }
  if (lastColumn > old.lastColumn) {
    if (PWStatus s = InsertCellColumns(table, old.lastColumn + 1, lastColumn)) {
      // Takes out rows that were added before the columns failed. The column count asked for here
      // is the present one, so the insert that failed is not tried again.
      ResizeCellTable(table, lastRow, old.lastColumn);
      ResizeCellTable(table, old.lastRow, old.lastColumn);
      return s;
    }
  } else if (lastColumn < old.lastColumn) {
    if (PWStatus s = DeleteCellColumns(table, lastColumn + 1, old.lastColumn)) return s;
  }
  return kStatusOK;
}

PWStatus GrowCellTable(Handle table, int32_t row, int32_t column) {
  int32_t lastRow, lastColumn;
  GetCellTableSize(table, &lastRow, &lastColumn);
  if (row > lastRow || column > lastColumn)
    return ResizeCellTable(table, std::max(row, lastRow), std::max(column, lastColumn));
  return kStatusOK;
}

namespace {

// Whether a cell, after its flags were cleared, still holds anything but alignment.
bool HoldsSomething(const CellRecord& c) {
  return (c.flags & (kCellNumber | kCellHasFormat)) || ((c.flags & kCellText) && c.v.text[0]);
}

// Flags and alignment are parts of one stored byte, so the same mask applies to both.
void ClearFlagsOf(CellRecord* c, uint8_t mask) {
  c->flags &= uint8_t(~mask);
  c->alignment &= uint8_t(~mask);
}

// One walk over all records in cell-area order, closing the gaps as it goes.
PWStatus ClearByWalk(Handle table, const CellRect& r, uint8_t mask) {
  Header hd = ReadHeader(table);
  const int32_t rows = hd.rows();
  const int32_t end = hd.used - hd.cellArea;
  struct Deferred {
    CellRecord cell;
    int32_t row, column;
  };
  std::vector<Deferred> deferred;
  // The bytes freed so far; records that stay move down by this much.
  int32_t gap = 0;
  int32_t p = 2;
  while (p < end) {
    char* area = CellArea(table, hd);
    char* rec = area + p;
    const int32_t en = EntryNumber(rec);
    const int32_t size = RecordSize(rec, end - p);
    // The size and number come from the record itself, so they are tested before the index or the
    // area is touched with them.
    if (size < 4 || p + size > end || en >= hd.count()) return kStatusCellWalkMismatch;
    const int32_t row = en % rows, column = en / rows;
    const bool inside = row >= r.top && row <= r.bottom && column >= r.left && column <= r.right;
    if (!inside) {
      if (gap) {
        std::memmove(rec - gap, rec, size_t(size));
        SetEntry(table, en, p - gap);
      }
    } else if (mask == 0xFF) {
      SetEntry(table, en, 0);
      gap += size;
    } else {
      CellRecord cell;
      UnpackCell(rec, &cell);
      ClearFlagsOf(&cell, mask);
      // A cell left with alignment alone needs no record here and is dropped.
      const int32_t n = HoldsSomething(cell) ? CellRecordSizeNeeded(&cell, nullptr, 0) : 0;
      if (n <= 0) {
        SetEntry(table, en, 0);
        gap += size;
      } else if (n > size + gap) {
        // Cannot grow in the walk; stored again once the walk is done.
        deferred.push_back({cell, row, column});
        SetEntry(table, en, 0);
        gap += size;
      } else {
        // The new form fits between the closed-up records and the next one, because n is at most
        // size + gap. A formatted number that loses its format goes from 24 to 18 bytes and widens
        // the gap by 6.
        char* dst = rec - gap;
        std::memset(dst, 0, size_t(n));
        PutFirstWord(dst, en, 0);
        PutU32LE(dst + 4, 0xFFFFFFFFu);
        PackCell(dst, cell);
        SetEntry(table, en, p - gap);
        gap += size - n;
      }
    }
    p += size;
  }
  // The header must be right before the deferred cells are stored, since SetCell appends at the
  // used end.
  hd.used -= gap;
  hd.free += gap;
  WriteHeader(table, hd);
  for (const Deferred& d : deferred)
    if (PWStatus s = SetCell(table, &d.cell, d.row, d.column)) return s;
  return kStatusOK;
}

}  // namespace

PWStatus ClearCellFlags(Handle table, int32_t topRow, int32_t bottomRow, int32_t leftColumn,
                        int32_t rightColumn, uint8_t mask) {
  if (!LooksLikeTable(table)) return kStatusCellOutsideTable;
  const Header hd = ReadHeader(table);
  // Cells outside the table do not exist, so both ways below work on the part inside it.
  const CellRect r{std::max(topRow, 0), std::max(leftColumn, 0), std::min(bottomRow, hd.lastRow),
                   std::min(rightColumn, hd.lastColumn)};
  if (r.bottom < r.top || r.right < r.left) return kStatusOK;
  // Taken as double so that the product cannot overflow.
  const double m = double(r.bottom - r.top + 1) * double(r.right - r.left + 1);
  const double t = double(hd.count());
  PWStatus status = kStatusOK;
  // A small range in a large table is cleared cell by cell, a larger one in a single walk. With
  // 100000 cells the limit is 79.15 + 10.19 = 89.34, so 89 cells are done singly and 90 by the
  // walk.
  if (m > t * 0.000791516 + 10.1932) {
    status = ClearByWalk(table, r, mask);
  } else {
    const CellRecord empty;
    for (int32_t row = r.top; row <= r.bottom && !status; ++row) {
      for (int32_t column = r.left; column <= r.right && !status; ++column) {
        CellRecord cell;
        if ((status = GetCell(table, &cell, row, column))) break;
        if (cell.flags == 0 && cell.alignment == 0) continue;
        // The record is deleted first because PackCell merges with the stored flags; writing the
        // reduced cell over the old one would leave the cleared flags set.
        if ((status = SetCell(table, &empty, row, column))) break;
        ClearFlagsOf(&cell, mask);
        // What is left is stored again, alignment alone included; a copy with nothing left at
        // all would only leave an empty record behind.
        if (HoldsSomething(cell) || ((cell.flags & kCellHasAlignment) && cell.alignment))
          status = SetCell(table, &cell, row, column);
      }
    }
  }
  if (status == kStatusOK) CompactCellTable(table);
  return status;
}

// With the full mask nothing of a cell remains, alignment included.
PWStatus ClearCellRange(Handle table, int32_t topRow, int32_t bottomRow, int32_t leftColumn,
                        int32_t rightColumn) {
  return ClearCellFlags(table, topRow, bottomRow, leftColumn, rightColumn, 0xFF);
}

// Gives up the slack. If the handle cannot be resized, the table keeps it and stays valid.
void CompactCellTable(Handle table) {
  if (!LooksLikeTable(table)) return;
  Header hd = ReadHeader(table);
  if (hd.free <= 0) return;
  if (SetSize(table, int64_t(hd.o) + hd.used)) {
    hd.free = 0;
    WriteHeader(table, hd);
  }
}

// Tests the whole layout without changing it and answers the first rule that fails. The order
// matters: header and offsets are checked first because the loops use them to find entries and
// records.
PWStatus CheckCellTable(Handle table) {
  if (!IsValidHandle(table) || !*table) return kStatusCellBadDimensions;
  const int64_t size = pwml_GetHandleSize(table);
  if (size < 4) return kStatusCellBadDimensions;
  const int64_t o = HeaderOffset(table);
  if (o < 4 || o + kCellTableHeaderSize > size) return kStatusCellBadDimensions;
  const Header hd = ReadHeader(table);
  if (hd.lastRow < 0 || hd.lastColumn < 0 || hd.count() > kCellTableMaxEntries)
    return kStatusCellBadDimensions;
  if (GetI16LE(HeaderPtr(table) + kKind) != 1) return kStatusCellBadKind;
  const int64_t count = hd.count();
  if (hd.cellArea != 24 + 4 * count) return kStatusCellBadAreaOffset;
  if (o + hd.used > size || o + hd.cellArea > size) return kStatusCellUsedBeyondHandle;
  if (size != o + hd.used + int64_t(hd.free)) return kStatusCellBadHandleSize;
  const char* area = CellArea(table, hd);
  int64_t present = 0;
  for (int64_t e = 0; e < count; ++e) {
    const int32_t entry = EntryAt(table, e);
    if (!entry) continue;
    // Record sizes are even and the first record starts at 2, so an odd entry cannot be right.
    if ((entry & 1) || entry < 2 || o + hd.cellArea + int64_t(entry) + 4 > size)
      return kStatusCellBadEntry;
    if (EntryNumber(area + entry) != e) return kStatusCellEntryNumber;
    ++present;
  }
  const int32_t end = hd.used - hd.cellArea;
  // The second pass goes through the records themselves. As many as the index names must follow
  // one another without gaps, each found where its entry points, and end exactly at the used end.
  int32_t p = 2;
  for (int64_t i = 0; i < present; ++i) {
    if (p + 4 > end) return kStatusCellWalkMismatch;
    const char* rec = area + p;
    const int32_t en = EntryNumber(rec);
    if (en >= count || EntryAt(table, en) != p) return kStatusCellWalkWrongRecord;
    const int32_t recSize = RecordSize(rec, end - p);
    if (recSize < 4) return kStatusCellRecordTooShort;
    p += recSize;
  }
  if (p != end) return kStatusCellWalkMismatch;
  return kStatusOK;
}

// ---- Tables of the two older formats ----

namespace {

enum class OldFormat { None, Oldest, Narrow };

struct OldTable {
  OldFormat format = OldFormat::None;
  int32_t o = 0;
  int32_t lastRow = 0, lastColumn = 0;
  int32_t indexAt = 0;  // from the header
  int32_t cellArea = 0, used = 0, free = 0;
  int64_t count() const { return int64_t(lastRow + 1) * (lastColumn + 1); }
};

// Three 16-bit words and three 32-bit offsets, 18 bytes, come before the index of the oldest
// layout.
constexpr int32_t kOldestHeader = 18;
constexpr int32_t kNarrowHeader = 16;

// These records have 4 bytes in front and texts of one byte per unit with a zero at the end,
// padded to an even size: 2 bytes of text give 4 + 2 + 1 = 7, stored as 8.
int32_t OldestRecordSize(const char* rec, int32_t available) {
  const uint8_t s = StoredFlags(rec);
  if (s & kCellText) {
    int32_t n = 0;
    while (4 + n < available && rec[4 + n]) ++n;
    const int32_t size = 4 + n + 1;
    return size + (size & 1);
  }
  if (s & kCellHasFormat) return 16;
  if (s & kCellNumber) return 14;
  return 4;
}

// The checks of CheckCellTable for the oldest layout.
PWStatus CheckOldestTable(Handle h, const OldTable& t) {
  const int64_t size = pwml_GetHandleSize(h);
  if (t.lastRow < 0 || t.lastColumn < 0 || t.count() > kCellTableMaxEntries)
    return kStatusCellBadDimensions;
  const int64_t count = t.count();
  if (t.cellArea != kOldestHeader + 4 * count) return kStatusCellBadAreaOffset;
  if (t.o + int64_t(t.used) > size || t.o + int64_t(t.cellArea) > size)
    return kStatusCellUsedBeyondHandle;
  if (size != t.o + int64_t(t.used) + t.free) return kStatusCellBadHandleSize;
  const char* hdr = *h + t.o;
  const char* area = hdr + t.cellArea;
  int64_t present = 0;
  for (int64_t e = 0; e < count; ++e) {
    const int32_t entry = GetI32LE(hdr + kOldestHeader + 4 * e);
    if (!entry) continue;
    if ((entry & 1) || entry < 2 || t.o + t.cellArea + int64_t(entry) + 4 > size)
      return kStatusCellBadEntry;
    if (EntryNumber(area + entry) != e) return kStatusCellEntryNumber;
    ++present;
  }
  const int32_t end = t.used - t.cellArea;
  int32_t p = 2;
  for (int64_t i = 0; i < present; ++i) {
    if (p + 4 > end) return kStatusCellWalkMismatch;
    const int32_t en = EntryNumber(area + p);
    if (en >= count || GetI32LE(hdr + kOldestHeader + 4 * int64_t(en)) != p)
      return kStatusCellWalkWrongRecord;
    const int32_t recSize = OldestRecordSize(area + p, end - p);
    if (recSize < 4) return kStatusCellRecordTooShort;
    p += recSize;
  }
  return p == end ? kStatusOK : kStatusCellWalkMismatch;
}

bool ReadOldHeader(Handle h, OldTable* t) {
  if (!IsValidHandle(h) || !*h) return false;
  const int64_t size = pwml_GetHandleSize(h);
  if (size < 4) return false;
  t->o = HeaderOffset(h);
  if (t->o < 4 || int64_t(t->o) + kOldestHeader > size) return false;
  const char* hdr = *h + t->o;
  // This word tells the layouts apart: -1 marks the oldest one. In the narrow one the same two
  // bytes are the low half of the cell area's offset.
  const int16_t word = GetI16LE(hdr + 4);
  t->lastRow = GetI16LE(hdr);
  t->lastColumn = GetI16LE(hdr + 2);
  if (word == -1) {
    t->format = OldFormat::Oldest;
    t->indexAt = kOldestHeader;
    t->cellArea = GetI32LE(hdr + 6);
    t->used = GetI32LE(hdr + 10);
    t->free = GetI32LE(hdr + 14);
    return true;
  }
  if (word < 0) return false;
  t->format = OldFormat::Narrow;
  t->indexAt = kNarrowHeader;
  t->cellArea = GetI32LE(hdr + 4);
  if (t->lastRow < 0 || t->lastColumn < 0) return false;
  // ReadOldCell reads index entries without a bounds check, so the whole index must lie inside the
  // handle.
  const int64_t indexEnd = t->o + int64_t(kNarrowHeader) + 4 * t->count();
  return indexEnd <= size && t->cellArea >= 0 && t->o + int64_t(t->cellArea) <= size;
}

// One old cell; an empty or unreadable cell is an empty record.
void ReadOldCell(const char* base, int64_t size, const OldTable& t, int32_t row, int32_t column,
                 CellRecord* cell) {
  *cell = CellRecord{};
  const char* hdr = base + t.o;
  const int64_t e = int64_t(row) + int64_t(column) * (t.lastRow + 1);
  const uint32_t entry = GetU32LE(hdr + t.indexAt + 4 * e);
  const int64_t areaAt = t.o + int64_t(t.cellArea);
  if (t.format == OldFormat::Oldest) {
    if (!entry) return;
    const int64_t at = areaAt + int64_t(entry);
    if (at + 4 > size) return;
    const char* rec = base + at;
    const uint8_t s = StoredFlags(rec);
    // Bytes left in the handle from the record on; number, format and text are read only as far as
    // they fit.
    const int64_t room = size - at;
    if ((s & kCellNumber) && room >= 14) {
      cell->v.number.value = pwbytes::GetF64LE(rec + 4);
      cell->v.number.carried[0] = uint8_t(rec[12]);
      cell->v.number.carried[1] = uint8_t(rec[13]);
    }
    if ((s & kCellHasFormat) && room >= 16) cell->v.number.format = GetU16LE(rec + 14);
    if (s & kCellText) {
      int32_t n = 0;
      while (4 + n < room && rec[4 + n]) ++n;
      SetOldText(cell, rec + 4, n);
    }
    cell->flags = s & ~kCellAlignmentMask;
    cell->alignment = s & kCellAlignmentMask;
    return;
  }
  // In the narrow layout the flags sit in the top byte of the index entry and the offset in the
  // lower 24 bits. An entry with nothing but the lowest three flag bits counts as empty.
  if ((entry & ~0x07000000u) == 0) return;
  const uint8_t s = uint8_t(entry >> 24);
  const int64_t at = areaAt + int64_t(entry & 0xFFFFFF);
  if (at >= size) return;
  const char* rec = base + at;
  const int64_t room = size - at;
  if (s & kCellText) {
    int32_t n = 0;
    while (n < room && rec[n]) ++n;
    SetOldText(cell, rec, n);
  } else if (room >= 12) {
    if (s & kCellNumber) {
      cell->v.number.value = pwbytes::GetF64LE(rec);
      cell->v.number.carried[0] = uint8_t(rec[8]);
      cell->v.number.carried[1] = uint8_t(rec[9]);
    }
    if (s & kCellHasFormat) cell->v.number.format = GetU16LE(rec + 10);
  }
  cell->flags = s & ~kCellAlignmentMask;
  cell->alignment = s & kCellAlignmentMask;
}

}  // namespace

// Converts an old table and answers the same handle with new contents, or null when it is not an
// old table or the conversion fails.
Handle ConvertOldCellTable(Handle oldTable) {
  OldTable t;
  if (!ReadOldHeader(oldTable, &t)) return nullptr;
  if (t.format == OldFormat::Oldest && CheckOldestTable(oldTable, t) != kStatusOK) return nullptr;

  // The conversion goes into a new handle, so a failure anywhere leaves the old cells intact.
  Handle table = pwml_NewHandle(t.o);
  if (!table) return nullptr;
  // Copies the offset word and whatever else precedes the header, so the new table's header starts
  // at the same offset as the old one's.
  std::memcpy(*table, *oldTable, size_t(t.o));
  bool ok = InitCellTable(table) == kStatusOK &&
            ResetCellTable(table, t.lastRow, t.lastColumn) == kStatusOK;
  // Slack of about the old table's size is added up front, which saves resizes while the cells are
  // stored.
  if (ok && t.format == OldFormat::Oldest)
    ok = AddCellTableSlack(table, t.used + t.o + t.free) == noErr;
  for (int32_t row = 0; ok && row <= t.lastRow; ++row) {
    for (int32_t column = 0; ok && column <= t.lastColumn; ++column) {
      CellRecord cell;
      ReadOldCell(*oldTable, pwml_GetHandleSize(oldTable), t, row, column, &cell);
      // An empty old cell stores nothing, as SetCell makes no record for a cell without flags.
      ok = SetCell(table, &cell, row, column) == kStatusOK;
    }
  }
  if (ok) {
    const Size size = pwml_GetHandleSize(table);
    // The old handle is resized before anything is copied into it, so a refusal here still leaves
    // its contents as they were.
    pwml_SetHandleSize(oldTable, size);
    ok = pwml_MemError() == noErr;
    if (ok) std::memcpy(*oldTable, *table, size_t(size));
  }
  pwml_DisposeHandle(table);
  return ok ? oldTable : nullptr;
}
