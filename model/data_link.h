#pragma once
// The data link of a data sheet and the data bridge behind it. The core never touches the grid:
// it reaches a sheet's cells through the sheet's link, a 16-byte handle that names the sheet, its
// document record and the bridge that serves it. Layout: int32 item offset (4) at 0; at the item:
// int16 type (1), int16 sheet id, uint32 slot of the DocRecord, uint32 object id of the bridge.
#include <cstddef>
#include <cstdint>

#include "core/cell_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

struct SheetEntry;

inline constexpr int16_t kDataLinkKind = 1;
inline constexpr int32_t kDataLinkItemOffset = 4;
inline constexpr int32_t kDataLinkItemSize = 12;
inline constexpr int32_t kDataLinkSize = kDataLinkItemOffset + kDataLinkItemSize;
// Grid data types of the range kind mask: text, number, boolean, time, currency.
inline constexpr uint16_t kRangeKindText = 0x80;
inline constexpr uint16_t kRangeKindNumber = 0x40;
inline constexpr uint16_t kRangeKindBoolean = 0x200;
inline constexpr uint16_t kRangeKindTime = 0x20;
inline constexpr uint16_t kRangeKindCurrency = 0x100;
inline constexpr uint16_t kRangeKindAny = 0x3F8;
inline constexpr int32_t kRangeListEntrySize = 16;
inline constexpr int32_t kSampleTextBase = 15000;
inline constexpr int32_t kSampleTextChars = 4096;
inline constexpr PWStatus kStatusNoSampleText = 87;
inline constexpr PWStatus kStatusBridgeCannotPaste = 4004;
inline constexpr PWStatus kStatusNoCellValue = 2100;
// Bit of an IsSeriesInColumns argument that means the current sheet.
inline constexpr int16_t kCurrentSheetBit = int16_t(0x8000);

#pragma pack(push, 1)
struct DataLinkItem {
  int16_t type;
  int16_t sheetId;
  uint32_t docRecord;  // Handle slot
  uint32_t bridge;     // object id of the PWDataBridge
};
#pragma pack(pop)
static_assert(sizeof(DataLinkItem) == kDataLinkItemSize && offsetof(DataLinkItem, sheetId) == 2 &&
              offsetof(DataLinkItem, docRecord) == 4 && offsetof(DataLinkItem, bridge) == 8);

// The interface between the core and the data sheets. A sheet index is the sheet's position among
// the DocRecord's sheets, which is also the position of its tab in the grid. The operations that
// the base implements need nothing of the grid.
class PWDataBridge {
 public:
  PWDataBridge();
  virtual ~PWDataBridge();
  PWDataBridge(const PWDataBridge&) = delete;
  PWDataBridge& operator=(const PWDataBridge&) = delete;

  // The id that a data link stores for this bridge.
  uint32_t ObjectId() const { return objectId_; }

  virtual PWDataBridge* SetDocRecord(Handle doc);
  // Non-zero when cells of the mask's kinds were found; range in: the area searched, out: the
  // used range (zeros when nothing was found).
  virtual int32_t GetUsedRange(int16_t index, uint16_t kindMask, CellRect* range) = 0;
  // 2100 and a cleared record when the cell holds no value.
  virtual PWStatus GetCellRecord(int16_t index, int32_t row, int32_t column, CellRecord* cell) = 0;
  virtual PWStatus GetSheetExtent(int16_t index, CellRect* range) = 0;
  virtual PWStatus GetMaxExtent(int16_t index, CellRect* range) = 0;
  virtual PWStatus EnsureSheetSize(int16_t index, const CellRect& range) = 0;
  // The handle attached to the column, which stays the sheet's; nil when there is none.
  virtual Handle GetColumnFormula(int16_t index, int32_t column) = 0;
  // 0 or 1 (index outside the sheets); the text is cut to length characters, the last one 0.
  virtual PWStatus GetSheetName(int16_t index, char16_t* buffer, int32_t length) = 0;
  virtual Handle GetDocRecord();
  // 0 when the cell holds no value.
  virtual int32_t GetCellLocale(int16_t index, int32_t row, int32_t column) = 0;
  // The id of a new data sheet; 0 when none can be made.
  virtual int16_t NewDataSheet() = 0;
  virtual PWStatus MakeSheetCurrent(int16_t id) = 0;
  virtual PWStatus AddDataSheetEntry();
  virtual PWStatus DeleteSheetById(int16_t id);
  virtual PWStatus DataChanged(int16_t value);
  // keys: columns from the range's left column, -1 for none; orders: 1 ascending, 2 descending.
  virtual bool SortRange(int16_t id, const CellRect& range, int16_t key1, int16_t key2,
                         int16_t key3, int16_t order1, int16_t order2, int16_t order3);
  // 87 when the chart type has no sample text.
  virtual PWStatus PutSampleData(int16_t chartType, int32_t unused);
  // The text's complete lines into the sheet, cells split at tabs; the base cannot (4004).
  virtual PWStatus PasteText(const char16_t* text);
  // A column's formula text in the ANSI code page, taken over in every case: an empty text (or
  // none) clears the column's formula code and answers 0; otherwise 1 when it does not compile,
  // the run's status, or 0 with the code kept as the column's formula. The base has no sheets to
  // compute in (4004).
  virtual PWStatus CalculateColumnFormula(Handle text, int16_t sheetId, int32_t column,
                                          int32_t compile);
  // Swaps the rows and columns of the sheet's cells in the core and records the change; the
  // base has no sheets (4004).
  virtual PWStatus TransposeSheet(int16_t id);
  virtual bool GetSeriesInColumns() = 0;
  virtual SheetEntry* SetSeriesInColumns(int16_t id, bool on) = 0;
  virtual PWStatus BindSheet(int16_t index, int16_t id, const char16_t* name) = 0;
  virtual bool IsCellSelected(int32_t column, int32_t row) = 0;
  // 1 found, 0 none.
  virtual int32_t GetFirstSelectedRange(CellRect* range) = 0;
  virtual int32_t GetNextSelectedRange(CellRect* range) = 0;
  virtual PWStatus SelectAllUsedCells(int16_t index) = 0;
  // 0 done, 1 refused; ranges: a handle of 16-byte cell ranges.
  virtual PWStatus SelectRanges(int16_t index, Handle ranges) = 0;
  // The grid's selection into the current SheetEntry: the first range at 176, the rest in the
  // range list at 192.
  virtual void StoreSelection();
  // With append the list grows by one range; without, the range overwrites the last one.
  virtual void AddRangeToList(Handle list, const CellRect& range, bool append);
  virtual PWStatus SetCellRecord(int16_t index, int32_t row, int32_t column,
                                 const CellRecord& cell) = 0;
  virtual bool ClearCells(int16_t index, int32_t top, int32_t bottom, int32_t left, int32_t right,
                          bool ask) = 0;
  // Takes the handle over (a different one attached before is disposed); 1 when the sheet has
  // no such column, and the handle stays the caller's.
  virtual PWStatus SetColumnFormula(int16_t index, int32_t column, Handle formula) = 0;
  // String 15000 + n into the buffer (at most length - 1 characters); false when missing.
  virtual bool LoadSampleText(int16_t n, char16_t* buffer, int32_t length);

 protected:
  Handle docRecord = nullptr;

 private:
  uint32_t objectId_;
};

// The base operations that need the cell tables and the data manager, which lie above the core;
// the data layer installs them at start-up. Without them a sort fails and DataChanged does
// nothing and answers 0.
struct DataBridgeServices {
  bool (*sortRange)(int16_t sheetId, const CellRect& range, const int16_t keys[3],
                    const int16_t orders[3]);
  PWStatus (*dataChanged)(int16_t value);
};
// The table stays the caller's; nil removes it.
void SetDataBridgeServices(const DataBridgeServices* services);

// Link operations. Each resolves the link: 2161 without an item or a bridge, 2151 for another
// type; the sheet index is that of the sheet id in the link's DocRecord.
Handle NewDataLink(PWDataBridge* bridge, Handle doc, int16_t sheetId);
PWStatus AddDataLinkItem(Handle link, PWDataBridge* bridge, Handle doc, int16_t sheetId);
PWStatus GetDataLinkBridge(Handle link, PWDataBridge** bridge);
PWStatus SetDataLinkSheet(Handle link, int16_t sheetId);
// 0 when cells were found, 1 when none.
PWStatus DataLinkGetRange(Handle link, uint16_t kindMask, CellRect* range);
PWStatus DataLinkSelectAll(Handle link);
PWStatus DataLinkSelectRanges(Handle link, Handle ranges);
PWStatus DataLinkGetCell(Handle link, CellRecord* cell, int32_t row, int32_t column);
PWStatus DataLinkSetCellValue(Handle link, const CellRecord* cell, int32_t row, int32_t column);
PWStatus DataLinkEnsureSize(Handle link, const CellRect& range);
// {last row, last column}; {0, 0} when the link cannot be resolved or the bridge fails.
LPoint DataLinkGetUsedExtent(Handle link);
LPoint DataLinkGetMaxExtent(Handle link);
// The same with the resolution status, for callers that pass it up.
PWStatus DataLinkGetUsedExtent(Handle link, int32_t* lastRow, int32_t* lastColumn);
PWStatus DataLinkGetMaxExtent(Handle link, int32_t* lastRow, int32_t* lastColumn);
// Quiet: nil, 0 and 0 when the link cannot be resolved (the formula given is then disposed, as
// a 0 says it was taken). The formula comes back as a new handle, a copy that the caller owns.
Handle DataLinkGetColumnFormula(Handle link, int32_t column);
int32_t DataLinkGetCellLocale(Handle link, int32_t row, int32_t column);
PWStatus DataLinkSetColumnFormula(Handle link, int32_t column, Handle formula);
// The bridge's answer: 1 when cleared, 0 when refused.
PWStatus DataLinkClearCells(Handle link, int32_t top, int32_t bottom, int32_t left, int32_t right,
                            int16_t ask);
// The bridge's sheet name; 2161 / 2151 as above.
PWStatus DataLinkGetSheetNameThroughBridge(Handle link, char16_t* buffer, int32_t length);

// Older names of the same operations.
inline PWStatus DataLinkGetCellText(Handle link, CellRecord* cell, int32_t row, int32_t column) {
  return DataLinkGetCell(link, cell, row, column);
}
inline PWStatus DataLinkSetExtent(Handle link, const CellRect& range) {
  return DataLinkEnsureSize(link, range);
}
// As a status: 0 when cleared, 1 when the sheet refused, else the link's error.
inline PWStatus DataLinkClearRange(Handle link, int32_t top, int32_t bottom, int32_t left,
                                   int32_t right, int16_t ask) {
  const PWStatus s = DataLinkClearCells(link, top, bottom, left, right, ask);
  return s == 1 ? kStatusOK : s == 0 ? 1 : s;
}
inline PWStatus DataLinkPutValues(Handle link, Handle ranges) {
  return DataLinkSelectRanges(link, ranges);
}

LPoint LRectTopLeft(const LRect& r);
LPoint LRectBotRight(const LRect& r);
