#pragma once
// The axis titles dialog: the titles of a chart's X, Y and Z axes, typed or taken from cells of
// the data sheet (a typed reference such as "A1" in a cell field takes that cell's text and keeps
// the title linked to it). It only collects the titles; its opener hands them to the canvas.
#include <cstdint>

#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class PWGridCtl;
struct AxisTitleSpec;

inline constexpr UINT kAxisTitlesTemplate = 243;
inline constexpr int kAxisTitleXEdit = 1095;
inline constexpr int kAxisTitleXCell = 1096;
inline constexpr int kAxisTitleYEdit = 1097;
inline constexpr int kAxisTitleYCell = 1098;
inline constexpr int kAxisTitleZEdit = 1099;
inline constexpr int kAxisTitleZCell = 589;
inline constexpr int kAxisTitleZLabel = 1101;
inline constexpr int kAxisTitlesOK = 1107;
inline constexpr int kAxisTitlesHelp = 545;
inline constexpr int kStrLabelWord = 2504;

class CSetAxisTitles : public CDialog {
 public:
  DECLARE_DYNAMIC(CSetAxisTitles)
  struct Link {
    int16_t axis = 0;
    int32_t linked = 0;
    int32_t column = 0;
    int32_t row = 0;
  };

  CSetAxisTitles(CWnd* parent, int16_t chartType, PWGridCtl* grid);

  // The window from template 243; FALSE when it cannot be made.
  BOOL Create(UINT templateId, HWND owner);
  // Start picking: shows the dialog beside the data window and runs until OK, Cancel or Escape
  // ends the pick; 0 when no pick could start.
  LRESULT StartPicking();
  int32_t GetResult() const { return m_nResult; }
  // index 0 to 2 into info (other indexes do nothing); the horizontal bar types swap X and Y.
  void GetTitle(int index, AxisTitleSpec* info) const;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The cell at position (column 0 the label column, row 0 the label row) into the axis's
  // fields; 0 when the grid has no such cell.
  int SetFromCell(int32_t column, int32_t row, int entry);
  // Column and row out 0-based, -1 for the label column or row; false when it does not read or
  // lies outside the sheet.
  static bool ParseCellReference(const QString& text, int32_t* column, int32_t* row);
  static QString LabelWord() { return labelWord_; }
  const Link& GetLink(int entry) const { return m_links[entry]; }
  int32_t GetFocusAxis() const { return m_nFocusAxis; }
  // How many were made in the process.
  static int MadeCount();

 protected:
  void BuildWindow() override;

 private:
  void OnTitleChanged(int entry);
  void OnCellChanged(int entry);
  void OnCellKillFocus(int entry);
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDataPicked(UINT mouseMessage);

  PWGridCtl* m_pGrid;
  int16_t m_nChartType;
  int32_t m_bPicking = 0;
  int32_t m_nResult = 0;
  int32_t m_nFocusAxis = 0;
  Link m_links[3];
  QString m_titles[3];
  QString m_edits[6];
  bool m_filling = false;
  static QString labelWord_;
  static int32_t keptColumns_;
  static int32_t keptRows_;
};
