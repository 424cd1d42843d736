#pragma once
// The class library's print dialog. The print dialog keeps the PRINTDLG record that callers fill
// and read; on screen it is a QPrintDialog without its own page-range choices, the dialog
// template's controls forming an options tab. Its hook procedure sees WM_INITDIALOG (lParam the
// record) and the controls' messages first; an answer other than 0 keeps them from the dialog.
// Tests answer it through the modal hook (name "CPrintDialog", the template id, the dialog),
// which may work the dialog's widgets and answers IDOK or IDCANCEL.
#include <map>
#include <memory>

#include <QPointer>
#include <QPrintDialog>
#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/win32/messages.h"

class QAbstractButton;
class QDialog;

class QPrinter;
class QWidget;

// The print dialog's controls that callers and hooks name.
inline constexpr int kPrintAllRadio = 1056;       // rad1
inline constexpr int kPrintSelectionRadio = 1057;  // rad2
inline constexpr int kPrintPagesRadio = 1058;      // rad3
inline constexpr int kPrintHelpButton = 1038;      // pshHelp
inline constexpr int kPrinterNameCombo = 1139;     // cmb4

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_SHOWHELP = 0x00000800;
inline constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
inline constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

using LPPRINTHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
  HWND hwndOwner = 0;
  DWORD Flags = 0;
  WORD nFromPage = 0xFFFF;
  WORD nToPage = 0xFFFF;
  WORD nMinPage = 0;
  WORD nMaxPage = 0;
  WORD nCopies = 1;
  HINSTANCE hInstance = 0;
  LPARAM lCustData = 0;
  LPPRINTHOOKPROC lpfnPrintHook = nullptr;
  int lpPrintTemplateName = 0;  // the template's resource id
};

class CPrintDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CPrintDialog)
  // flags go into the record; PD_PRINTSETUP with printSetupOnly.
  CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent);
  ~CPrintDialog() override;

  // Makes the dialog (WM_INITDIALOG goes through the hook), lets the modal hook answer or runs
  // it; IDOK when the user printed, then the record and printer hold the choices.
  intptr_t DoModal() override;
  // Makes the dialog and its window and sends WM_INITDIALOG; FALSE when it is made already.
  BOOL CreateDialogWidget();
  QDialog* GetDialogWidget() const override;
  QPrintDialog* GetPrintDialog() const { return dialog_.data(); }
  QPrinter* GetPrinter() const { return printer_.get(); }
  // Clicks OK: what the common dialog does on its print button, then OnOK, then the end.
  void ClickOK();

  int GetCopies() const { return m_pd.nCopies; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }

  // As the common dialog starts: the range radio of the record's flags checked (the selection,
  // the pages, else all), PD_NOSELECTION and PD_NOPAGENUMS disabling theirs, the help button
  // shown only with PD_SHOWHELP.
  BOOL OnInitDialog() override;

  // The class library's hook: WM_INITDIALOG runs OnInitDialog; everything else 0.
  static uintptr_t ClassHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  PRINTDLG m_pd;
  // The hook the record had at construction, which a dialog's own hook passes the rest to.
  LPPRINTHOOKPROC m_classHook = &ClassHookProc;

 protected:
  // The template's controls, made into page (registered with AddDlgItem); the base makes none.
  virtual void MakeTemplate(QWidget* page);
  // The template's tab title.
  virtual QString TemplateTitle() const;
  // Maps the common dialog onto the record: copies, collation, print to file and the range
  // radios (1057 the selection, 1058 the pages, else all).
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Destroy();
  std::unique_ptr<QPrinter> printer_;
  QPointer<QPrintDialog> dialog_;  // a child of the parent's window, which may take it along
  bool ok_ = false;
  bool hooking_ = false;
};
