/*
 * Gathers many cell writes and stores them in a table in one go, while answering like the
 * single-cell calls would. Cheap writes go straight to the table until the first costly one starts
 * a batch. From then on the table stays untouched: start_ describes what lies on it, sim_ is the
 * header moved forward by the writes, and the packed records collect in arena_, listed by pending_
 * and found through slots_. The simulated steps repeat the arithmetic of SetCell and
 * GrowCellTable, so a change there has to be made here too. Finish, which the destructor also
 * runs, merges old and pending records in Rebuild.
 */
#include "data/cell_range_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/memory_reserves.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace cell_records;

namespace {

// The largest record a table that passes CheckCellTable can hold (a text measured to 256
// characters), so that a present record always fits a local copy.
constexpr int32_t kRecordCopyBytes = ((2 * (kCellTextMax + 1) + 10) + 7) & ~7;

// Held in 64 bits so that sums of offsets and sizes can be compared with it before they are
// narrowed to int32_t.
constexpr int64_t kHandleSizeMax = 0x7FFFFFFF;

}  // namespace

CellRangeWriter::CellRangeWriter(Handle table, Start start) : table_(table), startMode_(start) {}

// The status of a last Finish is lost here, so a caller that must know whether the cells were
// stored calls Finish itself. The handle has to outlive the writer.
CellRangeWriter::~CellRangeWriter() { Finish(); }

// Once a batch runs, later writes join it even when they are cheap, because the table itself no
// longer shows the current state.
PWStatus CellRangeWriter::Set(const CellRecord* cell, int32_t row, int32_t column, Mode mode) {
  if (!batch_) {
    PWStatus status = kStatusOK;
    if (finished_ || directOnly_) return SetOnTable(*cell, row, column, mode);
    // True means the write is dealt with, though its status may still be an error. False means the
    // table was not touched, and this same cell becomes the first of the batch.
    if (startMode_ == Start::WhenCostly && WriteIfCheap(*cell, row, column, mode, &status))
      return status;
    if (!StartBatch()) return SetOnTable(*cell, row, column, mode);
  }
  return BatchSet(cell, row, column, mode);
}

PWStatus CellRangeWriter::SetOnTable(const CellRecord& cell, int32_t row, int32_t column,
                                     Mode mode) {
  switch (mode) {
    case Mode::Plain: return SetCell(table_, &cell, row, column);
    case Mode::KeepFormat: return SetCellKeepFormat(table_, &cell, row, column);
    case Mode::Growing: return SetCellGrowing(table_, &cell, row, column);
    case Mode::GrowingKeepFormat: return SetCellGrowingKeepFormat(table_, &cell, row, column);
  }
  return kStatusOK;
}

bool CellRangeWriter::StartBatch() {
  // A table whose records do not walk cleanly cannot be rebuilt: it is written cell by cell.
  if (!LooksLikeTable(table_) || CheckCellTable(table_) != kStatusOK) {
    // Remembered for good, so that the full check of index and records is not repeated on each
    // later Set.
    directOnly_ = true;
    return false;
  }
  // Two copies are taken: start_ stays fixed and is the key to the records still on the table,
  // while sim_ moves with the writes.
  start_ = sim_ = ReadHeader(table_);
  startSize_ = pwml_GetHandleSize(table_);
  renumbered_ = false;
  batch_ = true;
  return true;
}

// Writes the cell on the table when that costs no more than a few bytes: no table growth, and
// no record behind the cell's moving. A record rewritten at its own size is packed in place here,
// as SetCell would, without its checks of the handle once more.
bool CellRangeWriter::WriteIfCheap(const CellRecord& given, int32_t row, int32_t column,
                                   Mode mode, PWStatus* status) {
  const auto onTable = [&] {
    *status = SetOnTable(given, row, column, mode);
    return true;
  };
  if (!LooksLikeTable(table_)) return onTable();
  const Header hd = ReadHeader(table_);
  if (mode == Mode::Growing || mode == Mode::GrowingKeepFormat) {
    // Growth reshapes the index and renumbers the records, so it is left to the batch.
    if (row > hd.lastRow || column > hd.lastColumn) return false;
  }
  if (row < 0 || row > hd.lastRow || column < 0 || column > hd.lastColumn) return onTable();
  const int32_t entry = EntryAt(table_, int64_t(row) + int64_t(column) * hd.rows());
  const int32_t end = hd.used - hd.cellArea;
  // A cell without a record is appended behind the last one, which moves nothing.
  if (!entry || entry < 2 || entry >= end) return onTable();
  char* old = CellArea(table_, hd) + entry;
  const int32_t s = RecordSize(old, end - entry);
  CellRecord cell = given;
  // The rule of KeepFormat in the table code, read from the stored flags. A plain number over an
  // 18-byte number record gets format word 0, needs 24 bytes and so no longer fits in place.
  if ((mode == Mode::KeepFormat || mode == Mode::GrowingKeepFormat) &&
      (cell.flags & kCellNumber) && !(cell.flags & kCellHasFormat) &&
      !(StoredFlags(old) & kCellHasFormat)) {
    cell.flags |= kCellHasFormat;
    cell.v.number.format = 0;
  }
  const int32_t n = CellRecordSizeNeeded(&cell, old, s);
  // Refused sizes go to SetCell, which turns them into the status to answer.
  if (n < 0 || n > kCellRecordMaxSize || s < 4) return onTable();
  if (n == s) {
    PackCell(old, cell);
    *status = kStatusOK;
    return true;
  }
  // The last record may grow, shrink or vanish at little cost, as no record lies behind it.
  if (entry + s >= end) return onTable();
  return false;
}

PWStatus CellRangeWriter::BatchSet(const CellRecord* given, int32_t row, int32_t column,
                                   Mode mode) {
  CellRecord cell = *given;
  const bool keepFormat = mode == Mode::KeepFormat || mode == Mode::GrowingKeepFormat;
  if (keepFormat && (cell.flags & kCellNumber) && !(cell.flags & kCellHasFormat)) {
    // Get sees the pending writes, which the table does not show yet. It runs before any growth,
    // so a cell still outside the table counts as one without a format.
    CellRecord present;
    if (Get(&present, row, column) != kStatusOK || !(present.flags & kCellHasFormat)) {
      cell.flags |= kCellHasFormat;
      cell.v.number.format = 0;
    }
  }
  if (mode == Mode::Growing || mode == Mode::GrowingKeepFormat) {
    // The size before any growth decides both steps, as in SetCellGrowing. For cell (5, 3) in a
    // table of one cell, the first step grows to last row 5 and last column 3, and the second then
    // still goes on to last row 105.
    const int32_t lastRow = sim_.lastRow, lastColumn = sim_.lastColumn;
    if (column > lastColumn) {
      if (PWStatus s = SimulatedGrow(row, column)) return s;
    }
    if (row > lastRow) {
      if (SimulatedGrow(row + 100, column) != kStatusOK) {
        if (PWStatus s = SimulatedGrow(row, column)) return s;
      }
    }
  }
  return SimulatedSetCell(&cell, row, column);
}

// GrowCellTable and the ResizeCellTable it runs, on the simulated header.
PWStatus CellRangeWriter::SimulatedGrow(int32_t row, int32_t column) {
  const Header old = sim_;
  if (row <= old.lastRow && column <= old.lastColumn) return kStatusOK;
  row = std::max(row, old.lastRow);
  column = std::max(column, old.lastColumn);
  if (row > old.lastRow) {
    if (PWStatus s = SimulatedInsert(true, row - old.lastRow)) return s;
  }
  if (column > old.lastColumn) {
    if (PWStatus s = SimulatedInsert(false, column - old.lastColumn)) {
      if (sim_.lastRow > old.lastRow) {
        // The rows just added are deleted again, and deleting clears, which compacts.
        const int32_t b = sim_.cellArea - old.cellArea;
        // A refused column insert changes nothing, so b is just the index bytes of the added rows,
        // and taking it off restores the old offsets.
        sim_.cellArea -= b;
        sim_.used -= b;
        sim_.lastRow = old.lastRow;
        sim_.free = 0;
      }
      return s;
    }
  }
  return kStatusOK;
}

// InsertCellRows or InsertCellColumns at the end of the simulated table.
PWStatus CellRangeWriter::SimulatedInsert(bool rows, int32_t count) {
  // An index entry takes 4 bytes: 2 more rows in a table of 10 columns need 4 * 2 * 10 = 80.
  const int64_t b =
      4 * int64_t(count) * (rows ? int64_t(sim_.lastColumn) + 1 : int64_t(sim_.rows()));
  if (b > kHandleSizeMax || MakeMemoryAvailable(Size(b)) != 0) return kStatusOutOfMemory;
  if ((sim_.cellArea + b) / 4 > kCellTableMaxEntries) return kStatusOutOfMemory;
  if (int64_t(sim_.o) + sim_.used + sim_.free + b > kHandleSizeMax) return kStatusOutOfMemory;
  sim_.cellArea += int32_t(b);
  sim_.used += int32_t(b);
  (rows ? sim_.lastRow : sim_.lastColumn) += count;
  // On a real table an insert resets the second word of the records; Rebuild repeats that when
  // this is set.
  renumbered_ = true;
  return kStatusOK;
}

// The growth loop of SetCell on the simulated header. The memory the table would already have
// taken by now counts against the free memory.
bool CellRangeWriter::RoomFor(int32_t bytes, Size floor) {
  // A shrinking record asks for a negative number of bytes and passes at once.
  while (sim_.free < bytes) {
    const int64_t size = int64_t(sim_.o) + sim_.used + sim_.free;
    const int64_t taken = std::max<int64_t>(0, size - startSize_);
    if (int64_t(pwml_FreeMem()) - taken < int64_t(floor)) return false;
    const int32_t step = GrowStep(sim_);
    if (size + step > kHandleSizeMax) return false;
    sim_.free += step;
  }
  return true;
}

// Finds the place that says which pending record a cell has, or null if there is none and make is
// false. The pointer holds only until the column's vector grows. Callers check the row against the
// table's size first, since a negative one would become a huge index.
int32_t* CellRangeWriter::Slot(int32_t row, int32_t column, bool make) {
  if (column != cachedColumn_ || !cachedRows_) {
    auto it = slots_.find(column);
    if (it == slots_.end()) {
      if (!make) return nullptr;
      it = slots_.emplace(column, std::vector<int32_t>()).first;
    }
    cachedColumn_ = column;
    // An unordered_map does not move its elements when others are added, so this pointer stays
    // good until slots_ is cleared.
    cachedRows_ = &it->second;
  }
  std::vector<int32_t>& rows = *cachedRows_;
  if (size_t(row) >= rows.size()) {
    if (!make) return nullptr;
    rows.resize(size_t(row) + 1, 0);
  }
  return &rows[size_t(row)];
}

// The pending form wins, and a deleted cell answers 0 there without a look at the table. Otherwise
// the record is found through start_, since the table still has the layout of the batch's start.
int32_t CellRangeWriter::Present(int32_t row, int32_t column, char* bytes) {
  if (const int32_t* slot = Slot(row, column, false); slot && *slot) {
    const Pending& p = pending_[size_t(*slot - 1)];
    if (p.size) std::memcpy(bytes, arena_.data() + p.at, size_t(p.size));
    return p.size;
  }
  if (row > start_.lastRow || column > start_.lastColumn) return 0;
  const int32_t entry = EntryAt(table_, int64_t(row) + int64_t(column) * start_.rows());
  if (!entry) return 0;
  const char* rec = CellArea(table_, start_) + entry;
  const int32_t size = RecordSize(rec, start_.used - start_.cellArea - entry);
  std::memcpy(bytes, rec, size_t(std::clamp(size, 0, kRecordCopyBytes)));
  return size;
}

// SetCell on the simulated header, the new bytes of the cell kept aside.
PWStatus CellRangeWriter::SimulatedSetCell(CellRecord* cell, int32_t row, int32_t column) {
  if (row < 0 || row > sim_.lastRow || column < 0 || column > sim_.lastColumn)
    return kStatusCellOutsideTable;
  char old[kRecordCopyBytes + 8];
  const int32_t s = Present(row, column, old);
  const int32_t n = CellRecordSizeNeeded(cell, s ? old : nullptr, s);
  if (n < 0) return PWStatus(-n);
  if (n > kCellRecordMaxSize) return kStatusCellTextTooLong;

  if (!s) {
    if (n <= 1) return kStatusOK;
    // One byte more than the record is asked for, the same margin as in SetCell; without it the
    // slack would come out differently.
    if (!RoomFor(n + 1, kFloorAppend)) return kStatusOutOfMemory;
    // Offsets are kept rather than pointers, because the arena may move when it grows.
    const int32_t at = int32_t(arena_.size());
    arena_.resize(arena_.size() + size_t(n), 0);
    char* rec = arena_.data() + at;
    PutFirstWord(rec, row + column * sim_.rows(), 0);
    pwbytes::PutU32LE(rec + 4, 0xFFFFFFFFu);
    PackCell(rec, *cell);
    // A cell deleted and written again comes here too and gets a new pending entry. Its slot then
    // points to that one, so the record moves to the end, as it would on the table.
    pending_.push_back({row, column, at, n, int32_t(appended_.size())});
    appended_.push_back(int32_t(pending_.size() - 1));
    *Slot(row, column, true) = int32_t(pending_.size());
    sim_.used += n;
    sim_.free -= n;
    return kStatusOK;
  }

  if (s < 4) return kStatusCellRecordTooShort;
  const int32_t d = n - s;
  if (!RoomFor(d, kFloorGrow)) return kStatusOutOfMemory;
  sim_.used += d;
  sim_.free -= d;
  int32_t* slot = Slot(row, column, true);
  if (!*slot) {
    pending_.push_back({row, column, 0, 0, -1});
    *slot = int32_t(pending_.size());
  }
  Pending& p = pending_[size_t(*slot - 1)];
  if (n != 0) {
    const int32_t at = int32_t(arena_.size());
    arena_.resize(arena_.size() + size_t(n), 0);
    char* rec = arena_.data() + at;
    // The old bytes come along because PackCell merges into them: a cell that brings only
    // alignment keeps its stored number.
    std::memcpy(rec, old, size_t(std::min(s, n)));
    PackCell(rec, *cell);
    p.at = at;
  }
  p.size = n;
  if (d < 0 && sim_.free > ShrinkAbove(sim_)) sim_.free = std::max(kGrowStep, SlackKept(sim_));
  return kStatusOK;
}

PWStatus CellRangeWriter::Get(CellRecord* cell, int32_t row, int32_t column) {
  if (!batch_) return GetCell(table_, cell, row, column);
  if (row < 0 || row > sim_.lastRow || column < 0 || column > sim_.lastColumn) {
    cell->flags = 0;
    return kStatusCellOutsideTable;
  }
  char bytes[kRecordCopyBytes + 8] = {};
  UnpackCell(Present(row, column, bytes) ? bytes : nullptr, cell);
  return kStatusOK;
}

void CellRangeWriter::GetSize(int32_t* lastRow, int32_t* lastColumn) {
  if (!batch_) return GetCellTableSize(table_, lastRow, lastColumn);
  *lastRow = sim_.lastRow;
  *lastColumn = sim_.lastColumn;
}

// One pass: the records in their places (the rewritten ones in their new form, the deleted ones
// left out), then the records made by the writes, in the order they were made.
PWStatus CellRangeWriter::Rebuild() {
  const Header& f = sim_;
  const int64_t count = f.count();
  if (f.cellArea != kCellTableHeaderSize + 4 * count) return kStatusCellBadAreaOffset;
  // Every byte of the cell area is written below; only the index starts zero.
  const size_t outSize = size_t(f.used - kCellTableHeaderSize);
  std::unique_ptr<char[]> out(new (std::nothrow) char[outSize]);
  if (!out) return kStatusOutOfMemory;
  std::memset(out.get(), 0, size_t(4 * count));
  char* index = out.get();
  char* area = index + 4 * count;
  const int32_t areaSize = f.used - f.cellArea;
  const int32_t rows = f.rows();
  // Records start two bytes into the cell area, so that offset 0 in the index can mean no cell.
  int32_t q = 2;
  const auto place = [&](const char* rec, int32_t size, int32_t row, int32_t column) {
    if (q + size > areaSize) return false;
    char* dst = area + q;
    std::memcpy(dst, rec, size_t(size));
    // The entry number depends on the row count. Cell (3, 2) is entry 3 + 2 * 10 = 23 with 10
    // rows, and 3 + 2 * 111 = 225 once there are 111.
    const int32_t e = row + column * rows;
    PutFirstWord(dst, e, StoredFlags(dst));
    if (renumbered_) pwbytes::PutU32LE(dst + 4, 0xFFFFFFFFu);
    pwbytes::PutU32LE(index + 4 * int64_t(e), uint32_t(q));
    q += size;
    return true;
  };

  const char* oldArea = CellArea(table_, start_);
  std::memcpy(area, oldArea, 2);
  const int32_t oldEnd = start_.used - start_.cellArea;
  const int32_t oldRows = start_.rows();
  for (int32_t p = 2; p < oldEnd;) {
    const char* rec = oldArea + p;
    const int32_t en = EntryNumber(rec);
    const int32_t size = RecordSize(rec, oldEnd - p);
    p += size;
    const int32_t row = en % oldRows, column = en / oldRows;
    const char* src = rec;
    int32_t n = size;
    if (const int32_t* slot = Slot(row, column, false); slot && *slot) {
      const Pending& pd = pending_[size_t(*slot - 1)];
      // The record was deleted, or deleted and then appended anew; in the second case the loop
      // over appended_ places it.
      if (pd.appended >= 0 || pd.size == 0) continue;
      src = arena_.data() + pd.at;
      n = pd.size;
    }
    if (!place(src, n, row, column)) return kStatusCellWalkMismatch;
  }
  for (const int32_t i : appended_) {
    const Pending& pd = pending_[size_t(i)];
    const int32_t* slot = Slot(pd.row, pd.column, false);
    if (pd.size == 0 || !slot || *slot != i + 1) continue;
    if (!place(arena_.data() + pd.at, pd.size, pd.row, pd.column)) return kStatusCellWalkMismatch;
  }
  // The bytes placed must match what the simulation counted. Up to here the table is unchanged, so
  // a mismatch leaves it as it was.
  if (q != areaSize) return kStatusCellWalkMismatch;

  // The last step that can fail comes before the first write to the table. It may move the block,
  // so oldArea must not be used after it.
  if (!SetSize(table_, int64_t(f.o) + f.used + f.free)) return kStatusOutOfMemory;
  WriteHeader(table_, f);
  std::memcpy(IndexPtr(table_), out.get(), outSize);
  std::memset(HeaderPtr(table_) + f.used, 0, size_t(f.free));
  return kStatusOK;
}

PWStatus CellRangeWriter::Finish() {
  if (finished_) return kStatusOK;
  // Set before the rebuild, so that the destructor does not try a failed one again.
  finished_ = true;
  if (!batch_) return kStatusOK;
  batch_ = false;
  const PWStatus status = Rebuild();
  arena_ = {};
  pending_ = {};
  appended_ = {};
  slots_.clear();
  cachedColumn_ = -1;
  // It pointed into slots_, which has just been emptied.
  cachedRows_ = nullptr;
  return status;
}
