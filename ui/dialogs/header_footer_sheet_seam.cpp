/*
 * Runs a small modal dialog whose one check box holds the print choice. The constructor only
 * stores its arguments; DoModal builds the window, offers it to the modal hook and starts the
 * event loop only when the hook gives no answer. The choice has to be set before DoModal and is
 * read back afterwards.
 */
#include "ui/dialogs/header_footer_sheet_seam.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

CHeaderFooterPropSheet::CHeaderFooterPropSheet(Handle record, const QString& title, const QString& path, int width,
                                               int height, const QString& caption, QWidget* parent)
    : record_(record), title_(title), path_(path), caption_(caption), width_(width), height_(height), parent_(parent) {}

CHeaderFooterPropSheet::~CHeaderFooterPropSheet() { delete dialog_.data(); }

int CHeaderFooterPropSheet::DoModal() {
  QDialog dialog(parent_);
  dialog_ = &dialog;
  dialog.setWindowTitle(caption_);
  auto* layout = new QVBoxLayout(&dialog);
  auto* check = new QCheckBox(QStringLiteral("ヘッダー/フッターを印刷する(&P)"), &dialog);
  check->setChecked(print_);
  layout->addWidget(check);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  if (applyShown_) buttons->addButton(QDialogButtonBox::Apply);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Asked once the window is built and dialog_ points at it, so a hook can reach it through
  // GetDialogWidget.
  const std::optional<int> answer = pwui::AnswerModal({QStringLiteral("CHeaderFooterPropSheet"), 0, this});
  int result = IDCANCEL;
  // With an answer the check box is not read, so print_ keeps the value it had or the one the hook
  // set.
  if (answer) {
    result = *answer;
  } else {
    result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    if (result == IDOK) print_ = check->isChecked();
  }
  dialog_ = nullptr;
  return result;
}
