#pragma once
// The data link of a data sheet: a small handle that names the sheet and the data bridge through
// which the core reads, writes and measures the sheet's cells, which the grid keeps on the
// Windows side. Layout: int32 offset o of the header at 0; at o: int16 kind (1), int16 sheet
// number, uint32 registry id of the bridge object.
#include <cstdint>

#include "core/status.h"
#include "core/cell_record.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kDataLinkKind = 1;
inline constexpr int32_t kDataLinkHeaderSize = 8;

// What the core asks of a sheet; the grid's data source implements it.
class PWDataBridge {
 public:
  virtual ~PWDataBridge() = default;
  // The last row and column that hold data.
  virtual void GetUsedExtent(int16_t sheet, int32_t* lastRow, int32_t* lastColumn) = 0;
  // The last row and column the sheet can hold.
  virtual void GetMaxExtent(int16_t sheet, int32_t* lastRow, int32_t* lastColumn) = 0;
  // 0 and the cell when the sheet has it; non-zero for a cell it does not return.
  virtual PWStatus GetCellText(int16_t sheet, CellRecord* cell, int32_t row, int32_t column) = 0;
  // An empty record clears the cell; 2100 when the sheet has no such cell.
  virtual PWStatus SetCellValue(int16_t sheet, const CellRecord& cell, int32_t row,
                                int32_t column) = 0;
  // Narrows rect to the sheet's cells whose kinds meet the mask; non-zero when none do.
  virtual PWStatus GetRange(int16_t sheet, uint16_t kindMask, CellRect* rect) = 0;
  // Enlarges the sheet to at least the rectangle's rows and columns.
  virtual PWStatus SetExtent(int16_t sheet, const CellRect& rect) = 0;
  virtual PWStatus ClearRange(int16_t sheet, const CellRect& rect, int16_t flag) = 0;
  // A new handle holding a copy of the column's formula (code or transform record); nil when
  // the column has none. A sheet that keeps no formulas has none.
  virtual Handle GetColumnFormula(int16_t sheet, int32_t column) {
    (void)sheet, (void)column;
    return nullptr;
  }
  // Takes the handle over as the column's formula (nil removes it); on failure the handle stays
  // the caller's.
  virtual PWStatus SetColumnFormula(int16_t sheet, int32_t column, Handle formula) {
    (void)sheet, (void)column, (void)formula;
    return kStatusNoDataBridge;
  }
};

// A new link of a sheet to a bridge registered in the object registry; nil without memory.
Handle NewDataLink(int16_t sheetNumber, uint32_t bridgeId);

// Each answers 2161 when the link has no live bridge and 2151 when it is not of kind 1.
PWStatus DataLinkGetUsedExtent(Handle link, int32_t* lastRow, int32_t* lastColumn);
PWStatus DataLinkGetMaxExtent(Handle link, int32_t* lastRow, int32_t* lastColumn);
PWStatus DataLinkGetCellText(Handle link, CellRecord* cell, int32_t row, int32_t column);
PWStatus DataLinkSetCellValue(Handle link, const CellRecord* cell, int32_t row, int32_t column);
PWStatus DataLinkGetRange(Handle link, uint16_t kindMask, CellRect* rect);
PWStatus DataLinkSetExtent(Handle link, const CellRect& rect);
Handle DataLinkGetColumnFormula(Handle link, int32_t column);
PWStatus DataLinkSetColumnFormula(Handle link, int32_t column, Handle formula);
PWStatus DataLinkClearRange(Handle link, int32_t topRow, int32_t bottomRow, int32_t leftColumn,
                            int32_t rightColumn, int16_t flag);
