/*
 * Runs a QPrintDialog while keeping a PRINTDLG record in step with it. CreateDialogWidget carries
 * the record's copies, page limits and options to the widget, then sends WM_INITDIALOG through the
 * hook, which by default leads to OnInitDialog. Accepting the widget calls OnOK, which writes the
 * choices back into the record. DoModal takes its answer from the modal hook or from the running
 * widget, then destroys the widget. The record and the QPrinter belong to the CPrintDialog object
 * and can still be read afterwards.
 */
#include "platform/mfc/print_dialog.h"

#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

// The common dialog's print button: the printer takes the choices, then the dialog's own OK.
class PrintDialogWidget : public QPrintDialog {
 public:
  PrintDialogWidget(QPrinter* printer, QWidget* parent, std::function<void()> onOK)
      : QPrintDialog(printer, parent), onOK_(std::move(onOK)) {}
  void accept() override {
    // The old result is cleared first, so that Accepted below can only come from this call. If the
    // base class returns without accepting, the dialog stays open and onOK_ is not run.
    setResult(0);
    QPrintDialog::accept();
    if (result() == QDialog::Accepted) onOK_();
  }

 private:
  std::function<void()> onOK_;
};

}  // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CDialog(0, parent) {
  m_pd.Flags = flags | PD_ENABLEPRINTHOOK | (printSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.lpfnPrintHook = &ClassHookProc;
  // The hook is a static function; it finds its object through this field.
  m_pd.lCustData = reinterpret_cast<LPARAM>(this);
  m_classHook = m_pd.lpfnPrintHook;
  printer_ = std::make_unique<QPrinter>();
}

CPrintDialog::~CPrintDialog() { Destroy(); }

void CPrintDialog::Destroy() {
  // Switched off first, so messages during the teardown no longer reach the hook.
  hooking_ = false;
  // The pointer is null if the parent window has already deleted the widget, and deleting null
  // does nothing.
  delete dialog_.data();
  DestroyWindow();
}

QDialog* CPrintDialog::GetDialogWidget() const { return dialog_.data(); }

void CPrintDialog::MakeTemplate(QWidget*) {}

QString CPrintDialog::TemplateTitle() const { return QString(); }

BOOL CPrintDialog::CreateDialogWidget() {
  if (dialog_) return FALSE;
  ok_ = false;
  // A record with 0 copies starts the dialog at 1.
  printer_->setCopyCount(std::max<int>(m_pd.nCopies, 1));
  printer_->setCollateCopies((m_pd.Flags & PD_COLLATE) != 0);
  QWidget* owner = GetParentWnd() ? pwmessages::WindowWidget(GetParentWnd()->m_hWnd) : nullptr;
  dialog_ = new PrintDialogWidget(printer_.get(), owner ? owner->window() : nullptr, [this] {
    ok_ = true;
    OnOK();
  });
  // Setting the range offers the range choice again: before the options, which take it away.
  if (m_pd.nMinPage || m_pd.nMaxPage) dialog_->setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
  // The template's choices stand for the dialog's own page range.
  dialog_->setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog_->setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog_->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog_->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  dialog_->setOption(QAbstractPrintDialog::PrintShowPageSize, true);
  // Either flag takes the print-to-file choice away; hiding and disabling have the same effect
  // here.
  dialog_->setOption(QAbstractPrintDialog::PrintToFile,
                     !(m_pd.Flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)));
  MakeWindow();
  if (m_pd.Flags & PD_ENABLEPRINTTEMPLATE) {
    auto* page = new QWidget;
    page->setWindowTitle(TemplateTitle());
    // The template's caption is the dialog's.
    if (!TemplateTitle().isEmpty()) dialog_->setWindowTitle(TemplateTitle());
    MakeTemplate(page);
    dialog_->setOptionTabs({page});
    // The template's choices are what this dialog is for: its options are shown open.
    if (auto* box = dialog_->findChild<QDialogButtonBox*>())
      for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::ResetRole) button->click();
  }
  // Sent last, when the template's controls exist, because OnInitDialog checks and disables them.
  // The record goes along because ClassHookProc reads lCustData from it.
  WindowProc(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&m_pd));
  return TRUE;
}

intptr_t CPrintDialog::DoModal() {
  CreateDialogWidget();
  int result = IDCANCEL;
  // An empty answer means that no hook took the dialog, and it is then run for the user.
  if (std::optional<int> answer = pwui::AnswerModal({QStringLiteral("CPrintDialog"),
                                                     m_pd.lpPrintTemplateName, this})) {
    result = *answer == IDOK ? IDOK : IDCANCEL;
    // A hook that answered without pressing the print button takes the choices as they stand.
    if (result == IDOK && !ok_) {
      ok_ = true;
      OnOK();
    }
  } else {
    result = dialog_->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  }
  if (result != IDOK) ok_ = false;
  // Only the widget and the window go; a later DoModal makes new ones from the record as it then
  // stands.
  Destroy();
  return result;
}

BOOL CPrintDialog::OnInitDialog() {
  // If both flags are set, the selection wins over the page range.
  const int range = (m_pd.Flags & PD_SELECTION) ? kPrintSelectionRadio
                    : (m_pd.Flags & PD_PAGENUMS) ? kPrintPagesRadio
                                                 : kPrintAllRadio;
  CheckRadioButton(kPrintAllRadio, kPrintPagesRadio, range);
  if (m_pd.Flags & PD_NOSELECTION) EnableDlgItem(kPrintSelectionRadio, FALSE);
  if (m_pd.Flags & PD_NOPAGENUMS) EnableDlgItem(kPrintPagesRadio, FALSE);
  if (QWidget* help = GetDlgItem(kPrintHelpButton)) help->setVisible((m_pd.Flags & PD_SHOWHELP) != 0);
  return TRUE;
}

void CPrintDialog::ClickOK() {
  if (dialog_) dialog_->accept();
}

void CPrintDialog::OnOK() {
  // The old choices are cleared so that the record holds only the new ones. A record that came in
  // with PD_SELECTION leaves with PD_PAGENUMS alone when the pages radio is checked, and with
  // neither when all pages are chosen.
  m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_PRINTTOFILE | PD_COLLATE);
  if (IsDlgButtonChecked(kPrintSelectionRadio)) m_pd.Flags |= PD_SELECTION;
  else if (IsDlgButtonChecked(kPrintPagesRadio)) m_pd.Flags |= PD_PAGENUMS;
  if (!printer_->outputFileName().isEmpty()) m_pd.Flags |= PD_PRINTTOFILE;
  // With the device's copies the printer keeps the count and the collation; the record says one.
  if (m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    // PD_COLLATE stays cleared on this path, so a caller that draws its own copies draws one, and
    // the real count is read from the printer.
    m_pd.nCopies = 1;
  } else {
    m_pd.nCopies = WORD(std::max(printer_->copyCount(), 1));
    if (printer_->collateCopies()) m_pd.Flags |= PD_COLLATE;
  }
}

LRESULT CPrintDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook hears of the dialog from WM_INITDIALOG on, as the common dialog calls it.
  if (message == WM_INITDIALOG) hooking_ = true;
  // Messages from the making of the window, before WM_INITDIALOG, bypass the hook.
  if (!hooking_) return CDialog::WindowProc(message, wParam, lParam);
  LPPRINTHOOKPROC hook = m_pd.lpfnPrintHook ? m_pd.lpfnPrintHook : &ClassHookProc;
  const uintptr_t answer = hook(m_hWnd, message, wParam, lParam);
  // The answer to WM_INITDIALOG concerns the focus, so it does not keep the message from the base
  // class.
  if (answer && message != WM_INITDIALOG) return LRESULT(answer);
  return CDialog::WindowProc(message, wParam, lParam);
}

uintptr_t CPrintDialog::ClassHookProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* pd = reinterpret_cast<PRINTDLG*>(lParam);
    // A null record or an empty lCustData is answered with 0.
    if (auto* dialog = pd ? reinterpret_cast<CPrintDialog*>(pd->lCustData) : nullptr)
      return uintptr_t(dialog->OnInitDialog());
    return 0;
  }
  (void)hwnd;
  return 0;
}
