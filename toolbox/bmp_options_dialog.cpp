/*
 * Offers the colour depths of a BMP export in a modal combo box and returns the one picked. The
 * constructor fills the combo from the template's lines and preselects the row that EntryOfDepth
 * finds; on OK, RunBmpOptionsDialog turns the current row back into a depth through DepthOfEntry.
 */
#include "toolbox/bmp_options_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "platform/uisink/uisink.h"
#include "toolbox/component_objects.h"

namespace pwml {

namespace {
constexpr int kEntryCount = 6;
}  // namespace

DlgBmpOptions::DlgBmpOptions(int32_t depth, const QByteArray& dialogTemplate, QWidget* parent)
    : QDialog(parent) {
  const QStringList lines = QString::fromUtf8(dialogTemplate).split('\n');
  setWindowTitle(lines.value(0));
  combo_ = new QComboBox(this);
  combo_->setObjectName(QString::number(kBmpDepthCombo));
  // value() gives an empty string past the last line, so a short template still yields six rows
  // and the row numbers keep their depths.
  for (int i = 0; i < kEntryCount; ++i) combo_->addItem(lines.value(i + 1));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(combo_);
  layout->addWidget(buttons);
  combo_->setCurrentIndex(EntryOfDepth(depth));
}

int DlgBmpOptions::EntryOfDepth(int32_t depth) {
  switch (depth) {
    case 0: return 0;
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return 5;
  }
}

// Not a strict inverse of EntryOfDepth: row 0, row 5 and the -1 of an empty selection all give 32,
// so a dialog opened with 0 and confirmed unchanged returns 32.
int32_t DlgBmpOptions::DepthOfEntry(int entry) {
  switch (entry) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    default: return 32;
  }
}

int32_t DlgBmpOptions::chosenDepth() const { return DepthOfEntry(combo_->currentIndex()); }

std::optional<int32_t> RunBmpOptionsDialog(int32_t depth) {
  const std::optional<QByteArray> dialogTemplate =
      LoadModuleResource("DIALOG", kBmpOptionsDialog);
  if (!dialogTemplate) return std::nullopt;  // the dialog cannot be made: as if cancelled
  DlgBmpOptions dialog(depth, *dialogTemplate);
  dialog.setWindowModality(Qt::ApplicationModal);
  const std::optional<int> answer =
      pwui::AnswerModal({"DlgBmpOptions", kBmpOptionsDialog, &dialog});
  // exec runs only when AnswerModal has supplied no answer.
  const int result = answer ? *answer : (dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL);
  if (result != IDOK) return std::nullopt;
  return dialog.chosenDepth();
}

}  // namespace pwml
