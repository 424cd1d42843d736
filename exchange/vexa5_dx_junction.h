#pragma once
// The data sheet's junction: bound to one data sheet grid, it turns each operation of a filter
// into grid operations on the grid's current sheet. Junction cell (row r, column c) is grid cell
// (row r + 1, column c + 1), since the grid keeps its headings in its row 0 and column 0. Long
// transfers show the application's progress window, short ones the wait cursor. Dates arrive as
// day counts and are stored as seconds since 1904.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "exchange/dx_junction.h"

class CProgressWindow;
class CWaitCursor;
class PWGridCtl;

// The field width GetCell reports for numbers, shared by every junction; a sheet junction sets
// it to 20.
int32_t DXDefaultFieldWidth();

class Vexa5_DX_Junction : public DX_Junction {
 public:
  static constexpr int32_t kDefaultFieldWidth = 20;
  // The longest text PutCellText hands to the grid, in characters.
  static constexpr int kMaxCellTextLength = 255;
  // The settings file of the data exchange, in the data folder.
  static constexpr char16_t kSettingsFileName[] = u"Vexa5_DX.ini";

  // The progress window is the application's shared one (none is fine).
  Vexa5_DX_Junction(PWGridCtl* grid, int32_t mode);
  ~Vexa5_DX_Junction() override;

  int EnsureSize(int32_t rows, int32_t columns) override;
  int PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
              const DXCellInfo* info) override;
  int PutCellText(int32_t row, int32_t column, const char* text) override;
  int PutHeading(int32_t index, const char16_t* text, int isColumn) override;
  int AddSheet() override;
  int GetCell(int32_t row, int32_t column, const void** data, DXCellType* type,
              uint16_t* info) override;
  int GetCellText(int32_t row, int32_t column, const char16_t** text) override;
  int GetHeading(int32_t index, char16_t* buffer, int32_t capacity, int isColumn) override;
  void SetTargetRange(const RECT* range) override;
  bool IsRangeUsedByChart(const RECT* range) override;
  HWND GetOwnerWindow() override;
  int GetUsedExtent(int32_t* rows, int32_t* columns) override;
  void GetSelection(RECT* out) override;
  void GetCurrentCell(POINT* out) override;
  // Makes room above the existing cells of the range's columns by moving them down by the
  // range's height. When a used cell would pass the sheet's last row nothing moves and the
  // answer is 0, so that no cell of the user's is lost.
  int ShiftCellsDown(const RECT* range) override;
  const char16_t* GetSettingsPath() override;
  int32_t BeginProgress(int32_t on, const char16_t* caption) override;
  void StepProgress(int32_t percent) override;
  int ContinueProgress() override;

  // The grid's maxima, asked each time.
  int GetGridLimits(int32_t* maxRows, int32_t* maxColumns);
  // Runs the procedure set, once, as BeforeImportChanges is first told.
  void BeforeImportChanges(const RECT* target, int headings, int insert) override;
  using ChangeNotice = std::function<void(const RECT& target, bool headings, bool insert)>;
  void SetBeforeImportChanges(ChangeNotice procedure) { m_beforeImportChanges = std::move(procedure); }

  PWGridCtl* GetGrid() const { return m_grid; }
  CProgressWindow* GetProgressWindow() const { return m_progress; }
  // 1 while a transfer runs under the wait cursor instead of the progress window.
  int GetWaitCursorFlag() const { return m_waitCursorFlag; }

 private:
  // Appends exactly count rows (columns) at the end of the current sheet.
  void AppendGridRows(int32_t count);
  void AppendGridColumns(int32_t count);

  PWGridCtl* m_grid = nullptr;
  CProgressWindow* m_progress = nullptr;
  int m_waitCursorFlag = 0;
  std::unique_ptr<CWaitCursor> m_waitCursor;
  bool m_windowShown = false;
  ChangeNotice m_beforeImportChanges;
};
