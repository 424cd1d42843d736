#pragma once
// The base of every data exchange filter: the file, the range and the options of one import or
// export, the range dialogs, and the operations the filters share. A filter reads a file into a
// data sheet or writes a range of one to a file, reaching the sheet only through its junction.
// Filters live for one call of an entry point; the junction belongs to the caller.
#include <cstdint>

#include "exchange/dx_file_types.h"
#include "platform/win32/types.h"

class DX_Junction;

class DX_BaseFilter {
 public:
  static constexpr int kPathCapacity = 260;  // characters, the terminating null included

  DX_BaseFilter();
  virtual ~DX_BaseFilter();
  DX_BaseFilter(const DX_BaseFilter&) = delete;
  DX_BaseFilter& operator=(const DX_BaseFilter&) = delete;

  // Operations in slot order.
  virtual void ApplyLocaleTextOptions();
  // Characters used.
  virtual int32_t GetSheetNames(char16_t* buffer, int32_t capacity);
  // 1 when the file's status can be read.
  virtual int FileExists(const char16_t* path);
  // The longest text, in characters, of the junction's cells of the column from the top to the
  // bottom of range; 0 without a junction.
  virtual int32_t GetWidestColumnText(int32_t column);
  // The sheet index, or the delimiter for text types; nonzero when the source was measured.
  virtual int MeasureSheet(int32_t sheetOrDelimiter, RECT* out);
  virtual int32_t OpenForImport(int32_t fileType, DX_Junction* junction, const char16_t* path,
                                int32_t startRow, int32_t startColumn) = 0;
  // 1 when the user confirmed, 0 when cancelled.
  virtual int RunImportRangeDialog();
  virtual int32_t Export(int32_t fileType, DX_Junction* junction, const char16_t* path,
                         const RECT* range, int32_t flags) = 0;
  virtual int RunExportRangeDialog();
  // The cell kind; only the Open Exchange filter measures.
  virtual int32_t MeasureExportColumn(int32_t column, int32_t* format, int32_t* width);

  // Fields in their order.
  DX_Junction* junction = nullptr;  // not owned
  char16_t path[kPathCapacity] = {};
  int32_t fileType = -1;
  int32_t startRow = 0;
  int32_t startColumn = 0;
  int32_t rowCount = 0;
  int32_t columnCount = 0;
  int32_t sheetIndex = 0;
  RECT range{0, 0, 0, 0};
  int32_t insertMode = 0;
  int32_t firstRowAsLabels = 1;
  int32_t includeColumnLabels = 0;
  int32_t includeRowLabels = 0;
  int32_t addSheet = 0;
  char16_t delimiter = u',';
  int32_t wholeSheet = 0;
  int32_t mergeDelimiters = 0;

 protected:
  // The start of a filter's OpenForImport: -11 when the file does not exist, -12 when the
  // filter's capability does not allow importing the type; else 0 with the path (at most 259
  // characters), junction, type, start row and start column stored.
  int32_t BeginImport(DXFilterClass filter, int32_t type, DX_Junction* target,
                      const char16_t* file, int32_t row, int32_t column);
  // The start of a filter's Export: -12 when its capability does not allow exporting the type;
  // else 0 with the junction, path, type, the range's top-left as start, flags bit 0 as the row
  // labels option, bit 1 as the column labels option, and the range stored.
  int32_t BeginExport(DXFilterClass filter, int32_t type, DX_Junction* source,
                      const char16_t* file, const RECT* cells, int32_t flags);
  void SetPath(const char16_t* file);
  // The range dialog cuts a range to the sheet's last row and column: when the chosen range
  // ends there and the source goes on past it, that much of the source is dropped unread.
  bool RangeCutBySheet(int32_t sourceRows, int32_t sourceColumns, int32_t maxRows,
                       int32_t maxColumns) const;
};
