#pragma once
// The data selector "データの選択": a small modeless dialog that waits while the user selects the
// data of a new chart in the data window and says whether to plot it. Plot is enabled only while
// the view's canvas window finds the selection enough for the chart type; the axis titles can be
// set on the way.
#include <cstdint>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class PWGridCtl;

inline constexpr UINT kDataSelectorTemplate = 192;
inline constexpr int kSelectorPlot = 1094;
inline constexpr int kSelectorAxisTitles = 1069;
inline constexpr int kSelectorHelp = 1102;
// Sent by the view: run the pick; answers 1 once it has ended.
inline constexpr UINT kMsgStartDataPick = 35978;

class CDataSelector : public CDialog {
 public:
  DECLARE_DYNAMIC(CDataSelector)
  // parent: the owner view, whose top-level frame the dialog stands over; callerPointer: the
  // caller's pointer to this dialog, cleared when the pick ends (nil when none).
  CDataSelector(CWnd* parent, int16_t chartType, PWGridCtl* grid, CWnd** callerPointer = nullptr);

  // The modeless window of template 192 over the owner window, top-most, centred over its
  // frame with its bottom 24 pixels above the frame's; FALSE when it cannot be made.
  BOOL Create(UINT templateId, HWND owner);
  // 35978: runs the pick; whether Plot ended it.
  BOOL RunPick();
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;

  // 35980: Plot enabled exactly when the owner's canvas window finds the selection enough.
  LRESULT OnDataPicked();
  void OnAxisTitles();

  bool GetPlotChosen() const { return m_plotChosen; }
  bool GetTitlesSet() const { return m_titlesSet; }
  bool IsPicking() const { return m_picking; }
  int16_t GetChartType() const { return m_chartType; }
  // How many were made in the process.
  static int MadeCount();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void BuildWindow() override;

 private:
  // The button's end: the window goes, the widget only hides (it is in its own click).
  void Close(bool plot);

  CWnd* m_pOwner;
  PWGridCtl* m_pGrid;
  int16_t m_chartType;
  bool m_picking = false;
  bool m_plotChosen = false;
  bool m_titlesSet = false;
  CWnd** m_pCallerPointer;
};
