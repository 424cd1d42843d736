#pragma once
// The import and export range dialogs: which part of a source a filter takes and where it goes,
// and which range of a sheet an export writes and how. Both work on a RangeSettings record, are
// remembered in the profile ("Import Data Defaults", "Export Data Defaults") and write nothing
// there before OK succeeds.
#include <cstdint>

#include <QWidget>
#include <QString>

#include "exchange/dx_cell_reference.h"
#include "platform/mfc/dialog.h"
#include "platform/win32/types.h"

class DX_BaseFilter;

// The record a dialog works on. Fields of the import and of the export share the record's places
// in the original layout; here each has its own name.
struct RangeSettings {
  HWND owner = 0;
  int32_t fileType = -1;
  const char16_t* path = nullptr;
  POINT currentCell{0, 0};  // import: the sheet's current cell (column, row)
  RECT selection{0, 0, 0, 0};  // export: the sheet's selection
  char16_t* sheetNames = nullptr;  // import, workbook types: names, each ended by a null
  int32_t sheetNamesCapacity = 0;  // characters
  DX_BaseFilter* filter = nullptr;  // re-measures the source for workbook and text types
  RECT range{0, 0, 0, 0};
  int32_t firstRowAsLabels = 0;     // import
  int32_t includeColumnLabels = 0;  // export; on entry, whether the option is offered
  int32_t startColumn = 0;          // import
  int32_t includeRowLabels = 0;     // export; on entry, whether the option is offered
  int32_t startRow = 0;             // import
  char16_t delimiter = u',';        // export
  int32_t insertMode = 0;           // import
  int32_t wholeSheet = 0;           // export
  int32_t sheetOrDelimiter = 0;     // import: the delimiter for text types, else the sheet
  int32_t addSheet = 0;             // import
  int32_t mergeDelimiters = 0;      // import
};

// Control ids.
inline constexpr int kIdRangeOK = 325;
inline constexpr int kIdRangeCancel = 386;
inline constexpr int kIdRangeIntro = 300;
inline constexpr int kIdRangeSourceGroup = 281;
inline constexpr int kIdRangeWhole = 488;
inline constexpr int kIdRangeCells = 506;
inline constexpr int kIdRangeStart = 482;
inline constexpr int kIdRangeEnd = 511;
inline constexpr int kIdRangeSheetLabel = 540;
inline constexpr int kIdRangeSheetList = 537;
inline constexpr int kIdRangeDelimiterLabel = 564;
inline constexpr int kIdRangeDelimiter = 556;
inline constexpr int kIdRangeLabels = 396;
inline constexpr int kIdRangeMerge = 476;
inline constexpr int kIdRangeTargetGroup = 290;
inline constexpr int kIdRangeAtA1 = 459;
inline constexpr int kIdRangeAtCurrent = 468;
inline constexpr int kIdRangeCurrentCell = 531;
inline constexpr int kIdRangeAtGiven = 517;
inline constexpr int kIdRangeGivenCell = 522;
inline constexpr int kIdRangeAddSheet = 568;
inline constexpr int kIdRangeInsert = 526;
inline constexpr int kIdExportIntro = 680;
inline constexpr int kIdExportWhole = 676;
inline constexpr int kIdExportSelected = 673;
inline constexpr int kIdExportSelectionStart = 898;
inline constexpr int kIdExportSelectionEnd = 900;
inline constexpr int kIdExportCells = 678;
inline constexpr int kIdExportDelimiter = 561;
inline constexpr int kIdExportColumnLabels = 904;
inline constexpr int kIdExportRowLabels = 902;

class CDXImportRangeDialog : public CDialog {
 public:
  explicit CDXImportRangeDialog(RangeSettings* settings, DXCellLimits limits);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  static void RegisterTemplate();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSheetListChange();
  void OnDelimiterLeft();
  void ShowRange();
  void ApplyAddSheet();
  void SetSourceEditsEnabled(bool enabled);
  void ShowWindowOf(int id, bool show);
  bool CheckReference(int id);

  RangeSettings* m_settings;
  DXCellLimits m_limits;
  RECT m_range{0, 0, 0, 0};
  bool m_textType = false;
  bool m_workbookType = false;
  bool m_initialising = false;
  bool m_refusing = false;  // a refused edit takes the focus back: its own leaving is not asked
};

class CDXExportRangeDialog : public CDialog {
 public:
  explicit CDXExportRangeDialog(RangeSettings* settings, DXCellLimits limits);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  static void RegisterTemplate();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplyType();
  bool CheckReference(int id);

  RangeSettings* m_settings;
  DXCellLimits m_limits;
  RECT m_range{0, 0, 0, 0};
  bool m_textType = false;
  bool m_refusing = false;
};

// The delimiter as a dialog shows it: the tab as backslash-t, any other as itself.
QString DXDelimiterText(char16_t delimiter);
// The delimiter a dialog's text names: empty or a comma the comma, backslash-t (or T) the tab,
// a backslash before another character that character, else the first character.
char16_t DXDelimiterOfText(const QString& text);

// The runners the filters call, installed at start-up in place of the stand-ins.
int RunDXImportRangeDialogOn(DX_BaseFilter* filter);
int RunDXExportRangeDialogOn(DX_BaseFilter* filter);
void InstallDXRangeDialogs();
