#pragma once
// The small modeless window shown while pages go to the printer: the document, the printer and
// its port, the page being printed, and Cancel, which sets the user-abort flag that the print job
// reads between pages.
#include <QPointer>
#include <QString>

#include "platform/mfc/print_dialog.h"
#include "platform/win32/dialogs.h"

class QDialog;
class QLabel;
class QPushButton;

inline constexpr UINT kPrintingDialogTemplate = 4168;
inline constexpr int kPrintingDocName = 201;
inline constexpr int kPrintingPrinterName = 202;
inline constexpr int kPrintingPortName = 203;
inline constexpr int kPrintingPageText = 204;
inline constexpr int kPrintingCancel = 2;  // IDCANCEL

class CPWPrintingDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CPWPrintingDialog)
  // Makes the window at once, modeless, over parent (its widget's window), and clears the
  // user-abort flag.
  explicit CPWPrintingDialog(CWnd* parent);
  ~CPWPrintingDialog() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  intptr_t DoModal() override { return IDCANCEL; }  // modeless only
  QDialog* GetDialogWidget() const override { return dialog_.data(); }

  void SetDlgItemText(int id, const QString& text);
  QString GetDlgItemText(int id) const;
  void Show();

 private:
  QPointer<QDialog> dialog_;
};
