#pragma once
// The interface between a data exchange filter and whatever holds the data: every cell a filter
// reads or writes, the headings, the growth of the sheet, its questions and its progress go
// through a junction. Coordinates are zero-based data rows and columns; row -1 is the heading row
// and column -1 the heading column. Rectangles are inclusive (left first column, top first row).
// The read junction only watches what a filter writes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win32/types.h"

// The cell type code that PutCell takes and GetCell gives.
using DXCellType = int32_t;
inline constexpr DXCellType kDXCellEmpty = 0;
inline constexpr DXCellType kDXCellNumber = 1;
inline constexpr DXCellType kDXCellText = 2;
inline constexpr DXCellType kDXCellNumberFormat12 = 3;
inline constexpr DXCellType kDXCellDate = 4;  // the first of the date and time codes
inline constexpr DXCellType kDXCellBoolean = 5;
inline constexpr DXCellType kDXCellDateTime = 10;
inline constexpr DXCellType kDXCellCurrency = 18;
inline constexpr DXCellType kDXCellNumberFormat2 = 19;
inline constexpr DXCellType kDXCellNumberFormat3 = 20;
inline constexpr DXCellType kDXCellLastDate1904 = 27;

// The record that accompanies PutCell.
struct DXCellInfo {
  int16_t textLength = 0;     // in bytes, for narrow text
  uint16_t decimals = 0xFFFF;  // 0xFFFF: not given
  int32_t localeId = 0;       // 0: none
  int32_t textIsWide = 0;     // the value is a NUL-terminated UTF-16 string
};
static_assert(sizeof(DXCellInfo) == 12);
static_assert(offsetof(DXCellInfo, decimals) == 2 && offsetof(DXCellInfo, localeId) == 4 &&
              offsetof(DXCellInfo, textIsWide) == 8);
inline constexpr uint16_t kDXDecimalsNotGiven = 0xFFFF;

// Modes: the filters run their range dialogs and ask before overwriting only when interactive.
inline constexpr int32_t kDXModeInteractive = 0;
inline constexpr int32_t kDXModeSilent = 1;

// The number of 16-bit values GetCell writes into its info.
inline constexpr int kDXCellInfoOutCount = 6;

class DX_Junction {
 public:
  static constexpr int32_t kDefaultMaxRows = 32000;
  static constexpr int32_t kDefaultMaxColumns = 255;
  static constexpr int32_t kBufferBytes = 4096;

  explicit DX_Junction(int32_t mode);
  virtual ~DX_Junction();
  DX_Junction(const DX_Junction&) = delete;
  DX_Junction& operator=(const DX_Junction&) = delete;

  // Operations in the order of the interface.
  virtual int EnsureSize(int32_t rows, int32_t columns);
  virtual int PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
                      const DXCellInfo* info) = 0;
  // The text is narrow, in the junction's code page.
  virtual int PutCellText(int32_t row, int32_t column, const char* text);
  virtual int PutHeading(int32_t index, const char16_t* text, int isColumn);
  virtual int AddSheet() = 0;
  // The data (and a text) live in the transfer buffer until the next call; info, when given, gets
  // six 16-bit values.
  virtual int GetCell(int32_t row, int32_t column, const void** data, DXCellType* type,
                      uint16_t* info) = 0;
  virtual int GetCellText(int32_t row, int32_t column, const char16_t** text) = 0;
  virtual int GetHeading(int32_t index, char16_t* buffer, int32_t capacity, int isColumn);
  virtual void SetTargetRange(const RECT* range);
  virtual bool IsRangeUsedByChart(const RECT* range);
  virtual HWND GetOwnerWindow();
  virtual int GetUsedExtent(int32_t* rows, int32_t* columns);
  virtual int GetLimits(int32_t* maxRows, int32_t* maxColumns);
  virtual void GetSelection(RECT* out);
  virtual void GetCurrentCell(POINT* out);
  virtual int ShiftCellsDown(const RECT* range);
  virtual const char16_t* GetSettingsPath();
  // Answers the previous progress state.
  virtual int32_t BeginProgress(int32_t on, const char16_t* caption);
  virtual void StepProgress(int32_t percent);
  virtual int ContinueProgress();
  // Told once by an import before it first grows or writes the sheet: the target SetTargetRange
  // will get, whether the heading row takes the source's first row, and whether the cells from
  // the target's top down move down to make room. Nothing in the base.
  virtual void BeforeImportChanges(const RECT* target, int headings, int insert);

  // Answers the previous type.
  int32_t SetFileType(int32_t type);
  int32_t GetFileType() const { return m_fileType; }
  bool IsInteractive() const { return m_mode == kDXModeInteractive; }
  int32_t GetMode() const { return m_mode; }
  void SetCodePage(int32_t codePage) { m_codePage = codePage; }
  int32_t GetCodePage() const { return m_codePage; }
  // Replaces the transfer buffer with a new one of that size; false (the old one kept) when the
  // size is not positive or there is no memory.
  bool ResizeBuffer(int32_t bytes);
  uint8_t* GetBuffer() { return m_buffer.get(); }
  int32_t GetBufferSize() const { return m_bufferSize; }
  const RECT& GetTargetRange() const { return m_targetRange; }
  int32_t GetProgressState() const { return m_progressState; }
  double SecondsPerDay() const { return m_secondsPerDay; }
  double DateSystemOffset() const { return m_dateOffset; }

 protected:
  int32_t m_maxRows = kDefaultMaxRows;
  int32_t m_maxColumns = kDefaultMaxColumns;
  int32_t m_mode = kDXModeInteractive;
  int32_t m_fileType = -1;
  int32_t m_progressState = 0;
  std::unique_ptr<uint8_t[]> m_buffer;
  int32_t m_bufferSize = 0;
  RECT m_targetRange{0, 0, -1, 0};
  double m_secondsPerDay = 86400.0;
  double m_dateOffset = 1462.0;
  int32_t m_codePage = 0;
};

// Watches the cells a filter writes and tells whether the anchor's row (to its right) and the
// anchor's column (below it) received a text.
class DX_Read_Junction : public DX_Junction {
 public:
  explicit DX_Read_Junction(int32_t anchorColumn = 0, int32_t anchorRow = 0);

  int PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
              const DXCellInfo* info) override;
  int AddSheet() override { return 0; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }

  int RowHasText() const { return m_rowHasText; }
  int ColumnHasText() const { return m_columnHasText; }

 private:
  int32_t m_anchorColumn = 0;
  int32_t m_anchorRow = 0;
  int m_rowHasText = 0;
  int m_columnHasText = 0;
};
