/*
 * Builds a modeless window of Qt widgets in the constructor and registers its labels by id, so
 * that the print code can set and read their texts. The Cancel button, Escape and the close box
 * all lead to OnCancel, which raises the user-abort flag. The constructor clears that flag, so a
 * new dialog has to be made before its job starts, not during it.
 */
#include "ui/dialogs/printing_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/messages/window.h"
#include "platform/mfc/print_info.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CPWPrintingDialog, CDialog)

namespace {

// Dialog units of 9-point "Segoe UI" at 96 dpi.
int DluX(int x) { return x * 7 / 4; }
// Integer division drops the fraction: the window's 133 by 95 units become 931 / 4 = 232 by 1425 /
// 8 = 178 pixels.
int DluY(int y) { return y * 15 / 8; }

QLabel* Centred(QDialog* parent, const QString& text, int x, int y, int w, int h) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setGeometry(DluX(x), DluY(y), DluX(w), DluY(h));
  return label;
}

// The window's Escape and close box are its Cancel.
class PrintingWidget : public QDialog {
 public:
  PrintingWidget(QWidget* parent, CPWPrintingDialog* owner) : QDialog(parent), owner_(owner) {}
  // QDialog::reject is not called here, so what happens to the window is left to the owner's
  // OnCancel.
  void reject() override { owner_->OnCancel(); }

 private:
  CPWPrintingDialog* owner_;
};

}  // namespace

CPWPrintingDialog::CPWPrintingDialog(CWnd* parent) : CDialog(kPrintingDialogTemplate, parent) {
  SetUserAbort(FALSE);
  QWidget* owner = parent ? pwmessages::WindowWidget(parent->m_hWnd) : nullptr;
  auto* dialog = new PrintingWidget(owner ? owner->window() : nullptr, this);
  // Set before the calls below, because GetDialogWidget returns it and OnInitDialog gives up
  // without it.
  dialog_ = dialog;
  dialog->setModal(false);
  QFont font(QStringLiteral("Segoe UI"));
  font.setPointSize(9);
  dialog->setFont(font);
  dialog->setFixedSize(DluX(133), DluY(95));
  Centred(dialog, QStringLiteral("印刷中"), 7, 8, 119, 8);
  AddDlgItem(kPrintingDocName, Centred(dialog, QString(), 7, 18, 119, 8));
  Centred(dialog, QStringLiteral("使用しているプリンタ"), 7, 30, 119, 8);
  AddDlgItem(kPrintingPrinterName, Centred(dialog, QString(), 7, 40, 119, 8));
  AddDlgItem(kPrintingPortName, Centred(dialog, QString(), 7, 50, 119, 8));
  AddDlgItem(kPrintingPageText, Centred(dialog, QString(), 7, 62, 119, 8));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), dialog);
  cancel->setGeometry(DluX(41), DluY(75), DluX(50), DluY(14));
  cancel->setObjectName(QStringLiteral("cancel"));
  MakeWindow();
  AddDlgItem(kPrintingCancel, cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { OnCancel(); });
  // A virtual call from a constructor runs this class's version, so an override in a derived class
  // would not be reached.
  OnInitDialog();
}

// A parent widget may already have deleted the window; the QPointer is then null and the delete
// does nothing.
CPWPrintingDialog::~CPWPrintingDialog() { delete dialog_.data(); }

BOOL CPWPrintingDialog::OnInitDialog() {
  if (!dialog_) return FALSE;
  dialog_->setWindowTitle(QCoreApplication::applicationName());
  QWidget* parent = dialog_->parentWidget();
  const QRect around = parent ? parent->frameGeometry()
                              : (dialog_->screen() ? dialog_->screen()->availableGeometry() : QRect());
  // Centred on the parent's frame, or on the screen's free area without a parent. An empty
  // rectangle means neither is known, and the window stays where it is.
  if (!around.isEmpty()) dialog_->move(around.center() - dialog_->rect().center());
  return CDialog::OnInitDialog();
}

void CPWPrintingDialog::OnCancel() {
  // The flag is raised before the base class acts, so it is already set whatever the base does
  // with the window.
  SetUserAbort(TRUE);
  CDialog::OnCancel();
}

void CPWPrintingDialog::SetDlgItemText(int id, const QString& text) {
  // An id that is missing or belongs to something other than a label, such as the Cancel button,
  // is ignored.
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id))) label->setText(text);
}

QString CPWPrintingDialog::GetDlgItemText(int id) const {
  auto* label = qobject_cast<QLabel*>(GetDlgItem(id));
  return label ? label->text() : QString();
}

void CPWPrintingDialog::Show() {
  if (!dialog_) return;
  dialog_->show();
  dialog_->raise();
}
