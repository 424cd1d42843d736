#pragma once
// Cell tables: the cells of one data sheet, or the data cells of a library item, in one handle
// of an offset word, a header, an index of cell offsets and the cells. They are translated
// between images, a Mac version-5 data sheet's table becomes the grid's cells, and the tick list
// of the chart settings store is a run of values.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/sheet_records.h"
#include "translate/records/table_records.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

// The two sizes are copied by position: the first is the PC header's first i32 and the Mac
// header's first i16.
struct CellTableHeaderData {
  int16_t kind = 1;
  int32_t first = 0;
  int32_t second = 0;
  int32_t dataOffset = 0;
  int32_t usedSize = 0;
  int32_t freeSize = 0;
};

// The table at the source's position to the destination's.
void TranslateCellTable(PWStream& source, PWStream& destination, TranslationContext* context);

class CellListAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "CellListAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

// A Mac table cell as a grid cell (everything else of the grid cell already set).
void ConvertMacCell(const InsideCellRecord& cell, WinCellData& grid);

// Reads a Mac version-5 data sheet's table into the sheet record: its cells in the record's
// destination layout, its keys (column, row) and its row and column counts.
void MacCellTableToGridCells(PWStream& source, SheetRecord& record, TranslationContext* context);

class LCSTickListClass : public DataTranslator {
 public:
  static constexpr const char* kName = "LCSTickListClass";
  static constexpr int16_t kRecordId = 262;

  void Translate(PWStream&, PWStream&, TranslationContext*) override {}
  // length / 4 values; the bytes beyond the last whole value are left for the caller.
  void Translate(PWStream& source, PWStream& destination, int32_t length,
                 TranslationContext* context);
};

}  // namespace PWIO
