#pragma once
// The print dialogs a document window shows before it prints: the data one when the data window
// prints its sheets, the canvas one otherwise. Besides the printer and copies they choose what to
// print: all, the current sheet or canvas, the sheets or canvases ticked in a check combo, the
// selected cells (data), and for canvases all objects or charts with their notes, and text as
// bitmaps. PD_SELECTION in the record means the current one, PD_PAGENUMS the ticked ones.
#include <vector>

#include <QPointer>

#include "platform/mfc/print_dialog.h"

class CCheckCombo;
class PWGridCtl;
class QComboBox;

// The templates, and the controls of theirs that the dialogs read.
inline constexpr int kPrintSlidesTemplate = 910;
inline constexpr int kPrintDataTemplate = 912;
inline constexpr int kPrintSelectedPartRadio = 1257;
inline constexpr int kPrintListCombo = 2523;
inline constexpr int kPrintWhatLabel = 2518;
inline constexpr int kPrintWhatCombo = 2519;
inline constexpr int kPrintTextAsBitmapCheck = 2521;
// The flags the view shows them with: the device's copies and collation, and the help button.
inline constexpr DWORD kViewPrintFlags = PD_USEDEVMODECOPIESANDCOLLATE | PD_SHOWHELP;

// The grid of the sheets a view prints: the data window's own, or that of the chart frame's data
// window; null when there is none.
PWGridCtl* PrintDataGrid(CWnd* view);

class CPrintDataDlg : public CPrintDialog {
 public:
  DECLARE_DYNAMIC(CPrintDataDlg)
  // grid: the sheets' grid, PrintDataGrid(view) when null.
  CPrintDataDlg(BOOL printSetupOnly, DWORD flags, CWnd* view, PWGridCtl* grid = nullptr);
  ~CPrintDataDlg() override;

  bool IsSheetChecked(int sheet) const;
  bool IsPrintAllSheets() const;
  int GetPrintSelectedPart() const { return printSelectedPart; }
  CCheckCombo* GetSheetCombo() const { return sheetCombo.data(); }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillSheetList();
  static uintptr_t HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CWnd* view;
  std::vector<UINT> sheetChecks;
  int printSelectedPart = 0;

 protected:
  void MakeTemplate(QWidget* page) override;
  QString TemplateTitle() const override;

 private:
  QPointer<CCheckCombo> sheetCombo;
  PWGridCtl* grid_;
};

class CPrintSlidesDlg : public CPrintDialog {
 public:
  DECLARE_DYNAMIC(CPrintSlidesDlg)
  CPrintSlidesDlg(BOOL printSetupOnly, DWORD flags, CWnd* view);
  ~CPrintSlidesDlg() override;

  bool IsCanvasChecked(int canvas) const;
  // 0 all objects, 1 charts and notes.
  int GetPrintWhat() const { return printWhat; }
  int GetPrintTextAsBitmap() const { return printTextAsBitmap; }
  CCheckCombo* GetCanvasCombo() const { return canvasCombo.data(); }
  QComboBox* GetPrintWhatCombo() const { return printWhatCombo.data(); }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillCanvasList();
  static uintptr_t HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CWnd* view;
  std::vector<UINT> canvasChecks;
  int printWhat = 0;
  int printTextAsBitmap = 0;

 protected:
  void MakeTemplate(QWidget* page) override;
  QString TemplateTitle() const override;

 private:
  QPointer<CCheckCombo> canvasCombo;
  QPointer<QComboBox> printWhatCombo;
};
