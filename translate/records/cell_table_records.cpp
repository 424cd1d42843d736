#include "translate/records/cell_table_records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/status.h"
#include "translate/document/formula_converter.h"
#include "translate/records/record_list.h"
#include "translate/records/shared_records.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

constexpr int32_t kPlainOffset = 4;
constexpr int32_t kListHeaderOffset = 16;
constexpr int32_t kMacCellsGrowSize = 2560000;
constexpr int32_t kFormatEntries = 256;
constexpr int32_t kRecordEndRoom = 8;

void RequireBytesLeft(PWStream& s, int64_t bytes) {
  if (bytes < 0 || bytes > int64_t(s.GetLength()) - int64_t(s.GetPosition()))
    ThrowLException(kStatusIORead);
}

// The offset word, and a leading list header copied when the destination is given. The header
// of the table starts at the source position returned minus nothing: it is checked here.
int32_t ReadOffsetWord(PWStream& s, PWStream* d, int32_t start) {
  const int32_t w = s.ReadLong();
  if (w == kListHeaderOffset) {
    s.Seek(start, kSeekAbsolute);
    RecordListHeaderRecord h;
    RecordListHeader::Read(s, h);
    if (d) RecordListHeader::Write(*d, h);
  } else if (w != kPlainOffset) {
    ThrowLExceptionMessage(kStatusIOCellListOffset, "Cell List has bad offset");
  } else if (d && d->IsActive()) {
    d->WriteLong(kPlainOffset);
  }
  if (s.GetPosition() - start != w)
    ThrowLExceptionMessage(kStatusIOListEndPosition, "Unexpected stream position");
  return w;
}

CellTableHeaderData ReadHeader(PWStream& s) {
  CellTableHeaderData h;
  s.BeginStruct(4);
  if (UsesMacOrder(s.GetVPRInfo())) {
    h.first = s.ReadShort();
    h.second = s.ReadShort();
    h.kind = s.ReadShort();
  } else {
    h.kind = s.ReadShort();
    LargePointRecord size;
    LargePointClass::Read(s, size);
    h.first = size.v;
    h.second = size.h;
  }
  h.dataOffset = s.ReadLong();
  h.usedSize = s.ReadLong();
  h.freeSize = s.ReadLong();
  EndSourceStruct(s, 4);
  return h;
}

// Writes the header with its three sizes as placeholders; the position of the first of them.
int32_t WriteHeader(PWStream& d, const CellTableHeaderData& h) {
  d.BeginStruct(4);
  if (UsesMacOrder(d.GetVPRInfo())) {
    d.WriteShort(int16_t(h.first));
    d.WriteShort(int16_t(h.second));
    d.WriteShort(h.kind);
  } else {
    d.WriteShort(h.kind);
    LargePointClass::Write(d, LargePointRecord{h.first, h.second});
  }
  const int32_t sizes = d.AlignedPosition(4);
  d.WriteLong(0);
  d.WriteLong(0);
  d.WriteLong(0);
  d.EndStruct();
  return sizes;
}

void PatchLong(PWStream& d, int32_t position, int32_t value) {
  const int32_t back = d.GetPosition();
  d.Seek(position, kSeekAbsolute);
  if (const int32_t code = d.WriteLongRaw(value)) ThrowLException(code);
  d.Seek(back, kSeekAbsolute);
}

// The entry count of a header, in 64 bits: a damaged size never wraps.
int64_t EntryCount(const CellTableHeaderData& h) {
  if (h.first < 0 || h.second < 0) ThrowLException(kStatusIORead);
  return (int64_t(h.first) + 1) * (int64_t(h.second) + 1);
}

std::vector<int32_t> ReadIndex(PWStream& s, int64_t n) {
  // The index and the filler after it must be there before anything is allocated for them.
  const int64_t left = int64_t(s.GetLength()) - int64_t(s.GetPosition());
  if (n < 0 || left < 2 || n > (left - 2) / 4) ThrowLException(kStatusIORead);
  std::vector<int32_t> index;
  index.resize(static_cast<size_t>(n));
  for (int32_t& e : index) e = s.ReadLong();
  uint8_t filler[2];
  s.ReadBytes(filler, 2);
  return index;
}

// The cells as their index places them, in index order. A table of the data sheet keeps its
// records packed at even offsets in the order they were written, so a record is neither where an
// aligned read after its predecessor would look nor necessarily after the one before it in the
// index. Each record is read from its own bytes, its fields aligned from its own start; a record
// ends at the next record's start, or at the used end. The source is left at the used end.
class IndexedCells {
 public:
  IndexedCells(PWStream& s, int32_t header, const CellTableHeaderData& h,
               const std::vector<int32_t>& index)
      : s_(s), data_(int64_t(header) + h.dataOffset), end_(int64_t(header) + h.usedSize) {
    if (end_ > s.GetLength() || end_ < s.GetPosition()) ThrowLException(kStatusIORead);
    for (int32_t e : index)
      if (e != 0) {
        if (e < 0 || data_ + e >= end_) ThrowLException(kStatusIORead);
        starts_.push_back(data_ + e);
      }
    std::sort(starts_.begin(), starts_.end());
  }
  void Done() { s_.Seek(int32_t(end_), kSeekAbsolute); }

  // A stream over the record of an index entry, at its start.
  std::unique_ptr<PWHandleStream> Record(int32_t entry) {
    const int64_t at = data_ + entry;
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
    const int32_t size = int32_t((next == starts_.end() ? end_ : *next) - at);
    // Room for the closing alignment of a packed record that ends off its struct's alignment.
    Handle bytes = IONewHandleClear(size + kRecordEndRoom);
    if (!bytes) ThrowLException(IOMemError());
    s_.Seek(int32_t(at), kSeekAbsolute);
    int32_t count = size;
    const int32_t code = s_.GetBytes(*bytes, count);
    if (code || count != size) {
      IODisposeHandle(bytes);
      ThrowLException(code ? code : kStatusIORead);
    }
    return std::make_unique<PWHandleStream>(bytes, s_.GetTranslationParams(), s_.GetVPRInfo());
  }

 private:
  PWStream& s_;
  const int64_t data_;
  const int64_t end_;
  std::vector<int64_t> starts_;
};

int16_t FormatKind(uint32_t t) {
  switch (t & 7) {
    case 1: return 1;
    case 2: return 4;
    case 4: return 2;
    default: return 0;
  }
}

}  // namespace

void TranslateCellTable(PWStream& s, PWStream& d, TranslationContext* context) {
  const bool active = d.IsActive();
  const int32_t S = s.GetPosition();
  const int32_t D = d.GetPosition();
  // Cells align from the table's start on either side.
  s.BeginStruct(1);
  if (active) d.BeginStruct(1);
  // 1. and 2.
  const int32_t w = ReadOffsetWord(s, &d, S);
  // 3.
  const CellTableHeaderData h = ReadHeader(s);
  const int64_t n = EntryCount(h);
  const std::vector<int32_t> sourceIndex = ReadIndex(s, n);
  // The data sheet's own tables (the Windows in-memory image) keep their cells packed, in the
  // order written; every other image has them aligned, in index order.
  const bool packed = s.GetVPRInfo().IsWinMem();
  if (!active) {
    // Only the source's cells move.
    if (packed) {
      IndexedCells cells(s, S + w, h, sourceIndex);
      for (int32_t e : sourceIndex)
        if (e != 0) {
          InsideCellRecord cell;
          tInsideCellClass::Read(*cells.Record(e), cell);
        }
      cells.Done();
    } else {
      for (int32_t e : sourceIndex)
        if (e != 0) {
          InsideCellRecord cell;
          tInsideCellClass::Read(s, cell);
        }
    }
  } else {
    // 4.
    const int32_t sizes = WriteHeader(d, h);
    // 5.
    LinkValueArray index;
    index.Init(d, kRecordListDense, std::vector<RecordListEntryRecord>(size_t(n)));
    // 6.
    const int32_t A = d.AlignedPosition(4) - D - w;
    PatchLong(d, sizes, A);
    // 7.
    const uint8_t zeros[2] = {};
    d.WriteBytes(zeros, 2);
    // 8.
    tInsideCellClass cells;
    if (packed) {
      IndexedCells source(s, S + w, h, sourceIndex);
      for (int64_t i = 0; i < n; ++i) {
        const int32_t e = sourceIndex[size_t(i)];
        if (e == 0) continue;
        int32_t q = 0;
        const int32_t x = cells.TranslateWithPosition(*source.Record(e), d, q, context);
        index.SetValue(x, q - D - w - A);
      }
      source.Done();
    } else {
      for (int64_t i = 0; i < n; ++i) {
        if (sourceIndex[size_t(i)] == 0) continue;
        int32_t q = 0;
        const int32_t x = cells.TranslateWithPosition(s, d, q, context);
        index.SetValue(x, q - D - w - A);
      }
    }
    // 9.
    index.WriteBack(d);
    // 10.
    const int32_t U = d.AlignedPosition(4) - D - w;
    PatchLong(d, sizes + 4, U);
    PatchLong(d, sizes + 8, 0);
  }
  // 11.
  RequireBytesLeft(s, h.freeSize);
  s.Seek(h.freeSize, kSeekRelative);
  s.EndStruct();
  if (active) d.EndStruct();
}

void CellListAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                    int16_t, int16_t, int16_t, TranslationContext* context) {
  if (length == 0) return;
  TranslateCellTable(source, destination, context);
}

void ConvertMacCell(const InsideCellRecord& cell, WinCellData& g) {
  const uint32_t t = cell.Flags();
  const int16_t v = cell.value1;
  const int32_t h = v >> 8;
  const int16_t k = FormatKind(t);
  double number = 0;
  std::memcpy(&number, cell.number, sizeof number);
  if ((t & 0x20) || ((t & 0x40) && v < 0)) {
    g.dataType = 4;
    g.long8 = h;
    g.flags += 0x10;
    g.word15 = k ? k : 2;
    g.flags += 0x8000;
    g.value = number;
  } else if ((t & 0x40) && h >= 0 &&
             ((h & 0xF) == 1 || ((h & 0xF) >= 7 && (h & 0xF) <= 11))) {
    g.dataType = 5;
    g.value = number;
    g.word9 = int16_t(v & 0xF);
    g.long8 = h;
    g.flags += 0x2000010;
    g.word15 = k ? k : 2;
    g.flags += 0x8000;
  } else if ((t & 0x40) && h == 5) {
    g.dataType = 3;
    g.value = number;
    g.word15 = k ? k : 2;
    g.flags += 0x8000;
  } else if (t & 0x40) {
    g.dataType = 2;
    g.value = number;
    g.long8 = h;
    g.word9 = int16_t(v & 0xF);
    g.long11 = h;
    g.flags += 0x2000010;
    g.word15 = k ? k : 2;
    g.flags += 0x8000;
  } else if (t & 0x80) {
    g.dataType = 1;
    g.text.assign(cell.text.utf8, strnlen(cell.text.utf8, sizeof cell.text.utf8));
    g.flags += 1;
    g.word15 = k ? k : 1;
    g.flags += 0x8000;
  }
  g.dataTag = cell.long1;
  g.flags += 0x10008;
}

void MacCellTableToGridCells(PWStream& s, SheetRecord& r, TranslationContext*) {
  // 1.
  r.SetCells(nullptr);
  PWHandleStream cells(r.GetDestinationParams(), r.GetDestinationInfo());
  cells.SetGrowSize(kMacCellsGrowSize);
  // 2.
  const int32_t start = s.GetPosition();
  s.BeginStruct(1);
  ReadOffsetWord(s, nullptr, start);
  // 3.
  const int32_t H = s.GetPosition();
  const CellTableHeaderData h = ReadHeader(s);
  const int64_t n = EntryCount(h);
  // The first size counts rows, the second columns.
  const int64_t rows = int64_t(h.first) + 1;
  const int64_t columns = int64_t(h.second) + 1;
  // 4.
  const std::vector<int32_t> index = ReadIndex(s, n);
  // 5.
  r.keys.clear();
  r.keys.reserve(size_t(n) + kFormatEntries);
  EmptyCellShareTable();
  // 6.
  for (int32_t j = 0; j < kFormatEntries; ++j) {
    Handle entry = FormulaConverter::Instance().FetchColumnEntry(j, r.formatTable);
    if (!entry) continue;
    WinCellData g;
    g.version = 1;
    g.flags = kCellAttachedData;
    const int32_t size = IOGetHandleSize(entry);
    g.dataLength = size;
    if (size > 0) g.data.assign(*entry, *entry + size);
    IODisposeHandle(entry);
    g.long22 = j;
    g.long23 = -1;
    r.keys.push_back(CellKey{j, -1});
    PWWinCell::Write(cells, g);
  }
  // 7.
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t column = 0; column < columns; ++column) {
      const int32_t entry = index[size_t(column * rows + row)];
      if (entry == 0) continue;
      const int64_t at = int64_t(H) + h.dataOffset + entry;
      if (at < 0 || at >= s.GetLength()) ThrowLException(kStatusIORead);
      s.Seek(int32_t(at), kSeekAbsolute);
      InsideCellRecord cell;
      tInsideCellClass::Read(s, cell);
      r.keys.push_back(CellKey{int32_t(column), int32_t(row)});
      WinCellData g;
      g.version = 1;
      g.long22 = int32_t(column);
      g.long23 = int32_t(row);
      ConvertMacCell(cell, g);
      PWWinCell::Write(cells, g);
    }
  }
  // 8.
  r.rowCount = int32_t(rows);
  r.columnCount = int32_t(columns);
  const int64_t end = int64_t(H) + h.usedSize + h.freeSize;
  if (end < 0 || end > s.GetLength()) ThrowLException(kStatusIORead);
  s.Seek(int32_t(end), kSeekAbsolute);
  s.EndStruct();
  // 9.
  r.SetCells(cells.DetachHandle());
}

void LCSTickListClass::Translate(PWStream& source, PWStream& destination, int32_t length,
                                 TranslationContext* context) {
  LongClass ticks(length > 0 ? length : 0, "Ticks");
  ticks.Translate(source, destination, context);
}

}  // namespace PWIO
