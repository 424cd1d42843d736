#pragma once
// Many cells written into one cell table at once, for writers of whole rows, columns and
// rectangles. Each Set answers what the same single-cell call (SetCell, SetCellKeepFormat,
// SetCellGrowing, SetCellGrowingKeepFormat) would answer at that point of the sequence, and after
// Finish the table holds exactly the bytes those calls would have left. Single-cell writes that
// change a record's size move every record behind it, so a long run of them is quadratic; the
// writer instead rebuilds the table once, in one pass over its records.
//
// Until Finish, the table itself is not to be read or written other than through the writer.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/status.h"
#include "data/cell_table.h"
#include "data/cell_table_records.h"
#include "toolbox/mactypes.h"

class CellRangeWriter {
 public:
  enum class Mode : uint8_t { Plain, KeepFormat, Growing, GrowingKeepFormat };

  // WhenCostly: writes go to the table one by one for as long as each is cheap there (an append,
  // a record rewritten at its size, the last record); the first that would move records or grow
  // the table starts the batch. AtOnce: every write is batched.
  enum class Start : uint8_t { WhenCostly, AtOnce };
  explicit CellRangeWriter(Handle table, Start start = Start::WhenCostly);
  ~CellRangeWriter();
  CellRangeWriter(const CellRangeWriter&) = delete;
  CellRangeWriter& operator=(const CellRangeWriter&) = delete;

  PWStatus Set(const CellRecord* cell, int32_t row, int32_t column, Mode mode = Mode::Plain);
  // The cell as the writes so far leave it, as GetCell would read it.
  PWStatus Get(CellRecord* cell, int32_t row, int32_t column);
  // The table's size as the writes so far leave it.
  void GetSize(int32_t* lastRow, int32_t* lastColumn);

  // Stores what was written. 2000 when the rebuilt table cannot be had: then the table keeps
  // what it held before the first write not yet stored. Later calls answer 0 and do nothing.
  PWStatus Finish();

 private:
  struct Pending {
    int32_t row, column;
    int32_t at;        // bytes in arena_
    int32_t size;      // 0: deleted
    int32_t appended;  // position in appended_, or -1 in the record's original place
  };

  bool StartBatch();
  PWStatus SetOnTable(const CellRecord& cell, int32_t row, int32_t column, Mode mode);
  bool WriteIfCheap(const CellRecord& cell, int32_t row, int32_t column, Mode mode,
                    PWStatus* status);
  PWStatus BatchSet(const CellRecord* cell, int32_t row, int32_t column, Mode mode);
  PWStatus SimulatedSetCell(CellRecord* cell, int32_t row, int32_t column);
  PWStatus SimulatedGrow(int32_t row, int32_t column);
  PWStatus SimulatedInsert(bool rows, int32_t count);
  bool RoomFor(int32_t bytes, Size floor);
  // The record the cell has now (copied into `bytes`), its size; 0 when it has none.
  int32_t Present(int32_t row, int32_t column, char* bytes);
  int32_t* Slot(int32_t row, int32_t column, bool make);
  PWStatus Rebuild();

  Handle table_;
  Start startMode_;
  bool directOnly_ = false;
  bool batch_ = false;
  bool finished_ = false;
  cell_records::Header sim_{};   // the header as the writes so far leave it
  cell_records::Header start_{};  // the header when the batch began
  Size startSize_ = 0;
  bool renumbered_ = false;
  std::vector<char> arena_;
  std::vector<Pending> pending_;
  std::vector<int32_t> appended_;
  // Per column, per row: 1 + the index in pending_, or 0 for a cell not written.
  std::unordered_map<int32_t, std::vector<int32_t>> slots_;
  int32_t cachedColumn_ = -1;
  std::vector<int32_t>* cachedRows_ = nullptr;
};
